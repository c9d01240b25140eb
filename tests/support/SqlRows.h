#pragma once

// What a statement reads, as text a test can compare.

#include "platform/db/Connection.h"

#include <QStringList>

// Each row of the statement as its columns joined by "|", empty columns as "".
inline QStringList sqlRows(platform::Connection &connection, const QString &statement)
{
    auto s = connection.prepare(statement);
    QStringList result;
    while (s->next()) {
        QStringList columns;
        for (int c = 0; c < s->columnCount(); ++c)
            columns << s->value(c, platform::FieldType::Variant).toString();
        result << columns.join(QLatin1Char('|'));
    }
    return result;
}
