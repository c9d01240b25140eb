/*
 * Opens the program's store on first use, as a local file or a database server depending on how
 * its location is written, and brings its tables, indexes and triggers up to the schema before
 * handing out the connection. connection() calls settleSchema(), which asks versionToSettle()
 * whether there is work and does it in one transaction. rebuildTable() moves an existing table to
 * a changed definition with the same createStatements() that settling uses. close() ends the
 * attached datasets before the connection they read through.
 */
#include "platform/db/Database.h"

#include "platform/Errors.h"
#include "platform/db/Dataset.h"
#include "platform/db/PostgresConnection.h"
#include "platform/db/ServerAddress.h"
#include "platform/db/SqliteConnection.h"

namespace platform {

namespace {} // namespace

// Trims before looking for the suffix, so " Services.DB " gives "Services"; only one suffix is
// cut.
QString tableNameOf(const QString &fileName)
{
    QString name = fileName.trimmed();
    if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        name.chop(3);
    return name;
}

// CREATE TABLE must stay first in the list, since rebuildTable() runs that statement alone. The
// table's first field is its key.
QStringList createStatements(const Connection &c, const TableDef &table)
{
    QStringList columns;
    for (qsizetype i = 0; i < table.fields.size(); ++i) {
        const FieldDef &f = table.fields[i];
        columns << c.quoted(f.name) + QLatin1Char(' ') + c.columnDeclaration(f, i == 0, table.storeAssignedKey);
    }
    QStringList statements;
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                      .arg(c.quoted(table.name), columns.join(QLatin1String(", ")));
    if (table.storeAssignedKey)
        if (const ServerStore *server = c.server())
            statements << server->storeKeyStatements(table);
    for (const QStringList &index : table.indexes) {
        QStringList fields;
        for (const QString &f : index)
            fields << (c.server() ? c.server()->indexedColumn(c.quoted(f)) : c.quoted(f));
        // An index on fields a and b of table T is named T_by_a_b. IF NOT EXISTS goes by that
        // name, so the statements can run again over an existing schema.
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                          .arg(c.quoted(table.name + QLatin1String("_by_") + index.join(QLatin1Char('_'))),
                               c.quoted(table.name), fields.join(QLatin1String(", ")));
    }
    return statements;
}

// Copies the rows into a new table, drops the old one and gives the new one its name. The old
// table must already have each field of the new definition, because the copy selects them by name;
// columns left out of the definition are lost. A missing table is left for settleSchema() to
// create.
void rebuildTable(Connection &c, const TableDef &table)
{
    if (!c.tableNames().contains(table.name, Qt::CaseInsensitive))
        return;
    TableDef rebuilt = table;
    rebuilt.name += QLatin1String("_rebuilt");
    // Indexes would be named after the temporary table; settleSchema() makes them under the right
    // name once the upgrades are through.
    rebuilt.indexes.clear();
    c.execute(createStatements(c, rebuilt).constFirst());
    QStringList columns;
    for (const FieldDef &f : table.fields)
        columns << c.quoted(f.name);
    const QString list = columns.join(QLatin1String(", "));
    c.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                  .arg(c.quoted(rebuilt.name), list, c.quoted(table.name)));
    // The counter may stand above the highest key left: deleted rows' numbers stay unused.
    const qint64 counter = table.storeAssignedKey ? c.storeKeyCounter(table.name, table.fields.first().name) : 0;
    c.execute(QStringLiteral("DROP TABLE %1").arg(c.quoted(table.name)));
    c.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(c.quoted(rebuilt.name), c.quoted(table.name)));
    // If the counter stood at 12 and the highest row left is 9, the copied rows alone could bring
    // it only to 9, and key 10 would be given out a second time.
    if (counter > c.storeKeyCounter(table.name, table.fields.first().name))
        c.setStoreKeyCounter(table.name, table.fields.first().name, counter);
}

Database::Database(const QString &path, Schema schema)
    : m_path(path)
    , m_schema(std::move(schema))
{}

bool isServerStore(const QString &location)
{
    // Written as an address, also one the client library cannot read: that is the server's to
    // refuse, not a file's name to create.
    static const char *const starts[] = {"postgresql://", "postgres://", "service=", "host=", "dbname="};
    for (const char *start : starts) {
        if (location.startsWith(QLatin1String(start), Qt::CaseInsensitive))
            return true;
    }
    return isServerAddress(location);
}

bool Database::isServer() const { return isServerStore(m_path); }

QString storeDisplayName(const QString &location)
{
    return isServerStore(location) ? addressForDisplay(location) : location;
}

