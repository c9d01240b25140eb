#pragma once

// One database, a file or a server's, with the tables a program declares. The tables are
// created when missing and brought up to the program's schema version when older.

#include "platform/db/ChangeMark.h"
#include "platform/db/Connection.h"
#include "platform/db/FieldType.h"
#include "platform/db/RowHistory.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

struct Schema
{
    int version = 1;
    QList<TableDef> tables;
    // upgrades[i] takes a file from version i + 1 to version i + 2.
    QList<std::function<void(Connection &)>> upgrades;
    // Kept by the store's triggers, which are made anew with every upgrade; their tables are
    // among `tables`.
    QList<RowHistory> histories;
    // Kept by the store's triggers as the histories are; their tables are among `tables`, after
    // the tables they watch.
    QList<ChangeMark> marks;
};

class Database
{
public:
    Database(const QString &path, Schema schema);

    const QString &path() const { return m_path; }
    // Whether it is a database server's, shared by its users, and not a file; known before it
    // opens.
    bool isServer() const;
    bool isOpen() const { return m_connection != nullptr; }
    // Opens the file and settles its schema on first use. Throws DatabaseError.
    Connection &connection();
    // Closes every dataset over it that is still open, then the file: an open dataset's
    // statements would keep the file open.
    void close();
    // Every dataset over the database makes itself known, so that close() reaches it.
    void attach(QObject &dataset);

    // A table by any spelling the program uses: "ServiceNote", "ServiceNote.DB",
    // "servicenote.db". Null when the schema has no such table.
    const TableDef *table(const QString &name) const;
    const Schema &schema() const { return m_schema; }
    // The version the store had when this program created (0) or upgraded it on opening; null
    // when it was already current.
    std::optional<int> settledFrom() const { return m_settledFrom; }

private:
    void settleSchema();
    // The store's version when it lacks tables or is older than the program's; null when it is
    // current. Throws DatabaseError when it is newer.
    std::optional<int> versionToSettle();

    QString m_path;
    Schema m_schema;
    std::optional<int> m_settledFrom;
    std::unique_ptr<Connection> m_connection;
    QList<QPointer<QObject>> m_datasets; // in order of creation; gone ones turn null
};

// Whether a register's location names a database server ("postgresql://host/db", a libpq
// "service=..." or "host=... dbname=..." text, any keywords libpq reads) and not a file.
bool isServerStore(const QString &location);
// The location as messages and the run log may show it: a server's address without the
// password or the other settings it may carry, in whichever form it was written.
QString storeDisplayName(const QString &location);

// "ServiceNote.DB" -> "ServiceNote".
QString tableNameOf(const QString &fileName);
// CREATE TABLE and CREATE INDEX statements for one table in the store's own terms; nothing is
// dropped or replaced.
QStringList createStatements(const Connection &c, const TableDef &table);

// Makes an existing table again from its declaration as it now stands (a column's type or
// collation changed), with every row and the store's key counter kept. A table the file lacks
// is left for the schema to create; so are its indexes, which the schema makes again.
void rebuildTable(Connection &c, const TableDef &table);

} // namespace platform
