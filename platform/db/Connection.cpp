#include "platform/db/Connection.h"

#include "platform/Errors.h"

namespace platform {

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    m_connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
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

Savepoint::Savepoint(Connection &connection)
    : m_connection(connection)
{
    m_connection.execute(QStringLiteral("SAVEPOINT step"));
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
    m_connection.execute(QStringLiteral("ROLLBACK TO step"));
    m_connection.execute(QStringLiteral("RELEASE step"));
}

void Savepoint::release()
{
    m_connection.execute(QStringLiteral("RELEASE step"));
    m_done = true;
}

} // namespace platform
