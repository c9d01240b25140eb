#pragma once

// The main window's estimate commands without their window: each acts on the current
// estimate (TbCost's current row). Errors of the store pass to the caller, for the
// application's standard error report.

#include "estimates/UnpricedSection.h"

class TDM4;

// "Обчислити" / "Розрахунок" (`nCalcClick`): completes the sections' parameter rows, then
// rebuilds their value lines. Returns the sections it could not price.
std::vector<UnpricedSection> recalculateEstimate(TDM4 &dm);
