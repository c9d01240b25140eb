#include "platform/db/Connection.h"

#include "platform/Errors.h"

namespace platform {

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_connection.execute(QStringLiteral("ROLLBACK"));
        } catch (const Error &) {
            // Nothing more can be done from a destructor; the store rolls back on its own.
        }
    }
}

void Transaction::commit()
{
    m_connection.execute(QStringLiteral("COMMIT"));
    m_done = true;
}

QString Connection::quoted(const QString &name) const
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

void Connection::beginStep() { execute(QStringLiteral("SAVEPOINT step")); }

void Connection::endStep(bool keep)
{
    if (!keep)
        execute(QStringLiteral("ROLLBACK TO step"));
    execute(QStringLiteral("RELEASE step"));
}

Savepoint::Savepoint(Connection &connection)
    : m_connection(connection)
{
    m_connection.beginStep();
}

Savepoint::~Savepoint()
{
    if (!m_done) {
        try {
            rollback();
        } catch (const Error &) {
            // Nothing more can be done from a destructor; the store rolls back on its own.
        }
    }
}

void Savepoint::rollback()
{
    m_done = true;
    m_connection.endStep(false);
}

void Savepoint::release()
{
    m_connection.endStep(true);
    m_done = true;
}

DatabaseError readOnlyRefusal(const QString &reason, const QString &sql)
{
    return DatabaseError(QStringLiteral("Запит шаблону може лише читати дані: %1\nSQL: %2").arg(reason.trimmed(), sql));
}

void inOneStep(Connection &connection, const std::function<void()> &work)
{
    Savepoint step(connection);
    try {
        work();
        if (ServerStore *server = connection.server())
            server->sendWrites();
    } catch (...) {
        try {
            step.release();
        } catch (const Error &) {
            // The store has given up the transaction itself; the first error tells why.
        }
        throw;
    }
    step.release();
}

} // namespace platform