// A failure while settling drops the connection again, so the next call starts afresh and nobody
// gets a store with an unsettled schema.
Connection &Database::connection()
{
    if (!m_connection) {
        if (isServer())
            m_connection = std::make_unique<PostgresConnection>(m_path);
        else
            m_connection = std::make_unique<SqliteConnection>(m_path);
        QStringList names;
        for (const TableDef &t : std::as_const(m_schema.tables)) {
            names << t.name;
            for (const FieldDef &f : t.fields)
                names << f.name;
        }
        if (ServerStore *server = m_connection->server())
            server->knowNames(names);
        try {
            settleSchema();
        } catch (...) {
            m_connection.reset();
            throw;
        }
    }
    return *m_connection;
}

// The datasets stay attached, and a later connection() opens the store anew. Entries whose dataset
// was destroyed are null and are passed over.
void Database::close()
{
    // Details come after their masters, so they close first and no master re-reads them.
    for (auto d = m_datasets.crbegin(); d != m_datasets.crend(); ++d) {
        if (auto *dataset = qobject_cast<Dataset *>(d->data()))
            dataset->close();
    }
    m_connection.reset();
}

// The order of attaching decides the order of closing, so a master must be attached before its
// details.
void Database::attach(QObject &dataset)
{
    m_datasets.removeAll(QPointer<QObject>());
    m_datasets << QPointer<QObject>(&dataset);
}

// The result points into the schema held here and lives no longer than this object; null for an
// unknown name.
const TableDef *Database::table(const QString &name) const
{
    const QString bare = tableNameOf(name);
    for (const TableDef &t : m_schema.tables) {
        if (t.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Gives the version found when something is left to do, nothing when the schema is complete. The
// result can equal the current version: a table is then missing, and settling creates it without
// running any upgrade. Needs m_connection to be set.
std::optional<int> Database::versionToSettle()
{
    Connection &c = *m_connection;
    const int version = c.schemaVersion();
    if (version > m_schema.version) {
        throw DatabaseError(
            QStringLiteral("Файл бази даних \"%1\" створено новішою версією програми "
                           "(версія схеми %2, ця програма знає до %3)")
                .arg(storeDisplayName(m_path), QString::number(version), QString::number(m_schema.version)));
    }
    const QStringList existing = c.tableNames();
    bool complete = version == m_schema.version;
    for (const TableDef &t : m_schema.tables)
        complete = complete && existing.contains(t.name, Qt::CaseInsensitive);
    return complete ? std::nullopt : std::optional<int>(version);
}

void Database::settleSchema()
{
    Connection &c = *m_connection;
    // The usual start finds the schema current and takes no lock.
    if (!versionToSettle())
        return;
    ServerStore *server = c.server();
    // Each exit before commit(), by return or by exception, rolls everything back, the version
    // number included.
    Transaction transaction(c);
    if (server)
        server->lockSchema();
    // Whoever held the lock before may have done it all.
    const std::optional<int> version = versionToSettle();
    if (!version)
        return;
    QStringList tables;
    for (const TableDef &t : std::as_const(m_schema.tables))
        tables << t.name;
    // Refused before the first change: a user who may not finish it starts none of it.
    if (server && !server->mayChangeSchema(tables)) {
        const QString where = storeDisplayName(m_path);
        const QString needed = *version == 0
            ? QStringLiteral("Реєстр \"%1\" ще не створено").arg(where)
            : QStringLiteral("Реєстр \"%1\" потрібно оновити (версія схеми %2, ця "
                             "програма працює з версією %3)")
                  .arg(where, QString::number(*version), QString::number(m_schema.version));
        throw DatabaseError(needed
                            + QStringLiteral(", а ваших прав на сервері бази даних для цього не досить. Це робить "
                                             "адміністратор реєстру командою\n    varnela-cli --database \"%1\" "
                                             "upgrade\nНічого не змінено.")
                                  .arg(where));
    }
    if (server)
        server->prepareForTables();
    // The triggers taken away here are made again below, after the upgrades. A new store, at
    // version 0, has none.
    if (*version > 0) {
        for (const ChangeMark &m : m_schema.marks) {
            for (const QString &statement : c.changeMarkRemovals(m))
                c.execute(statement);
        }
    }
    // Entry v - 1 leads from version v to v + 1: a store at 2 with a schema at 4 runs entries 1
    // and 2. Version 0 runs none, as its tables are created in their current form.
    for (int v = *version; v >= 1 && v < m_schema.version; ++v)
        m_schema.upgrades.at(v - 1)(c);
    for (const TableDef &t : m_schema.tables) {
        for (const QString &statement : createStatements(c, t))
            c.execute(statement);
    }
    // Dropping a table in a rebuild takes its triggers with it, so they are made anew after every
    // upgrade.
    for (const RowHistory &h : m_schema.histories) {
        for (const QString &statement : c.historyStatements(h))
            c.execute(statement);
    }
    for (const ChangeMark &m : m_schema.marks) {
        for (const QString &statement : c.changeMarkStatements(m))
            c.execute(statement);
    }
    c.setSchemaVersion(m_schema.version);
    transaction.commit();
    // Set only after the commit, so it tells of a settling that really took place.
    m_settledFrom = version;
}

} // namespace platform
