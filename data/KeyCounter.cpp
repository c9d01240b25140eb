/*
 * Keeps row keys from being reused after a delete by remembering the highest key given per table.
 * startKeyCounters creates the counter table and seeds it from the rows already present. nextKey
 * only proposes a key and stores nothing; recordKeyGiven has to follow once the row is written, or
 * the counter never learns of that key.
 */
#include "data/KeyCounter.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"

namespace {

const QString kTable = QStringLiteral("KeyCounter");

} // namespace

platform::TableDef keyCounterTable()
{
    return {kTable,
            {{QStringLiteral("TableName"), platform::FieldType::Text, 50},
             {QStringLiteral("Highest"), platform::FieldType::Integer, 0}},
            false,
            {}};
}

void startKeyCounters(platform::Connection &c, const QList<platform::TableDef> &tables)
{
    for (const QString &statement : platform::createStatements(c, keyCounterTable()))
        c.execute(statement);
    const QStringList existing = c.tableNames();
    for (const platform::TableDef &t : tables) {
        // Letter case is ignored in matching names, and a table not created yet has no maximum to
        // read.
        if (t.storeAssignedKey || !existing.contains(t.name, Qt::CaseInsensitive))
            continue;
        // Max over an empty table still yields one row, holding null; the HAVING clause drops it,
        // so an empty table gets no counter row and highestKeyGiven answers 0 for it.
        auto seed =
            c.prepare(QStringLiteral("INSERT INTO \"%1\" (TableName, Highest) SELECT ?, Max(\"%2\") FROM \"%3\" "
                                     "HAVING Max(\"%2\") IS NOT NULL")
                          .arg(kTable, t.fields.first().name, t.name));
        seed->bind(1, t.name);
        seed->next();
    }
}

qint64 highestKeyGiven(platform::Connection &c, const QString &table)
{
    auto read = c.prepare(QStringLiteral("SELECT Highest FROM \"%1\" WHERE TableName = ?").arg(kTable));
    read->bind(1, table);
    return read->next() ? read->value(0, platform::FieldType::Integer).toLongLong() : 0;
}

qint64 nextKey(platform::Connection &c, const platform::TableDef &table)
{
    // With 7 the largest key present and a counter of 9, the next key is 10; an empty table
    // without a counter gives 1, as its null maximum converts to 0.
    auto largest =
        c.prepare(QStringLiteral("SELECT Max(\"%1\") FROM \"%2\"").arg(table.fields.first().name, table.name));
    const qint64 present = largest->next() ? largest->value(0, platform::FieldType::Variant).toLongLong() : 0;
    return std::max(present, highestKeyGiven(c, table.name)) + 1;
}

void recordKeyGiven(platform::Connection &c, const QString &table, qint64 key)
{
    // Insert and raise are one statement, and a lower key changes nothing: 5 recorded after 9
    // leaves 9.
    auto write = c.prepare(
        QStringLiteral("INSERT INTO \"%1\" (TableName, Highest) VALUES (?, ?) "
                       "ON CONFLICT (TableName) DO UPDATE SET Highest = CASE WHEN excluded.Highest > \"%1\".Highest "
                       "THEN excluded.Highest ELSE \"%1\".Highest END")
            .arg(kTable));
    write->bind(1, table);
    write->bind(2, key);
    write->next();
}
