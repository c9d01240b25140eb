/*
 * Gives tests a schema of two tables and a database file built from it in a temporary folder.
 * Tests work through db, while scalar reads results back by opening the same path a second time.
 * ID_Parent in Child is the column that ties its rows to a parent.
 */
#pragma once

// A throw-away database with two small linked tables, for the dataset engine's tests.

#include "platform/db/Database.h"
#include "tests/support/TestStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

inline platform::Schema parentChildSchema()
{
    using platform::FieldType;
    platform::Schema schema;
    schema.tables = {
        {QStringLiteral("Parent"),
         {{QStringLiteral("ID_Parent"), FieldType::AutoInc, 0},
          {QStringLiteral("Name"), FieldType::Text, 10},
          {QStringLiteral("Area"), FieldType::Float, 0},
          {QStringLiteral("Day"), FieldType::Date, 0},
          {QStringLiteral("ID_Up"), FieldType::Integer, 0}},
         true,
         {{QStringLiteral("Name")}}},
        {QStringLiteral("Child"),
         {{QStringLiteral("ID_Child"), FieldType::AutoInc, 0},
          {QStringLiteral("ID_Parent"), FieldType::Integer, 0},
          {QStringLiteral("Number"), FieldType::Integer, 0},
          {QStringLiteral("Note"), FieldType::Memo, 0}},
         true,
         {{QStringLiteral("ID_Parent"), QStringLiteral("Number")}}},
    };
    return schema;
}

struct DbFixture
{
    // Order matters: path needs dir and db needs path; at the end db is destroyed before the
    // folder is removed.
    QTemporaryDir dir;
    QString path = test_store::location(dir.filePath(QStringLiteral("test.sqlite")));
    std::unique_ptr<platform::Database> db = std::make_unique<platform::Database>(path, parentChildSchema());

    // Runs SQL straight on the file, as another program would see it.
    QVariant scalar(const QString &sql)
    {
        platform::Database other(path, parentChildSchema());
        auto statement = other.connection().prepare(sql);
        // Reads the first row alone; no row gives an invalid QVariant.
        return statement->next() ? statement->value(0, platform::FieldType::Variant) : QVariant();
    }
};
