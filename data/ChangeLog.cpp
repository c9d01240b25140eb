/*
 * Writes and reads the history of estimates in the ChangeLog table. changeLogHistory describes to
 * the platform that table, the estimate's table and the labels of its fields, while a ChangeNote
 * gives the connection an action and a text for as long as it lives. recordChange inserts an entry
 * directly. Actions are stored as fixed codes and become Ukrainian words only when changeHistory
 * reads them back.
 */
#include "data/ChangeLog.h"

#include "platform/Errors.h"
#include "platform/db/Connection.h"

namespace {

// The estimate card's labels, as the history names the fields that changed.
const std::pair<const char *, const char *> kCaptions[] = {
    {"Cost_Number", "Номер"},
    {"Cost_Date", "Дата"},
    {"Cust_Name", "Замовник"},
    {"Agreement", "Вид робіт"},
    {"Address", "Адреса земельної ділянки"},
    {"Area", "Площа, кв.м"},
    {"PDV", "в т.ч. ПДВ"},
    {"Sum_Full", "Сума за кошторисом"},
    {"Sum_Real", "Договірна ціна"},
    {"Note", "Коментарі"},
    {"Perimetr", "Періметр, м"},
    {"CountObject", "Кількість ділянок"},
    {"CountPoint", "Кількість точок"},
    {"Sum_Other", "в т.ч. інші"},
};

const std::pair<const char *, const char *> kActionWords[] = {
    {platform::kCreatedAction, "створено"}, {platform::kChangedAction, "змінено"},
    {platform::kDeletedAction, "видалено"}, {kCalculatedAction, "обчислено"},
    {kCopiedAction, "скопійовано"},         {kImportedAction, "імпортовано"},
};

// A code without an entry in the table is returned as stored, so its line in the history still
// names an action.
QString wordsOf(const QString &action)
{
    for (const auto &[stored, words] : kActionWords) {
        if (action == QLatin1String(stored))
            return QString::fromUtf8(words);
    }
    return action;
}

} // namespace

platform::RowHistory changeLogHistory(const platform::TableDef &cost)
{
    platform::RowHistory history{QString::fromLatin1(kChangeLogTable), cost, QStringLiteral("Cost_Number"), {}};
    for (const auto &[field, caption] : kCaptions)
        history.captions.insert(QString::fromLatin1(field), QString::fromUtf8(caption));
    return history;
}

// The number is copied from the estimate's row, which must therefore exist: for an unknown ID the
// SELECT yields nothing and no entry is inserted.
void recordChange(platform::Connection &c, int idCost, const char *action, const QString &fields)
{
    auto insert = c.prepare(QStringLiteral("INSERT INTO ChangeLog (ID_Cost, Cost_Number, \"Action\", Fields) "
                                           "SELECT ID_Cost, Cost_Number, ?, ? FROM Cost WHERE ID_Cost = ?"));
    insert->bind(1, QString::fromLatin1(action));
    insert->bind(2, fields);
    insert->bind(3, idCost);
    insert->runWrite();
}

ChangeNote::ChangeNote(platform::Connection &c, const char *action, const QString &fields)
    : m_connection(c)
{
    m_connection.noteHistory(QString::fromLatin1(action), fields);
}

ChangeNote::~ChangeNote()
{
    // An exception leaving a destructor would end the program, so the platform's errors stop here.
    try {
        m_connection.noteHistory({}, {});
    } catch (const platform::Error &) {
        // A server's note ends with its transaction all the same; the first error tells why.
    }
}

QList<ChangeEntry> changeHistory(platform::Connection &c, int idCost)
{
    using platform::FieldType;
    // Shows only what followed the last creation, copying or import under this ID, that entry
    // included: of created 5, changed 6, created 9, changed 10, it returns 9 and 10. With no such
    // entry Coalesce gives 0, and the whole history is returned.
    auto read =
        c.prepare(QStringLiteral("SELECT Stamp, UserName, Host, \"Action\", Fields FROM ChangeLog "
                                 "WHERE ID_Cost = :id AND ID_ChangeLog >= (SELECT Coalesce(Max(ID_ChangeLog), 0) "
                                 "FROM ChangeLog WHERE ID_Cost = :id AND \"Action\" IN (:created, :copied, "
                                 ":imported)) ORDER BY ID_ChangeLog"));
    read->bind(QStringLiteral("id"), idCost);
    read->bind(QStringLiteral("created"), QString::fromLatin1(platform::kCreatedAction));
    read->bind(QStringLiteral("copied"), QString::fromLatin1(kCopiedAction));
    read->bind(QStringLiteral("imported"), QString::fromLatin1(kImportedAction));
    QList<ChangeEntry> entries;
    while (read->next()) {
        // Both stores write the time in UTC and give it back so.
        entries.append({read->value(0, FieldType::DateTime).toDateTime().toLocalTime(),
                        read->value(1, FieldType::Text).toString(), read->value(2, FieldType::Text).toString(),
                        wordsOf(read->value(3, FieldType::Text).toString()),
                        read->value(4, FieldType::Memo).toString()});
    }
    return entries;
}

// Existing estimates come first; the history is asked only when none has the number, and so can
// still find a deleted one. If several share the number, the highest ID wins.
QVariant estimateNumbered(platform::Connection &c, const QString &number)
{
    for (const char *table : {"Cost", "ChangeLog"}) {
        auto find =
            c.prepare(QStringLiteral("SELECT Max(ID_Cost) FROM %1 WHERE Cost_Number = ?").arg(QLatin1String(table)));
        find->bind(1, number);
        // Max gives a row even when nothing matches, with NULL in it, so the null test decides
        // whether the number was found.
        if (find->next()) {
            const QVariant id = find->value(0, platform::FieldType::Integer);
            if (!id.isNull())
                return id;
        }
    }
    return {};
}
