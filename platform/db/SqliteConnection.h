#pragma once

#include "platform/db/Connection.h"
#include "platform/system/FileIdentity.h"

#include <memory>

struct sqlite3;

namespace platform {

// The collation of every text column: Ukrainian alphabetical order (compareText). Registered on
// each connection the program opens; other tools reading the file do not know it.
inline constexpr char kTextCollation[] = "UKRAINIAN";

// The store as one SQLite file. Dates are kept as ISO texts ("2026-12-15",
// "2026-12-15 08:30:00.000") so that they sort and read plainly in the file.
class SqliteConnection : public Connection
{
public:
    // Creates the file when it is missing. A file in a folder (or itself) protected from
    // writing is opened for reading only: every write then fails with a DatabaseError that
    // says so. Throws DatabaseError naming the file and telling, in Ukrainian, what is wrong
    // (not a database, damaged, cannot be created).
    explicit SqliteConnection(const QString &path);
    // The file as it lies, only read: no journal, log or anything else is made beside it, a log
    // ("-wal") lying there is not read, and nothing of the file changes. For a file that is no
    // register the program works in: a copy to take rows from. Throws DatabaseError as above.
    struct AsItLies
    {};
    SqliteConnection(const QString &path, AsItLies);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    std::unique_ptr<Statement> prepare(const QString &sql) override;
    std::unique_ptr<Statement> prepareReadOnly(const QString &sql) override;
    void execute(const QString &sql) override;
    qint64 lastInsertId() const override;
    int rowsAffected() const override;
    QStringList tableNames() override;
    int schemaVersion() override;
    void setSchemaVersion(int version) override;
    void flush() override;
    void beginTransaction() override;
    void beginStep() override;
    QString columnDeclaration(const FieldDef &field, bool isKey, bool storeAssignedKey) const override;
    qint64 storeKeyCounter(const QString &table, const QString &keyField) override;
    void setStoreKeyCounter(const QString &table, const QString &keyField, qint64 highest) override;
    QString engineName() const override;
    QStringList historyStatements(const RowHistory &history) const override;
    void noteHistory(const QString &action, const QString &details) override;
    QStringList changeMarkStatements(const ChangeMark &mark) const override;
    QStringList changeMarkRemovals(const ChangeMark &mark) const override;

    // Opened for reading only, because the file or its folder is protected from writing.
    bool isReadOnly() const { return m_readOnly; }

    struct StatementCache;
    // Who and where, as the history triggers read them through the connection's own functions.
    struct Session
    {
        QString user;
        QString host;
        QString noteAction;
        QString noteDetails;
    };

private:
    // Gives the opened file the connection's own functions; throws when it has none.
    void finishOpening(const QString &error);
    // Whether the path still names the file opened; once it did not, never again.
    bool isStillTheOpenedFile();
    // Throws DatabaseError, before anything is written, when the file was deleted or replaced.
    void refuseWhenFileLost();

    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
    FileIdentity m_identity;
    bool m_lost = false;
    std::shared_ptr<StatementCache> m_cache;
    std::unique_ptr<Session> m_session; // its address is the functions' own data
};

// What a failure of the file (an SQLite result code) means for the user, in Ukrainian; empty
// for errors of a statement itself (a wrong name, a violated key).
QString sqliteFailureMeaning(int code);

// The store's version number (3040001 for 3.40.1) after checking that it answers a query.
// Throws DatabaseError when it does not.
int engineVersion();

} // namespace platform
