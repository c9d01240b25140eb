#pragma once

class TDM4;

// Rebuilds the value lines (`CostValue`) of every section of the current estimate: the base
// line of the rate row its parameters select, and an adjustment line for each note whose
// condition a parameter value meets. A section whose collection or collection row is gone
// keeps no lines. Errors of the store pass to the caller; lines written before stay.
void CalculateEstimate(TDM4 &dm);
