#pragma once

// The one narrow door to the store. Datasets, the schema and the free query speak only
// through it, so that a server database could later stand behind it instead of a file.

#include "platform/db/FieldType.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace platform {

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

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The current row's value, read as the given type; an empty column gives a null QVariant.
    virtual QVariant value(int column, FieldType type) const = 0;
};

class Connection
{
public:
    virtual ~Connection() = default;

    // Throws DatabaseError naming the statement when the store refuses it.
    virtual std::unique_ptr<Statement> prepare(const QString &sql) = 0;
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
    // A nested step (see Savepoint); a store that allows steps only inside a transaction
    // opens one for the outermost step and closes it with that step.
    virtual void beginStep();
    virtual void endStep(bool keep);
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

} // namespace platform
