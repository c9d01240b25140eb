/*
 * Finds the estimates that have a CostLnk row pointing at a given key and words the result as a
 * line for a prompt.
 */
#include "reference/EstimateUse.h"

#include "platform/db/Connection.h"

EstimateUse estimatesUsing(platform::Connection &c, const QString &linkField, const QVariant &key)
{
    // The window count is taken before LIMIT cuts the rows, so one row brings both the total and
    // the number of the estimate with the highest ID_Cost. A column name cannot be bound, hence
    // arg() for linkField.
    auto query =
        c.prepare(QStringLiteral("SELECT Cost_Number, Count(*) Over () FROM Cost WHERE ID_Cost IN "
                                 "(SELECT ID_Cost FROM CostLnk WHERE \"%1\" = ?) ORDER BY ID_Cost DESC LIMIT 1")
                      .arg(linkField));
    query->bind(1, key);
    // No match gives no row at all; the default count of 0 then makes the note empty.
    if (!query->next())
        return {};
    return {query->value(1, platform::FieldType::Integer).toInt(),
            query->value(0, platform::FieldType::Text).toString()};
}

QString estimateUseNote(const EstimateUse &use)
{
    if (use.count == 0)
        return {};
    return QStringLiteral("Його використовують кошториси: %1, серед них № %2.\n").arg(use.count).arg(use.number);
}
