#pragma once

// Parameters whose values follow from the estimate card: area, perimeter, numbers of plots
// and points, in the units their kind's format names.

#include <optional>

class TDM4;

struct CardValues
{
    double area = 0;      // square metres
    double perimeter = 0; // metres
    int countObject = 0;
    int countPoint = 0;
};

// The value a parameter of this kind's format (`TypeParameter.ID_TypeValue`) takes from the
// card; nothing for formats that are typed, not derived (0 to 7, and above 15).
std::optional<double> cardParameterValue(int format, const CardValues &card);

// Writes the card-derived value into every parameter row of the current estimate whose
// kind has a derived format. Errors of the store pass to the caller.
void DeriveCardParameters(TDM4 &dm);
