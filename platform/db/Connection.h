#pragma once

// The one narrow door to the store. Datasets, the schema and the free query speak only
// through it, whether the working folder's file stands behind it or a database server, which
// offers a part of its own besides (ServerStore).

#include "platform/db/FieldType.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class DatabaseError;
struct ChangeMark;
struct RowHistory;

// A prepared statement. Parameters are named (":idServiceList") or positional ("?").
class Statement
{
public:
    virtual ~Statement() = default;

    virtual QString sql() const = 0;
    // Names without the colon, in order of first appearance.
    virtual QStringList parameterNames() const = 0;
    virtual void bind(const QString &name, const QVariant &value) = 0;
    virtual void bind(int position, const QVariant &value) = 0; // 1-based
    // Runs the statement or steps to its next row; false when no row is left.
    virtual bool next() = 0;
    // Rewinds so that the statement can run again with new parameters.
    virtual void reset() = 0;
    // Runs a write whose answer nobody reads. Inside a step a server may take it with the next
    // exchange: its error then comes from there, and undoes the step it was written in.
    virtual void runWrite()
    {
        next();
        reset();
    }

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The current row's value, read as the given type; an empty column gives a null QVariant.
    virtual QVariant value(int column, FieldType type) const = 0;
};

class ServerStore;

class Connection
{
public:
    virtual ~Connection() = default;

    // Throws DatabaseError naming the statement when the store refuses it.
    virtual std::unique_ptr<Statement> prepare(const QString &sql) = 0;
    // A statement whose text the program did not write (a report template's query), made so
    // that it can only read: one that would change the store or the session is refused with
    // readOnlyRefusal, before it runs or by the store as it runs; nothing it did stays.
    virtual std::unique_ptr<Statement> prepareReadOnly(const QString &sql) = 0;
    virtual void execute(const QString &sql) = 0;
    virtual qint64 lastInsertId() const = 0;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    virtual int rowsAffected() const = 0;
    virtual QStringList tableNames() = 0;
    virtual int schemaVersion() = 0;
    virtual void setSchemaVersion(int version) = 0;
    // Everything committed is on disk and in the main file.
    virtual void flush() = 0;

    // Opens a transaction that holds the right to write from its start.
    virtual void beginTransaction() = 0;

    // How the store declares a column of a new table, the key's clause included.
    virtual QString columnDeclaration(const FieldDef &field, bool isKey, bool storeAssignedKey) const = 0;
    // The highest key the store has given a table whose keys it assigns, and setting it after
    // rows came with their own keys (a copy of a register); 0 when none was given.
    virtual qint64 storeKeyCounter(const QString &table, const QString &keyField) = 0;
    virtual void setStoreKeyCounter(const QString &table, const QString &keyField, qint64 highest) = 0;
    // The store and its version for the run log: "SQLite 3.40.1", "PostgreSQL 15.18".
    virtual QString engineName() const = 0;
    // The triggers that keep a history (see RowHistory.h), made anew as it now stands; run after
    // its tables exist.
    virtual QStringList historyStatements(const RowHistory &history) const = 0;
    // The action and details that the history triggers write for the rows the program inserts
    // next into a watched table ("copied", "з 12/2026"), in place of their own "created"; empty
    // ones give it back. A server forgets them when the transaction ends.
    virtual void noteHistory(const QString &action, const QString &details) = 0;
    // The triggers that keep a change mark (see ChangeMark.h), made anew as it now stands; run
    // after its tables exist. Before an upgrade rebuilds tables, what of them would stand in its
    // way is taken away.
    virtual QStringList changeMarkStatements(const ChangeMark &mark) const = 0;
    virtual QStringList changeMarkRemovals(const ChangeMark &mark) const = 0;
    // A nested step (see Savepoint); a store that allows steps only inside a transaction
    // opens one for the outermost step and closes it with that step.
    virtual void beginStep();
    virtual void endStep(bool keep);

    // A table's or field's name as the statements given here write it, whichever the store:
    // in double quotes, a quote inside doubled.
    QString quoted(const QString &name) const;

    // What the store offers besides when it is a server that several users share; null for the
    // working folder's file, whose transaction holds the whole store and which needs none of it.
    virtual ServerStore *server() const { return nullptr; }
};

// A database server's part of the door: its users work side by side, each statement is an
// exchange over the network, and it keeps names in small letters.
class ServerStore
{
public:
    virtual ~ServerStore() = default;

    // The program's own spelling of its tables' and fields' names, so that columns do not come
    // back named in small letters.
    virtual void knowNames(const QStringList &names) = 0;
    // Makes what the columns' declarations name (a collation) before the tables are created.
    virtual void prepareForTables() = 0;
    // Inside a transaction: holds off every other user's creating or upgrading of the schema
    // until it ends, so that one does it and the others then find it done.
    virtual void lockSchema() = 0;
    // Whether this user's rights allow making the program's tables and changing those of
    // `tables` that are there; a user who only works in them may not.
    virtual bool mayChangeSchema(const QStringList &tables) = 0;
    // What else a new table whose keys the store assigns needs, after its CREATE TABLE.
    virtual QStringList storeKeyStatements(const TableDef &table) const = 0;
    // A column of an index, as the server must list it to read the rows in the program's order.
    virtual QString indexedColumn(const QString &quotedName) const = 0;
    // Appended to a SELECT of one row: holds the row against other users until the transaction
    // ends.
    virtual QString rowLockClause() const = 0;
    // Keeps other users from writing the table until the transaction ends; reading goes on.
    virtual void lockTable(const QString &table) = 0;
    // A key for a new row of a table whose keys the store assigns, taken before the row is
    // written, so that the row needs no answer to be written.
    virtual QVariant reserveKey(const QString &table, const QString &keyField) = 0;
    // Sends the writes that wait for the next exchange (see Statement::runWrite), so that their
    // errors come now.
    virtual void sendWrites() = 0;
    // Runs bound statements together, so that each one's next() then only reads the rows it got:
    // the server answers them all in one exchange. What they got holds only until the store is
    // asked anything else; a statement read later runs anew.
    virtual void runTogether(const std::vector<Statement *> &statements) = 0;
};

// Commits on commit(); rolls back when it goes out of scope without it.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

// A step inside whatever transaction is open (or a transaction of its own): released on
// release(), undone when it goes out of scope without it. Steps nest.
class Savepoint
{
public:
    explicit Savepoint(Connection &connection);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;
    void release();
    void rollback();

private:
    Connection &m_connection;
    bool m_done = false;
};

// The refusal of a statement made by prepareReadOnly that would write; `reason` is the store's.
DatabaseError readOnlyRefusal(const QString &reason, const QString &sql);

// Runs `work` as one step that keeps what it wrote, also when it fails part way: one commit for
// many writes instead of one each, and after an error what was written before it is committed
// all the same, as it would have been write by write. The error passes on.
void inOneStep(Connection &connection, const std::function<void()> &work);

} // namespace platform
