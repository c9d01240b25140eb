/*
 * Turns the parameter values of a section into its stored value lines. The old lines go first,
 * then the parameter rows are copied into memory, their roles form the selection values, those
 * select the rate row for the base line, and the same copies are held against the notes for
 * adjustment lines. The helpers read the current rows of the datasets in TDM4, so the section must
 * already be in place, which a SectionWalk does. Sections without a price are gathered in a vector
 * that the caller passes along.
 */
#include "estimates/EstimateCalculation.h"

#include "data/ChangeLog.h"
#include "data/Data4.h"
#include "estimates/DatasetAccess.h"
#include "estimates/NoteLine.h"
#include "estimates/RateRowSelection.h"
#include "estimates/SectionWalk.h"

#include <vector>

namespace {

struct ParameterRow
{
    // The ID_TypeParameter, by which the row is matched to the collection's parameters and to the
    // notes.
    int kind;
    QVariant value; // empty stays empty: a formula then gets no number
};

// The copy lets the rows be searched once per collection parameter and again for the notes without
// moving the dataset's cursor.
std::vector<ParameterRow> parameterRows(platform::Dataset &rows)
{
    std::vector<ParameterRow> result;
    forEachRow(rows, [&] { result.push_back({integerOf(rows, "ID_TypeParameter"), valueOf(rows, "PValue")}); });
    return result;
}

// Each parameter of the collection row passes the value of the section's first row of its
// kind to its role; a later parameter of the same role wins.
SelectionValues selectionValues(platform::Dataset &collectionParams, const std::vector<ParameterRow> &rows)
{
    SelectionValues values;
    forEachRow(collectionParams, [&] {
        const int kind = integerOf(collectionParams, "ID_TypeParameter");
        for (const ParameterRow &row : rows) {
            if (row.kind == kind) {
                // An empty value counts as 0 here. With two rows of one kind holding 100 and 200,
                // only 100 is passed, because the search stops at the first.
                applyRole(values, integerOf(collectionParams, "ID_TypeValue"), row.value.toDouble());
                break;
            }
        }
    });
    return values;
}

// Reads the current row of TbSrvTable, so it may run only after selectRateRow has returned true.
void writeBaseLine(TDM4 &dm, const SelectionValues &values)
{
    platform::Dataset &rate = dm.TbSrvTable;
    platform::Dataset &lines = dm.TbCostValue;
    lines.append();
    setField(lines, "ID_TypeValue", 0);
    setField(lines, "ID_TypeCalc", 0);
    setField(lines, "ID_ServiceTbl", valueOf(rate, "ID_ServiceTbl"));
    setField(lines, "ID_TypeParameter", 0);
    setField(lines, "Name", fieldOf(dm.TbServiceLnk, "Table").asString());
    for (const char *indicator : {"A", "B", "DaysA", "DaysB"})
        setField(lines, indicator, floatOf(rate, indicator));
    // The multipliers are stored beside the unchanged rates; nothing is multiplied here.
    setField(lines, "ParamA", values.multiplierA);
    setField(lines, "ParamB", values.multiplierB);
    setField(lines, "Formula", QString());
    setField(lines, "Kof", 1.0);
    lines.post();
}

void writeNoteLines(TDM4 &dm, const ParameterRow &row)
{
    platform::Dataset &notes = dm.TbSrvNote;
    // The filter stays on when this function returns; the caller takes it off after the last row.
    notes.setFilter(QStringLiteral("ID_TypeParameter = %1").arg(row.kind));
    notes.setFiltered(true);
    notes.first();
    // A lone note without a lower bound applies whatever the value.
    if (notes.recordCount() == 1 && fieldOf(notes, "ValueFrom").isNull()) {
        if (integerOf(notes, "ID_ServiceNote") > 0)
            WriteNoteLine(dm, row.value);
        return;
    }
    // The conditions see an empty value as 0, while WriteNoteLine still gets it empty. Several
    // notes may hold for one value, and each of them is then written.
    const double p = row.value.toDouble();
    forEachRow(notes, [&] {
        if (noteConditionHolds(integerOf(notes, "ID_TypeValue"), p, floatOf(notes, "ValueFrom"),
                               floatOf(notes, "ValueTo")))
            WriteNoteLine(dm, row.value);
    });
}

// Number and name are copied now, since TbCostLnk moves on with the walk.
UnpricedSection unpriced(TDM4 &dm, UnpricedSection::Missing missing, const QVariant &key,
                         const SelectionValues &values = {})
{
    return {integerOf(dm.TbCostLnk, "Number"), fieldOf(dm.TbCostLnk, "Name").asString(), missing, key, values};
}

} // namespace

void recordCalculation(TDM4 &dm)
{
    recordChange(dm.database().connection(), dm.TbCost.fieldByName(QStringLiteral("ID_Cost")).asInteger(),
                 kCalculatedAction);
}

void calculateShownSection(TDM4 &dm, bool priced, std::vector<UnpricedSection> &findings)
{
    using Missing = UnpricedSection::Missing;
    // Deleting before the check on `priced` is what leaves an unpriced section without old lines.
    dm.TbCostValue.deleteAll();
    if (!priced) {
        // The finding carries the key that led nowhere: ID_ServiceList when the collection row is
        // gone, else ID_Service.
        const bool rowGone = dm.TbServiceLnk.isEmpty();
        findings.push_back(unpriced(dm, rowGone ? Missing::CollectionRow : Missing::Collection,
                                    valueOf(dm.TbCostLnk, rowGone ? "ID_ServiceList" : "ID_Service")));
        return;
    }
    const std::vector<ParameterRow> rows = parameterRows(dm.TbCostParam);
    const SelectionValues values = selectionValues(dm.TbSrvParam, rows);
    if (selectRateRow(dm.TbSrvTable, values)) {
        writeBaseLine(dm, values);
    } else {
        findings.push_back(unpriced(dm, dm.TbSrvTable.isEmpty() ? Missing::RateTable : Missing::RateRow, {}, values));
    }
    // A filter left on after a refused line would hide notes from whatever reads them next.
    try {
        for (const ParameterRow &row : rows)
            writeNoteLines(dm, row);
    } catch (...) {
        dm.TbSrvNote.setFiltered(false);
        throw;
    }
    dm.TbSrvNote.setFiltered(false);
}

std::vector<UnpricedSection> CalculateEstimate(TDM4 &dm)
{
    std::vector<UnpricedSection> findings;
    // Under the estimate's hold: two users calculating it leave one set of value lines.
    dm.withEstimateHeld([&] {
        SectionWalk walk(dm, SectionWalk::SubsectionQuery::PointedAtEachRow);
        // showCollectionRow runs first, as an argument, so the collection's datasets are in place
        // before the section is calculated.
        walk.run([&] { calculateShownSection(dm, walk.showCollectionRow(), findings); });
        recordCalculation(dm);
    });
    return findings;
}
