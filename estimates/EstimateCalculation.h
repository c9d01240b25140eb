#pragma once

#include "estimates/UnpricedSection.h"

class TDM4;

// Rebuilds the value lines (`CostValue`) of every section of the current estimate: the base
// line of the rate row its parameters select, and an adjustment line for each note whose
// condition a parameter value meets. A section whose collection or collection row is gone
// keeps no lines, one whose parameters select no rate row keeps its adjustment lines only:
// both come back, in section order, for the caller to tell. Errors of the store pass to the
// caller; lines written before stay.
std::vector<UnpricedSection> CalculateEstimate(TDM4 &dm);

// Writes into the history that the current estimate was calculated: once per calculation, in its
// step, after its sections.
void recordCalculation(TDM4 &dm);

// The same for the section a walk shows; `priced` is what SectionWalk::showCollectionRow said.
// Findings are added to `findings`.
void calculateShownSection(TDM4 &dm, bool priced, std::vector<UnpricedSection> &findings);
