#include "estimates/CostSearch.h"

#include "data/Data4.h"

namespace {

QString searchSql(CostSearch::By by)
{
    const QString field = by == CostSearch::By::Number ? QStringLiteral("Cost_Number") : QStringLiteral("Cust_Name");
    return QStringLiteral("Select ID_Cost, Cost_Number, Cost_Date, Cust_Name, Address, Area, Sum_Full, Sum_Real\n"
                          "From Cost\nWhere %1 Like :Pattern\nOrder by %1")
        .arg(field);
}

} // namespace

CostSearch::CostSearch(TDM4 &dm)
    : QbSelect(dm.database(), QStringLiteral("QbSelect"))
    , DbSelect(QStringLiteral("DbSelect"), QbSelect)
    , m_dm(dm)
{
    // Nothing is written through the matches; a live query reads a long list keys first and
    // its rows only as they are shown.
    QbSelect.setRequestLive(true);
}

void CostSearch::find(By by, const QString &fragment)
{
    QbSelect.close();
    QbSelect.setSql(searchSql(by));
    // The fragment is a bound value: quotes and apostrophes in it never reach the SQL text.
    QbSelect.setParamValue(QStringLiteral("Pattern"), QStringLiteral("%") + fragment.trimmed() + QStringLiteral("%"));
    QbSelect.open();
    showNext();
}

void CostSearch::showNext()
{
    if (!QbSelect.isActive() || QbSelect.isEmpty())
        return;
    m_dm.TbCost.locate(QStringLiteral("ID_Cost"), QbSelect.fieldByName(QStringLiteral("ID_Cost")).value());
    QbSelect.next();
    if (QbSelect.eof())
        QbSelect.first();
}
