#pragma once

// Choosing the rate row (`ServiceTbl`) that prices a section from its parameter values.

namespace platform {
class Dataset;
}

// The values a section's parameters give to the selection, by their roles.
struct SelectionValues
{
    double category = 0;
    double parameter1 = 0;
    double parameter2 = 0;
    double multiplierA = 1;
    double multiplierB = 1;
};

// Copies `value` into the selection value of a parameter role (`ServiceParam.ID_TypeValue`);
// roles without a selection value change nothing.
void applyRole(SelectionValues &values, int role, double value);

// Makes current the rate row that prices the section: the only one when there is one,
// else the first in order whose category and parameter 1 equal the values and whose bounds
// hold parameter 2 (bounds are not tested when parameter 2 is 0). False when none does.
// Comparisons are exact, as the collections' values are typed, not computed.
bool selectRateRow(platform::Dataset &rateRows, const SelectionValues &values);
