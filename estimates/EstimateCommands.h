#pragma once

// The main window's estimate commands without their window: each acts on the current
// estimate (TbCost's current row). Errors of the store pass to the caller, for the
// application's standard error report.

class TDM4;

// "Обчислити" / "Розрахунок" (`nCalcClick`): completes the sections' parameter rows, then
// rebuilds their value lines.
void RecalculateEstimate(TDM4 &dm);
