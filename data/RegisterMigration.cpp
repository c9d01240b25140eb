#include "data/RegisterMigration.h"

#include "data/KeyCounter.h"
#include "data/RegisterFile.h"
#include "data/Schema.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"

#include <QFileInfo>

#include <optional>

using platform::Connection;
using platform::TableDef;

namespace {

qint64 rowCount(Connection &c, const TableDef &table)
{
    auto count = c.prepare(QStringLiteral("SELECT Count(*) FROM %1").arg(c.quoted(table.name)));
    return count->next() ? count->value(0, platform::FieldType::Variant).toLongLong() : 0;
}

// Rows go many to a statement: to a server each statement is an exchange, and a register holds
// millions of rows.
constexpr int kRowsPerInsert = 200;

std::unique_ptr<platform::Statement> insertOf(Connection &to, const TableDef &table, const QString &list, int rows)
{
    const QString row = QLatin1Char('(')
        + QStringList(table.fields.size(), QStringLiteral("?")).join(QLatin1String(", ")) + QLatin1Char(')');
    return to.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                          .arg(to.quoted(table.name), list, QStringList(rows, row).join(QLatin1String(", "))));
}

qint64 copyTable(Connection &from, Connection &to, const TableDef &table)
{
    QStringList columns;
    for (const platform::FieldDef &f : table.fields)
        columns << from.quoted(f.name);
    const QString list = columns.join(QLatin1String(", "));
    auto read = from.prepare(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(list, from.quoted(table.name), columns.constFirst()));
    const auto full = insertOf(to, table, list, kRowsPerInsert);
    QVariantList batch;
    const auto write = [&](platform::Statement &insert) {
        for (qsizetype i = 0; i < batch.size(); ++i)
            insert.bind(int(i + 1), batch[i]);
        insert.next();
        insert.reset();
        batch.clear();
    };
    qint64 rows = 0;
    while (read->next()) {
        for (qsizetype i = 0; i < table.fields.size(); ++i)
            batch << read->value(int(i), table.fields[i].type);
        if (++rows % kRowsPerInsert == 0)
            write(*full);
    }
    if (!batch.isEmpty())
        write(*insertOf(to, table, list, int(batch.size() / table.fields.size())));
    if (table.storeAssignedKey) {
        const QString key = table.fields.first().name;
        const qint64 counter = from.storeKeyCounter(table.name, key);
        if (counter > to.storeKeyCounter(table.name, key))
            to.setStoreKeyCounter(table.name, key, counter);
    }
    return rows;
}

} // namespace

QList<TableRows> copyRegister(const QString &from, const QString &to,
                              const std::function<void(const QString &)> &progress)
{
    // A file is only read, as it lies; a server's register is what it is for everyone.
    platform::Database source(from, varnelaSchema());
    std::unique_ptr<Connection> file;
    if (!source.isServer()) {
        if (!QFileInfo::exists(from))
            throw platform::Error(QStringLiteral("Реєстру \"%1\" немає").arg(from));
        file = openRegisterFile(from);
    }
    Connection &in = file ? *file : source.connection();
    platform::Database target(to, varnelaSchema());
    Connection &out = target.connection();
    const QList<TableDef> &tables = target.schema().tables;
    for (const TableDef &t : tables) {
        if (rowCount(out, t) > 0) {
            throw platform::Error(QStringLiteral("Реєстр \"%1\" уже містить дані (таблиця %2); копіюють лише в "
                                                 "порожній реєстр")
                                      .arg(platform::storeDisplayName(to), t.name));
        }
    }
    // An older file lacks the tables its upgrade makes; they are made here as the upgrade does.
    const QStringList present = in.tableNames();
    QStringList lacking;
    for (const TableDef &t : tables) {
        if (!present.contains(t.name, Qt::CaseInsensitive))
            lacking << t.name;
    }

    QList<TableRows> counts;
    // One state of a server's register throughout; nobody writes a file read as it lies.
    std::optional<platform::Transaction> reading;
    if (!file)
        reading.emplace(in);
    platform::Transaction writing(out);
    for (const TableDef &t : tables) {
        if (progress)
            progress(t.name);
        // The copy's triggers wrote every copied estimate into its history as created and
        // marked its sums: the source's history and marks take their place (none, from a file
        // older than the marks). The schema lists them after what they watch.
        const auto &histories = target.schema().histories;
        const auto &marks = target.schema().marks;
        if (std::any_of(histories.begin(), histories.end(), [&](const auto &h) { return h.name == t.name; })
            || std::any_of(marks.begin(), marks.end(), [&](const auto &m) { return m.name == t.name; }))
            out.execute(QStringLiteral("DELETE FROM %1").arg(out.quoted(t.name)));
        counts.append({t.name, lacking.contains(t.name) ? 0 : copyTable(in, out, t), 0});
    }
    if (lacking.contains(keyCounterTable().name)) {
        QList<TableDef> counted = tables;
        counted.removeIf([](const TableDef &t) { return t.name == keyCounterTable().name; });
        startKeyCounters(out, counted);
    }
    for (TableRows &c : counts)
        c.to = rowCount(out, *target.table(c.table));
    for (const TableRows &c : std::as_const(counts)) {
        if (c.to != c.from && !lacking.contains(c.table))
            throw platform::Error(QStringLiteral("Таблицю %1 скопійовано не повністю (%2 з %3 рядків); "
                                                 "нічого не записано")
                                      .arg(c.table)
                                      .arg(c.to)
                                      .arg(c.from));
    }
    writing.commit();
    if (reading)
        reading->commit();
    target.connection().flush();
    return counts;
}
