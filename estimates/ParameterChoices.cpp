/*
 * Gathers what the drop-down of one parameter row offers, and the explanation beside it.
 * TsSrvNote, TsSrvParam and TsSrvCat are read as details of TsServiceLst's current row, so that
 * view must be put on the section's collection row first. The choices come in a fixed order: the
 * query's, then the categories, then the format's own. The search for categories may leave the
 * view on a parent row, so it runs after the steps that need the section's own row.
 */
#include "estimates/ParameterChoices.h"

#include "data/Data4.h"
#include "estimates/DatasetAccess.h"
#include "estimates/ParameterText.h"

namespace {

// The same code as Category in ParameterText.cpp; the two must stay equal.
const int kCategoryFormat = 4;
// Categories are looked for this many levels above a row that has none.
const int kCategoryClimb = 3;

bool findCollectionRow(TDM4 &dm, int idServiceList)
{
    return dm.TsServiceLst.locate(QStringLiteral("ID_ServiceList"), idServiceList);
}

// Calls `match` on the rows of a detail view until it returns true; true when one did.
template <typename Match>
bool anyRow(platform::Dataset &rows, Match &&match)
{
    for (rows.first(); !rows.eof(); rows.next()) {
        if (match())
            return true;
    }
    return false;
}

// The collection row's own note is the fallback; the first note of the parameter's kind replaces
// it, even when that note's name is empty.
QString explanation(TDM4 &dm, int kind)
{
    QString text = fieldOf(dm.TsServiceLst, "Note").asString();
    anyRow(dm.TsSrvNote, [&] {
        if (integerOf(dm.TsSrvNote, "ID_TypeParameter") != kind)
            return false;
        text = fieldOf(dm.TsSrvNote, "Name").asString();
        return true;
    });
    return text;
}

// The statement that reads the collection's own choices for the row; empty when it has none.
QString choiceSql(TDM4 &dm, const ParameterRow &row)
{
    const QString id = QString::number(row.idServiceList);
    if (row.number >= 10) {
        return QStringLiteral("Select ValueFrom, ValueTo, ID_ServiceList, ID_TypeParameter From ServiceNote "
                              "Where ID_ServiceList = ")
            + id + QStringLiteral(" And ID_TypeParameter = ") + QString::number(row.kind);
    }
    // Stays 0 when the row has no parameter of this kind, which ends in the default case and so in
    // no query.
    int column = 0;
    anyRow(dm.TsSrvParam, [&] {
        if (integerOf(dm.TsSrvParam, "ID_TypeParameter") != row.kind)
            return false;
        column = integerOf(dm.TsSrvParam, "ID_TypeValue");
        return true;
    });
    // FillPickList reads the first two columns by position, so their order matters in each
    // statement. Grouping leaves each value, or each pair in case 2, once.
    switch (column) {
    case 1:
        return QStringLiteral("Select Parameter2, '', ID_ServiceList From ServiceTbl Where ID_ServiceList = ") + id
            + QStringLiteral(" Group by ID_ServiceList, Parameter2");
    case 2:
        return QStringLiteral("Select Parameter3, Parameter4, ID_ServiceList From ServiceTbl Where ID_ServiceList = ")
            + id + QStringLiteral(" Group by ID_ServiceList, Parameter3, Parameter4");
    case 3:
        return QStringLiteral("Select Parameter4, '', ID_ServiceList From ServiceTbl Where ID_ServiceList = ") + id
            + QStringLiteral(" Group by ID_ServiceList, Parameter4");
    default: return {};
    }
}

// The categories of the row, or of the nearest parent that has some, a few levels up at most.
QStringList categories(TDM4 &dm, int idServiceList)
{
    if (!findCollectionRow(dm, idServiceList))
        return {};
    // The details follow the view, so the emptiness test looks at a new row after each step. Up to
    // four rows are tried: the row itself and three levels of parents. The limit also ends the
    // climb if the links form a circle.
    for (int climb = 0; climb < kCategoryClimb && dm.TsSrvCat.isEmpty(); ++climb) {
        const int parent = integerOf(dm.TsServiceLst, "ID_ServiceLnk");
        if (parent <= 0 || !findCollectionRow(dm, parent))
            break;
    }
    QStringList names;
    forEachRow(dm.TsSrvCat, [&] { names << categoryChoiceText(fieldOf(dm.TsSrvCat, "Name").asString()); });
    return names;
}

} // namespace

QString categoryChoiceText(QString name)
{
    // Line breaks go first, because removing one can bring two blanks together, which the loop
    // then merges.
    name.remove(QStringLiteral("\r\n"));
    QString even;
    even.reserve(name.size());
    for (const QChar c : name) {
        if (c != QLatin1Char(' ') || !even.endsWith(QLatin1Char(' ')))
            even += c;
    }
    // The loop leaves at most one blank at either end, so removing a single character is enough.
    if (even.startsWith(QLatin1Char(' ')))
        even.remove(0, 1);
    if (even.endsWith(QLatin1Char(' ')))
        even.chop(1);
    return even;
}

QStringList FillPickList(platform::Query &query, const QString &sql)
{
    query.close();
    query.setSql(sql);
    query.open();
    QStringList list;
    // Counts the rows read, not the choices they give: two rows of which one has an empty first
    // column still offer one choice.
    if (query.recordCount() >= 2) {
        // A row with 5 and 10 offers 10, and one with 5 alone offers 5. A row whose first column
        // is empty is skipped even if the second is filled.
        forEachRow(query, [&] {
            const QString first = query.field(0).asString();
            const QString second = query.field(1).asString();
            if (!first.isEmpty() && !second.isEmpty())
                list << second;
            else if (!first.isEmpty())
                list << first;
        });
    }
    query.close();
    return list;
}

ParameterChoices buildParameterChoices(TDM4 &dm, platform::Query &query, const ParameterRow &row)
{
    ParameterChoices result;
    // Without the collection row the explanation stays empty, but the format's fixed choices are
    // still offered.
    if (findCollectionRow(dm, row.idServiceList)) {
        result.explanation = explanation(dm, row.kind);
        if (const QString sql = choiceSql(dm, row); !sql.isEmpty())
            result.choices = FillPickList(query, sql);
    }
    // Has to stand between the query and the fixed choices, or it would clear the wrong ones.
    if (fixedChoicesReplace(row.format))
        result.choices.clear();
    if (row.format == kCategoryFormat)
        result.choices << categories(dm, row.idServiceList);
    result.choices << parameterFixedChoices(row.format);
    return result;
}
