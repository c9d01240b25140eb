// varnela-cli migrate: a folder's register onto the run's PostgreSQL server and back into a file,
// compared row by row. Skips without the server (VARNELA_TEST_PG).

#include "data/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/PostgresConnection.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/CliRun.h"
#include "tests/support/SqlRows.h"
#include "tests/support/TestStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Sorted by the first column, so two registers holding the same rows give equal lists whatever
// order the rows were stored in.
QStringList tableRows(platform::Database &db, const platform::TableDef &table)
{
    return sqlRows(db.connection(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table.name));
}

TEST(RegisterMigration, AFoldersRegisterGoesToTheServerAndBackWhole)
{
    const QString server = qEnvironmentVariable("VARNELA_TEST_PG");
    // GTEST_SKIP returns from the test, so freshSchema never gets an empty address.
    if (server.isEmpty())
        GTEST_SKIP() << "VARNELA_TEST_PG is not set: no PostgreSQL cluster for this run";
    const QString onServer = test_store::freshSchema(server);
    // Takes what follows the last encoded equals sign: an address ending in "search_path%3Dabc"
    // gives "abc".
    const QString schema = onServer.section(QStringLiteral("%3D"), -1);
    // The demo register has to land in the folder, not in a database that the environment names.
    qunsetenv("VARNELA_DATABASE");

    QTemporaryDir folder;
    ASSERT_EQ(cli(folder.path(), {QStringLiteral("demo")}).code, 0);
    const QString file = folder.filePath(QStringLiteral("smeta.sqlite"));
    {
        // More rows than one statement takes: whole batches and the rest.
        platform::Database local(file, varnelaSchema());
        // The recursion stops at i = 450, so this adds 450 rows under one ID_CostLnk, with A
        // running from 0.5 to 225. Halves are exact in binary, so they can be compared after the
        // trip. The block ends before migrate runs, which closes this connection to the file.
        local.connection().execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 450) "
            "INSERT INTO CostValue (ID_CostLnk, ID_TypeValue, Name, A) SELECT 1, 0, 'р' || i, i * 0.5 FROM n"));
    }
    const CliRun there = cli(
        folder.path(), {QStringLiteral("migrate"), QStringLiteral("--from"), file, QStringLiteral("--to"), onServer});
    ASSERT_EQ(there.code, 0) << there.err.toStdString();
    // The line breaks on both sides tie the match to the line of Cost itself; CostValue would not
    // fit. The spaces may be any number, as the columns are padded.
    EXPECT_TRUE(there.out.contains(QRegularExpression(QStringLiteral("\\nCost +3 +3\\n")))) << there.out.toStdString();
    EXPECT_FALSE(there.out.contains(schema)) << "the settings of the address are not shown";

    // A register that holds rows is never copied into.
    const CliRun again = cli(
        folder.path(), {QStringLiteral("migrate"), QStringLiteral("--from"), file, QStringLiteral("--to"), onServer});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("уже містить дані"))) << again.err.toStdString();

    const QString back = folder.filePath(QStringLiteral("back.sqlite"));
    ASSERT_EQ(cli(folder.path(),
                  {QStringLiteral("migrate"), QStringLiteral("--from"), onServer, QStringLiteral("--to"), back})
                  .code,
              0);
    // All three registers are opened only after both copies are done.
    platform::Database original(file, varnelaSchema());
    platform::Database copied(back, varnelaSchema());
    platform::Database remote(onServer, varnelaSchema());
    for (const platform::TableDef &t : original.schema().tables) {
        // Values are compared file to file, after both trips, so one lost in either direction
        // shows here. The server's own rows are only counted.
        EXPECT_EQ(tableRows(copied, t), tableRows(original, t)) << t.name.toStdString();
        EXPECT_EQ(tableRows(remote, t).size(), tableRows(original, t).size()) << t.name.toStdString();
    }

    // The server's own keys go on past the copied ones.
    platform::Connection &c = remote.connection();
    // No ID_Cost is given, so the server picks it. A key sequence left behind the copied rows
    // would hand out a number at or below theirs, and the insert would fail or the new row would
    // not hold the maximum.
    c.execute(QStringLiteral("INSERT INTO Cost (Cost_Number) VALUES ('новий')"));
    EXPECT_EQ(sqlRows(c, QStringLiteral("SELECT ID_Cost FROM Cost WHERE Cost_Number = 'новий'")),
              sqlRows(c, QStringLiteral("SELECT Max(ID_Cost) FROM Cost")));
    // The 3 copied rows and the new one.
    EXPECT_EQ(sqlRows(c, QStringLiteral("SELECT Count(*) FROM Cost")), QStringList{QStringLiteral("4")});
}

