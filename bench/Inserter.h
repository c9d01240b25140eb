/*
 * Callers give values in the table's own column order, since the statement names no columns.
 */
#pragma once

// One prepared INSERT run with positional values, for filling generated working folders.

#include "platform/db/Connection.h"

#include <QStringList>

#include <memory>

class Inserter
{
public:
    // The column count must equal the table's, or the INSERT is rejected.
    Inserter(platform::Connection &c, const QString &table, int columns)
        : m_statement(c.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)")
                                    .arg(table, QStringList(columns, QStringLiteral("?")).join(QLatin1Char(',')))))
    {}

    void row(const QVariantList &values)
    {
        // Parameters are numbered from 1, the list from 0.
        for (qsizetype i = 0; i < values.size(); ++i)
            m_statement->bind(int(i + 1), values[i]);
        m_statement->next();
        m_statement->reset();
    }

private:
    std::unique_ptr<platform::Statement> m_statement;
};
