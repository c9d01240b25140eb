// varnela-cli migrate: a folder's register onto the run's PostgreSQL server and back into a file,
// compared row by row. Skips without the server (VARNELA_TEST_PG).

#include "data/Schema.h"
#include "platform/db/Database.h"
#include "tests/support/CliRun.h"
#include "tests/support/SqlRows.h"
#include "tests/support/TestStore.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>


namespace {

// Sorting by the first column makes two lists comparable with ==, whatever order each database
// returns its rows in.
QStringList tableRows(platform::Database &db, const platform::TableDef &table)
{
    return sqlRows(db.connection(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table.name));
}

TEST(RegisterMigration, AFoldersRegisterGoesToTheServerAndBackWhole)
{
    const QString server = qEnvironmentVariable("VARNELA_TEST_PG");
    // GTEST_SKIP returns from the test, so without a server no folder is made and no command runs.
    if (server.isEmpty())
        GTEST_SKIP() << "VARNELA_TEST_PG is not set: no PostgreSQL cluster for this run";
    const QString onServer = test_store::freshSchema(server);
    // The part after the last "%3D", the percent-encoded "=", is kept: an address ending in
    // "%3Dabc" gives "abc". The output of the copy is searched for it below.
    const QString schema = onServer.section(QStringLiteral("%3D"), -1);
    qunsetenv("VARNELA_DATABASE");

    QTemporaryDir folder;
    ASSERT_EQ(cli(folder.path(), {QStringLiteral("demo")}).code, 0);
    const QString file = folder.filePath(QStringLiteral("smeta.sqlite"));
    {
        // More rows than one statement takes: whole batches and the rest.
        platform::Database local(file, varnelaSchema());
        // Counts i from 1 to 450, so 450 rows go in, with A from 0.5 to 225 and a Cyrillic letter
        // in each name. The enclosing block closes this database before the command opens the same
        // file.
        local.connection().execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 450) "
                           "INSERT INTO CostValue (ID_CostLnk, ID_TypeValue, Name, A) SELECT 1, 0, 'р' || i, i * 0.5 FROM n"));
    }
    const CliRun there = cli(folder.path(), {QStringLiteral("migrate"), QStringLiteral("--from"), file,
                                             QStringLiteral("--to"), onServer});
    ASSERT_EQ(there.code, 0) << there.err.toStdString();
    // " +" takes one or more spaces, so column widths do not matter, and the newlines on both
    // sides keep a longer table name such as CostLnk from matching.
    EXPECT_TRUE(there.out.contains(QRegularExpression(QStringLiteral("\\nCost +3 +3\\n")))) << there.out.toStdString();
    EXPECT_FALSE(there.out.contains(schema)) << "the settings of the address are not shown";

    // A register that holds rows is never copied into.
    const CliRun again = cli(folder.path(), {QStringLiteral("migrate"), QStringLiteral("--from"), file,
                                             QStringLiteral("--to"), onServer});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("уже містить дані"))) << again.err.toStdString();

    // A new file is the target of the way back, so the original stays as it was for the
    // comparison.
    const QString back = folder.filePath(QStringLiteral("back.sqlite"));
    ASSERT_EQ(cli(folder.path(), {QStringLiteral("migrate"), QStringLiteral("--from"), onServer, QStringLiteral("--to"),
                                  back})
                  .code,
              0);
    platform::Database original(file, varnelaSchema());
    platform::Database copied(back, varnelaSchema());
    platform::Database remote(onServer, varnelaSchema());
    for (const platform::TableDef &t : original.schema().tables) {
        // Values are compared between the two files, after the trip through the server; the server
        // itself is held only to the same number of rows.
        EXPECT_EQ(tableRows(copied, t), tableRows(original, t)) << t.name.toStdString();
        EXPECT_EQ(tableRows(remote, t).size(), tableRows(original, t).size()) << t.name.toStdString();
    }

    // The server's own keys go on past the copied ones.
    platform::Connection &c = remote.connection();
    // Three copied rows already hold keys. A key counter still at its start would collide with one
    // of them or give a key that is not the largest; with the new row the count is 3 + 1 = 4.
    c.execute(QStringLiteral("INSERT INTO Cost (Cost_Number) VALUES ('новий')"));
    EXPECT_EQ(sqlRows(c, QStringLiteral("SELECT ID_Cost FROM Cost WHERE Cost_Number = 'новий'")),
              sqlRows(c, QStringLiteral("SELECT Max(ID_Cost) FROM Cost")));
    EXPECT_EQ(sqlRows(c, QStringLiteral("SELECT Count(*) FROM Cost")), QStringList{QStringLiteral("4")});
}

} // namespace