// A file is only read: an older register, not in the log's mode, is copied whole and stays
// byte for byte as it was, with nothing made beside it.
TEST(RegisterMigration, ASourceFileIsReadAsItLies)
{
    qunsetenv("VARNELA_DATABASE");
    QTemporaryDir folder;
    ASSERT_EQ(cli(folder.path(), {QStringLiteral("demo")}).code, 0);
    const QString file = folder.filePath(QStringLiteral("smeta.sqlite"));
    const QString source = folder.filePath(QStringLiteral("old.sqlite"));
    QStringList rows;
    {
        platform::Database demo(file, varnelaSchema());
        for (const platform::TableDef &t : demo.schema().tables) {
            // ChangeLog is left out on both sides, because the source loses that table before it
            // is migrated.
            if (t.name != QLatin1String("ChangeLog"))
                rows << tableRows(demo, t);
        }
    }
    // Only the main file is copied. The block above has closed its connection by now, and SQLite
    // moves a write-ahead log into the main file when the last connection closes.
    ASSERT_TRUE(QFile::copy(file, source));
    {
        // As the version before the change history left its file.
        platform::SqliteConnection c(source);
        // In SQLite, DROP TABLE removes only the triggers attached to that table, so these are
        // dropped by name.
        for (const char *trigger : {"Cost_history_insert", "Cost_history_update", "Cost_history_delete"})
            c.execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(QLatin1String(trigger)));
        c.execute(QStringLiteral("DROP TABLE ChangeLog"));
        c.setSchemaVersion(3);
        // Write-ahead mode is recorded in the database file and came along with the copy; this
        // turns it off for later openings too.
        c.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    // The bytes are taken once the connection above is closed, so its own last writes are not
    // mistaken for a change by migrate.
    QFile read(source);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray before = read.readAll();
    read.close();

    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    const CliRun run =
        cli(folder.path(), {QStringLiteral("migrate"), QStringLiteral("--from"), source, QStringLiteral("--to"), copy});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a failure prints the message and not two whole databases.
    EXPECT_TRUE(read.readAll() == before) << "the source changed";
    // The side files SQLite puts next to a database: the first two in write-ahead mode, the last
    // for a rollback journal.
    for (const char *beside : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(source + QLatin1String(beside))) << beside;
    platform::Database copied(copy, varnelaSchema());
    QStringList copiedRows;
    for (const platform::TableDef &t : copied.schema().tables) {
        if (t.name != QLatin1String("ChangeLog"))
            copiedRows << tableRows(copied, t);
    }
    // Both lists were filled table by table in the schema's order, so one comparison covers them
    // all.
    EXPECT_EQ(copiedRows, rows);
    // The source was stamped 3, while the copy, once opened through Database, stands at the
    // program's own version.
    EXPECT_EQ(copied.connection().schemaVersion(), varnelaSchema().version);
}

// The run's server (a URL whose host is the socket's folder) and schema as keywords, with a
// password the trusting test server never asks for.
QString keywordsWithPassword(const QString &server, const QString &schema)
{
    // For "u@%2Frun%2Fpg/test" after the scheme, user is "u", host "/run/pg" and dbname "test".
    const QString user = server.section(QStringLiteral("://"), 1).section(QLatin1Char('@'), 0, 0);
    const QString place = server.section(QLatin1Char('@'), 1);
    // Decoded only after the split: the folder's slashes are still "%2F" then, so the first plain
    // slash is the one before the database name.
    const QString host = QUrl::fromPercentEncoding(place.section(QLatin1Char('/'), 0, 0).toUtf8());
    const QString dbname = place.section(QLatin1Char('/'), 1);
    // In a keyword string a value with a space needs quotes, and a quote inside it needs a
    // backslash. The four values go in with one arg call, so a percent sign in one of them is not
    // taken for a placeholder.
    return QStringLiteral("host='%1' dbname=%2 user=%3 options='-csearch_path=%4' password='s3cr et\\'x'")
        .arg(host, dbname, user, schema);
}

// What migrate and the opening of a newer register say names the server, never the password.
TEST(RegisterMigration, NoMessageShowsThePasswordOfTheAddress)
{
    const QString server = qEnvironmentVariable("VARNELA_TEST_PG");
    if (server.isEmpty())
        GTEST_SKIP() << "VARNELA_TEST_PG is not set: no PostgreSQL cluster for this run";
    const QString onServer = test_store::freshSchema(server);
    // Same server and schema as onServer, written in the other form.
    const QString address = keywordsWithPassword(server, onServer.section(QStringLiteral("%3D"), -1));
    qunsetenv("VARNELA_DATABASE");
    QTemporaryDir folder;
    ASSERT_EQ(cli(folder.path(), {QStringLiteral("demo")}).code, 0);
    const QString file = folder.filePath(QStringLiteral("smeta.sqlite"));

    const QStringList migrate{QStringLiteral("migrate"), QStringLiteral("--from"), file, QStringLiteral("--to"),
                              address};
    const CliRun there = cli(folder.path(), migrate);
    ASSERT_EQ(there.code, 0) << there.err.toStdString();
    EXPECT_TRUE(there.out.contains(QStringLiteral("Реєстр скопійовано в host="))) << there.out.toStdString();
    // Exactly one warning about the password per run, not one for each connection.
    EXPECT_EQ(there.err.count(QStringLiteral("містить пароль")), 1) << there.err.toStdString();
    // The same command again meets a filled register, which brings out the refusal message.
    const CliRun again = cli(folder.path(), migrate);
    EXPECT_TRUE(again.err.contains(QStringLiteral("уже містить дані"))) << again.err.toStdString();

    // Goes through the address without the password. The temporary connection closes at the end of
    // the statement, and the next run finds a schema version above its own.
    platform::PostgresConnection(onServer).execute(QStringLiteral("UPDATE schema_version SET version = 99"));
    const CliRun newer = cli(folder.path(), {QStringLiteral("--database"), address, QStringLiteral("check")});
    EXPECT_EQ(newer.code, 1);
    EXPECT_TRUE(newer.err.contains(QStringLiteral("новішою версією програми"))) << newer.err.toStdString();
    EXPECT_EQ(newer.err.count(QStringLiteral("містить пароль")), 1) << newer.err.toStdString();

    // Both streams of the three runs are searched for the start of the password, a piece without
    // space or quote, so it would be found however the rest were escaped.
    for (const CliRun &run : {there, again, newer})
        EXPECT_FALSE((run.out + run.err).contains(QLatin1String("s3cr"))) << (run.out + run.err).toStdString();
}

} // namespace
