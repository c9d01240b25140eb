#pragma once

#include "platform/db/Connection.h"

#include <memory>

namespace platform {

// The store on a PostgreSQL server, through its own client library. Statements are prepared
// on the server and every value travels as a bound parameter. Values are sent as texts for
// the server to read by the column's type, so that a date, a number or a text fits the same
// places as in the SQLite file; dates read back as QDate and QDateTime.
class PostgresConnection : public Connection, public ServerStore
{
public:
    // `target` is anything the client library takes: "postgresql://host/db", "host=... dbname=..."
    // or a service name ("service=office"). Passwords come only from the library's own
    // sources (~/.pgpass, PGPASSWORD, service files). Throws DatabaseError naming the server
    // and database, never the password, when the connection fails.
    explicit PostgresConnection(const QString &target);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection &) = delete;
    PostgresConnection &operator=(const PostgresConnection &) = delete;

    std::unique_ptr<Statement> prepare(const QString &sql) override;
    std::unique_ptr<Statement> prepareReadOnly(const QString &sql) override;
    void execute(const QString &sql) override;
    // The value last taken from a sequence in this session (a serial key); 0 when none was.
    qint64 lastInsertId() const override;
    int rowsAffected() const override;
    QStringList tableNames() override;
    int schemaVersion() override;
    void setSchemaVersion(int version) override;
    // A committed transaction is already durable on the server.
    void flush() override {}
    void beginTransaction() override;
    void beginStep() override;
    void endStep(bool keep) override;
    void runTogether(const std::vector<Statement *> &statements) override;
    ServerStore *server() const override { return const_cast<PostgresConnection *>(this); }

    QString columnDeclaration(const FieldDef &field, bool isKey, bool storeAssignedKey) const override;
    QString indexedColumn(const QString &quotedName) const override;
    QStringList storeKeyStatements(const TableDef &table) const override;
    QString rowLockClause() const override;
    void lockTable(const QString &table) override;
    qint64 storeKeyCounter(const QString &table, const QString &keyField) override;
    void setStoreKeyCounter(const QString &table, const QString &keyField, qint64 highest) override;
    // Taken from the table's sequence a batch at a time: a row then needs no answer to be written.
    QVariant reserveKey(const QString &table, const QString &keyField) override;
    void sendWrites() override;
    QString engineName() const override;
    QStringList historyStatements(const RowHistory &history) const override;
    void noteHistory(const QString &action, const QString &details) override;
    QStringList changeMarkStatements(const ChangeMark &mark) const override;
    QStringList changeMarkRemovals(const ChangeMark &mark) const override;
    void knowNames(const QStringList &names) override;
    // Makes the Ukrainian collation the text columns use in the current schema, once.
    void prepareForTables() override;
    // A lock of the program's own on the database's current schema, held to the transaction's end.
    void lockSchema() override;
    // Only a user who may create in the schema and owns (or acts as the owner of) its tables.
    bool mayChangeSchema(const QStringList &tables) override;

    // "PostgreSQL 15.18" for the run log.
    QString serverVersion() const;

    struct Session;

private:
    std::unique_ptr<Session> m_session;
};

} // namespace platform
