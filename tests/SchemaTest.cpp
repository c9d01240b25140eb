/*
 * Checks that a Database creates its SQLite file, upgrades an older one and refuses one it cannot
 * use. The file at f.path is what the steps share: one Database is closed before another with a
 * different Schema opens the same path. The version stored in the file, set against the one in the
 * Schema, separates an upgrade from a refusal.
 */
#include "platform/Errors.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Schema, CreatesTheFileAndUpgradesOldOnes)
{
    DbFixture f;
    f.db->connection();
    EXPECT_EQ(f.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 1);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'")).toInt(), 2);
    f.db->connection().execute(QStringLiteral("INSERT INTO Parent (Name) VALUES ('kept')"));
    f.db->close();

    // Version 2 adds a column; the row typed under version 1 survives the upgrade.
    Schema next = parentChildSchema();
    next.version = 2;
    // The new column is stated twice, here and in the ALTER TABLE step that takes an existing file
    // from version 1 to 2; the two must agree.
    next.tables[0].fields << FieldDef{QStringLiteral("Extra"), FieldType::Integer, 0};
    next.upgrades << [](Connection &c) { c.execute(QStringLiteral("ALTER TABLE Parent ADD COLUMN Extra INTEGER")); };
    Database upgraded(f.path, next);
    auto statement = upgraded.connection().prepare(QStringLiteral("SELECT Name, Extra FROM Parent"));
    ASSERT_TRUE(statement->next());
    EXPECT_EQ(statement->value(0, FieldType::Text).toString(), QStringLiteral("kept"));
    EXPECT_EQ(upgraded.connection().schemaVersion(), 2);
    // The statement still stands on its row, so it is released before its connection closes.
    statement.reset();
    upgraded.close();

    // An older program refuses a newer file instead of writing into it.
    try {
        Database old(f.path, parentChildSchema());
        old.connection();
        ADD_FAILURE() << "opened a newer file";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(f.path)) << e.what();
    }
}

TEST(Schema, RefusesAFileThatIsNoDatabase)
{
    DbFixture f;
    QFile junk(f.path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file must hold bytes: SQLite takes an empty file for a new database and would not refuse
    // it.
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    EXPECT_THROW(f.db->connection(), DatabaseError);
    EXPECT_FALSE(f.db->isOpen());
    QFile check(f.path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray(8192, 'x')); // left as it was
}

TEST(Schema, FindsTablesByAnySpelling)
{
    DbFixture f;
    for (const char *name : {"Parent", "parent.DB", "PARENT.db", " Parent.Db"})
        EXPECT_NE(f.db->table(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(f.db->table(QStringLiteral("Parent.dbx")), nullptr);
    EXPECT_EQ(f.db->table(QStringLiteral("Nothing")), nullptr);
}
