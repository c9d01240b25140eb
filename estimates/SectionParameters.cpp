#include "estimates/SectionParameters.h"

#include "data/Data4.h"
#include "estimates/DatasetAccess.h"
#include "estimates/ParameterKinds.h"
#include "estimates/SectionWalk.h"

#include <QSet>

namespace {

void appendParameterRow(platform::Dataset &rows, const QVariant &kind, int number, const QVariant &name,
                        const QVariant &pValue)
{
    rows.append();
    setField(rows, "ID_TypeParameter", kind);
    setField(rows, "Number", number);
    setField(rows, "Name", name);
    setField(rows, "PValue", pValue);
    rows.post();
}

} // namespace

void completeShownSectionParameters(TDM4 &dm, const ParameterKinds &kinds)
{
    QSet<int> present;
    forEachRow(dm.TbCostParam, [&] { present.insert(integerOf(dm.TbCostParam, "ID_TypeParameter")); });

    // A parameter of the collection row wins over a note of the same kind, and of several
    // notes of one kind the first names the row.
    forEachRow(dm.TbSrvParam, [&] {
        const int kind = integerOf(dm.TbSrvParam, "ID_TypeParameter");
        const std::optional<int> format = kinds.format(kind);
        if (present.contains(kind) || !format || *format == kMoneyFormat)
            return;
        appendParameterRow(dm.TbCostParam, valueOf(dm.TbSrvParam, "ID_TypeParameter"),
                           integerOf(dm.TbSrvParam, "Number"), valueOf(dm.TbSrvParam, "Name"), 0.0);
        present.insert(kind);
    });
    // Note rows number from 10, so that the parameter editor tells them from parameters.
    forEachRow(dm.TbSrvNote, [&] {
        const int kind = integerOf(dm.TbSrvNote, "ID_TypeParameter");
        if (present.contains(kind))
            return;
        appendParameterRow(dm.TbCostParam, valueOf(dm.TbSrvNote, "ID_TypeParameter"),
                           integerOf(dm.TbSrvNote, "Number") + 10, valueOf(dm.TbSrvNote, "NameParameter"),
                           valueOf(dm.TbSrvNote, "Default"));
        present.insert(kind);
    });
}

void EnsureSectionParameters(TDM4 &dm)
{
    const ParameterKinds kinds(dm.TbTypeParameter);
    SectionWalk walk(dm, SectionWalk::SubsectionQuery::PointedAtEachRow);
    walk.run([&] {
        if (walk.showCollectionRow())
            completeShownSectionParameters(dm, kinds);
    });
}
