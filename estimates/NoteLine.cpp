/*
 * Tests whether a note applies to a parameter value and writes the adjustment line it gives. The
 * condition and the formula are worked out from their arguments alone, while WriteNoteLine reads
 * the current row of TbSrvNote and moves the cursor of TbCostValue. It does not test the condition
 * itself, so the caller has to do that first. A second note of the same kind and indicator
 * overwrites the line of the first.
 */
#include "estimates/NoteLine.h"

#include "data/Data4.h"
#include "estimates/DatasetAccess.h"
#include "platform/system/NumberFormat.h"

#include <array>

// Codes 0 to 3 ignore the upper bound. With bounds 5 and 10, the value 10 meets codes 5 and 6 but
// not 4 and 7.
bool noteConditionHolds(int condition, double p, double from, double to)
{
    using Test = bool (*)(double, double, double);
    // ORDER: the codes of `ServiceNote.ID_TypeValue`.
    static constexpr std::array<Test, 8> kConditions = {
        [](double v, double f, double) { return v == f; },
        [](double v, double f, double) { return v != f; },
        [](double v, double f, double) { return v > f; },
        [](double v, double f, double) { return v < f; },
        [](double v, double f, double t) { return f <= v && v < t; },
        [](double v, double f, double t) { return f <= v && v <= t; },
        [](double v, double f, double t) { return f < v && v <= t; },
        [](double v, double f, double t) { return f < v && v < t; },
    };
    // The range test has to come first: it keeps a code such as -1 or 8 from indexing past the
    // table.
    return condition >= 0 && condition < int(kConditions.size()) && kConditions[std::size_t(condition)](p, from, to);
}

QString noteFormula(const QString &formula, const QVariant &pValue)
{
    QString text = formula;
    // Only the first "n": "n*n" with 2 becomes "2*n", as collections have always been priced.
    const qsizetype n = text.indexOf(QLatin1Char('n'));
    if (n >= 0)
        text.replace(n, 1, pValue.isNull() ? QString() : platform::formatReal(pValue.toDouble()));
    // Done after the insertion, so that a comma in the inserted value would be turned too: "n*1,5"
    // with 2 gives "2*1.5".
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text.left(100);
}

namespace {

constexpr int kAdjustmentLine = 1;

// Only adjustment lines are candidates: a note of kind 0 must not overwrite the base line.
bool locateAdjustmentLine(platform::Dataset &lines, const QVariant &kind, const QVariant &indicator)
{
    // A hit leaves the cursor on the line found, and the caller's edit() depends on that.
    for (lines.first(); !lines.eof(); lines.next()) {
        if (integerOf(lines, "ID_TypeValue") == kAdjustmentLine && integerOf(lines, "ID_TypeParameter") == kind.toInt()
            && integerOf(lines, "ID_TypeCalc") == indicator.toInt())
            return true;
    }
    return false;
}

} // namespace

void WriteNoteLine(TDM4 &dm, const QVariant &pValue)
{
    platform::Dataset &note = dm.TbSrvNote;
    platform::Dataset &lines = dm.TbCostValue;
    const QVariant kind = valueOf(note, "ID_TypeParameter");
    const QVariant indicator = valueOf(note, "ID_TypeCalc");
    if (locateAdjustmentLine(lines, kind, indicator))
        lines.edit();
    else
        lines.append();
    // From here a new and a reused line are treated alike; the key fields are needed for the new
    // one, which a later search must find.
    setField(lines, "ID_TypeValue", kAdjustmentLine);
    setField(lines, "ID_TypeCalc", indicator);
    setField(lines, "ID_ServiceTbl", 0);
    setField(lines, "ID_TypeParameter", kind);
    setField(lines, "Name", QStringLiteral("п. № %1").arg(integerOf(note, "Number")));
    for (const char *zero : {"A", "B", "DaysA", "DaysB", "ParamA", "ParamB"})
        setField(lines, zero, 0.0);
    setField(lines, "Formula", noteFormula(fieldOf(note, "Formula").asString(), pValue));
    setField(lines, "Kof", valueOf(note, "Kof"));
    lines.post();
}
