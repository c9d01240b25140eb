#include "data/EstimateCopy.h"

#include "data/ChangeLog.h"
#include "data/Data4.h"
#include "data/RecordRules.h"
#include "data/StaleSums.h"
#include "platform/Errors.h"
#include "platform/system/Clock.h"

using platform::Connection;

namespace {

using Setting = std::pair<QString, QVariant>;

// Copies the rows of `table` whose `whereField` holds `whereValue`, in key order, with the
// fields of `set` given anew; the store gives the copies their keys. Returns how many.
int copyRows(TDM4 &dm, const char *table, const char *whereField, const QVariant &whereValue, const QList<Setting> &set)
{
    const platform::TableDef &def = *dm.database().table(QString::fromLatin1(table));
    const QString key = def.fields.first().name;
    Connection &c = dm.database().connection();
    QStringList columns, values;
    for (const Setting &s : set) {
        columns << c.quoted(s.first);
        values << QStringLiteral("?");
    }
    for (const platform::FieldDef &f : def.fields) {
        const bool given = std::any_of(set.begin(), set.end(), [&](const Setting &s) { return s.first == f.name; });
        if (f.name == key || given)
            continue;
        columns << c.quoted(f.name);
        values << c.quoted(f.name);
    }
    auto insert = c.prepare(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = ? ORDER BY %5")
                                .arg(c.quoted(def.name), columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')),
                                     c.quoted(QString::fromLatin1(whereField)), c.quoted(key)));
    int position = 1;
    for (const Setting &s : set)
        insert->bind(position++, s.second);
    insert->bind(position, whereValue);
    insert->next();
    return c.rowsAffected();
}

} // namespace

int copyEstimate(TDM4 &dm, int idCost)
{
    Connection &c = dm.database().connection();
    platform::Transaction transaction(c);
    // Another user adding an estimate meanwhile waits, so the two never get one number.
    if (platform::ServerStore *server = c.server())
        server->lockTable(QStringLiteral("Cost"));
    const QDate today = platform::today();
    const QString number = RecordRules::proposedCostNumber(dm, today);
    auto source = c.prepare(QStringLiteral("SELECT Cost_Number FROM Cost WHERE ID_Cost = ?"));
    source->bind(1, idCost);
    if (!source->next())
        throw platform::Error(QStringLiteral("Кошторису, який треба копіювати, немає в реєстрі"));
    const QString sourceNumber = source->value(0, platform::FieldType::Text).toString();
    // The copy's history starts with what it was copied from, not with a plain "created".
    ChangeNote note(c, kCopiedAction, QStringLiteral("з кошторису %1").arg(sourceNumber));
    // A server's last key given would be the history's, whose row the insert's trigger writes.
    const QVariant reserved =
        c.server() ? c.server()->reserveKey(QStringLiteral("Cost"), QStringLiteral("ID_Cost")) : QVariant();
    QList<Setting> fields = {{QStringLiteral("Cost_Number"), number}, {QStringLiteral("Cost_Date"), today}};
    if (!reserved.isNull())
        fields.append({QStringLiteral("ID_Cost"), reserved});
    copyRows(dm, "Cost", "ID_Cost", idCost, fields);
    const int copy = reserved.isNull() ? int(c.lastInsertId()) : reserved.toInt();
    auto sections = c.prepare(QStringLiteral("SELECT ID_CostLnk FROM CostLnk WHERE ID_Cost = ? ORDER BY ID_CostLnk"));
    sections->bind(1, idCost);
    QList<int> originals;
    while (sections->next())
        originals << sections->value(0, platform::FieldType::Integer).toInt();
    for (const int section : std::as_const(originals)) {
        copyRows(dm, "CostLnk", "ID_CostLnk", section, {{QStringLiteral("ID_Cost"), copy}});
        const int sectionCopy = int(c.lastInsertId());
        for (const char *detail : {"CostParam", "CostValue"})
            copyRows(dm, detail, "ID_CostLnk", section, {{QStringLiteral("ID_CostLnk"), sectionCopy}});
    }
    // The copied lines marked the copy; its sums are as current as the original's.
    markAsOriginal(c, idCost, copy);
    transaction.commit();
    return copy;
}
