/*
 * Copies figures from the estimate card into the parameter rows of the estimate's sections,
 * converting units on the way. A constant table pairs each derived format with a small function of
 * the card; the lookup searches that table, and the writing routine reads the card, walks the
 * sections and rewrites each row whose kind leads to a format in the table. Rows with another
 * format, or with a kind that has none, keep their value.
 */
#include "estimates/CardParameters.h"

#include "data/Data4.h"
#include "estimates/DatasetAccess.h"
#include "estimates/ParameterKinds.h"
#include "estimates/SectionWalk.h"

#include <cmath>

namespace {

// Thousands and millions of hectares keep four decimals; halves go to the even neighbour
// (the default rounding mode).
double fourDecimals(double value) { return std::nearbyint(value * 10000) / 10000; }

struct Derived
{
    int format;
    double (*value)(const CardValues &);
};

// The divisions run left to right as written: reordering them changes the last bit.
constexpr Derived kDerived[] = {
    {8, [](const CardValues &c) { return c.area; }},
    {9, [](const CardValues &c) { return c.area / 10000; }},
    {10, [](const CardValues &c) { return fourDecimals(c.area / 10000 / 1000); }},
    {13, [](const CardValues &c) { return fourDecimals(c.area / 10000 / 1000 / 1000); }},
    {11, [](const CardValues &c) { return c.perimeter; }},
    {12, [](const CardValues &c) { return c.perimeter / 1000; }},
    {14, [](const CardValues &c) { return double(c.countObject); }},
    {15, [](const CardValues &c) { return double(c.countPoint); }},
};

} // namespace

// An area of 125000 gives 125000 for format 8, 12.5 for format 9 and 0.0125 for format 10.
std::optional<double> cardParameterValue(int format, const CardValues &card)
{
    for (const Derived &d : kDerived) {
        if (d.format == format)
            return d.value(card);
    }
    return std::nullopt;
}

void DeriveCardParameters(TDM4 &dm)
{
    const ParameterKinds kinds(dm.TbTypeParameter);
    platform::Dataset &estimate = dm.TbCost;
    // Read before the walk starts, so one set of card figures serves the whole estimate.
    const CardValues card{floatOf(estimate, "Area"), floatOf(estimate, "Perimetr"), integerOf(estimate, "CountObject"),
                          integerOf(estimate, "CountPoint")};
    platform::Dataset &rows = dm.TbCostParam;
    SectionWalk walk(dm, SectionWalk::SubsectionQuery::Untouched);
    walk.run([&] {
        forEachRow(rows, [&] {
            const std::optional<int> format = kinds.format(integerOf(rows, "ID_TypeParameter"));
            const std::optional<double> value = format ? cardParameterValue(*format, card) : std::nullopt;
            if (!value)
                return;
            rows.edit();
            setField(rows, "PValue", *value);
            rows.post();
        });
    });
}
