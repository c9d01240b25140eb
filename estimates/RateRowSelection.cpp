/*
 * Gathers a section's parameter values by role and moves the rate dataset's cursor to the first
 * row that suits them, so the result is the cursor position as well as the returned bool.
 */
#include "estimates/RateRowSelection.h"

#include "estimates/DatasetAccess.h"

#include <array>

void applyRole(SelectionValues &values, int role, double value)
{
    // ORDER: the codes of `ServiceParam.ID_TypeValue`; 2 and 3 are two names of parameter 2.
    static constexpr std::array<double SelectionValues::*, 6> kByRole = {
        &SelectionValues::category,   &SelectionValues::parameter1,  &SelectionValues::parameter2,
        &SelectionValues::parameter2, &SelectionValues::multiplierA, &SelectionValues::multiplierB,
    };
    if (role >= 0 && role < int(kByRole.size()))
        values.*kByRole[std::size_t(role)] = value;
}

namespace {

bool qualifies(platform::Dataset &row, const SelectionValues &v)
{
    // The column names run one ahead: column Parameter2 is compared with parameter1, while
    // Parameter3 and Parameter4 are the bounds of parameter2.
    if (double(integerOf(row, "ID_Category")) != v.category || floatOf(row, "Parameter2") != v.parameter1)
        return false;
    // Both bounds count as inside: 20 suits a row of 10 to 20 and one of 20 to 30, and the earlier
    // row is taken.
    return v.parameter2 == 0
        || (floatOf(row, "Parameter3") <= v.parameter2 && v.parameter2 <= floatOf(row, "Parameter4"));
}

} // namespace

bool selectRateRow(platform::Dataset &rateRows, const SelectionValues &values)
{
    if (rateRows.recordCount() == 1) {
        rateRows.first();
        return true;
    }
    for (rateRows.first(); !rateRows.eof(); rateRows.next()) {
        if (qualifies(rateRows, values))
            return true;
    }
    return false;
}
