/*
 * Turns the current section's parameters into editor rows and writes the edited texts back. Both
 * directions use the same walk, which skips parameters of unknown kind in the same way, and only
 * this pairs a text with its parameter. The section and its parameter rows must therefore stay the
 * same between loading and storing. Each walk moves the cursor of TbCostParam.
 */
#include "estimates/ParameterEditing.h"

#include "data/Data4.h"
#include "estimates/DatasetAccess.h"
#include "estimates/ParameterKinds.h"
#include "estimates/ParameterText.h"
#include "platform/Errors.h"

namespace {

// Calls `visit` with the kind of each parameter of the current section that has one, from
// the first, until it returns false.
template <typename Visit>
void forEachKnownParameter(TDM4 &dm, Visit &&visit)
{
    const ParameterKinds kinds(dm.TbTypeParameter);
    platform::Dataset &parameters = dm.TbCostParam;
    if (!parameters.isActive())
        return;
    for (parameters.first(); !parameters.eof(); parameters.next()) {
        if (const ParameterKinds::Kind *kind = kinds.find(integerOf(parameters, "ID_TypeParameter"))) {
            if (!visit(*kind))
                return;
        }
    }
}

} // namespace

QList<ParameterListRow> loadParameterRows(TDM4 &dm)
{
    QList<ParameterListRow> rows;
    const int idServiceList = dm.TbCostLnk.isEmpty() ? 0 : integerOf(dm.TbCostLnk, "ID_ServiceList");
    platform::Dataset &parameters = dm.TbCostParam;
    forEachKnownParameter(dm, [&](const ParameterKinds::Kind &kind) {
        const ParameterRow parameter{idServiceList, integerOf(parameters, "Number"),
                                     integerOf(parameters, "ID_TypeParameter"), kind.format};
        rows.append({kind.name, parameterShownText(kind.format, floatOf(parameters, "PValue")), parameter});
        return true;
    });
    return rows;
}

void storeParameterTexts(TDM4 &dm, const QStringList &texts)
{
    platform::Dataset &parameters = dm.TbCostParam;
    qsizetype row = 0;
    forEachKnownParameter(dm, [&](const ParameterKinds::Kind &kind) {
        // With fewer texts than parameters, the remaining parameters keep their values.
        if (row >= texts.size())
            return false;
        // Read before the row goes into edit, so that a text that does not read leaves
        // nothing half-changed behind.
        std::optional<double> value;
        try {
            value = parameterStoredValue(kind.format, texts[row]);
        } catch (const platform::ConversionError &error) {
            // The reader's message does not say which row failed, so the kind's name is put before
            // it.
            throw platform::ConversionError(kind.name + QStringLiteral(": ") + error.message());
        }
        if (value) {
            parameters.edit();
            try {
                setField(parameters, "PValue", *value);
                parameters.post();
            } catch (...) {
                // Takes the row out of edit before the error goes on, so that no half-made change
                // is left pending.
                parameters.cancel();
                throw;
            }
        }
        // Rows without a value to store are counted too. If row 1 is a count, its text is passed
        // over and texts[2] still reaches row 2.
        ++row;
        return true;
    });
}
