#pragma once

// Where a test's register lives. By default a file in the test's own temporary folder. When
// the run asks for the server (VARNELA_TEST_STORE=postgresql, as CTest's "[postgres]" runs of the
// shared suites do), a fresh schema of the test's own on the PostgreSQL cluster that
// scripts/test.sh starts (VARNELA_TEST_PG): the same tests then run against the server. Each
// schema is dropped, with all in it, when its test ends.

#include "platform/db/PostgresConnection.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace test_store {

inline bool onServer() { return qEnvironmentVariable("VARNELA_TEST_STORE") == QLatin1String("postgresql"); }

// Skips every test of a server run that has no server to run against.
class ServerCheck : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (onServer() && qEnvironmentVariableIsEmpty("VARNELA_TEST_PG"))
            GTEST_SKIP() << "VARNELA_TEST_PG is not set: no PostgreSQL cluster for this run";
    }
};
inline ::testing::Environment *const serverCheck = ::testing::AddGlobalTestEnvironment(new ServerCheck);

// A name for a schema or role of a test's own that no other test's takes, also when the
// process numbers of a long run come round again or an earlier run on the same cluster left
// its names behind: the process's number, to tell whose it is, and 64 random bits.
inline QString uniqueName(const char *prefix)
{
    return QStringLiteral("%1%2_%3")
        .arg(QLatin1String(prefix))
        .arg(getpid())
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

// Drops the schemas a test made on the run's cluster once it has ended, when its fixture, and
// with it every connection and process of its own, is gone; a cluster of the test's own takes
// its schemas with it. A drop that fails leaves a name no other test takes, so it is told and
// not failed.
class SchemaDrops : public ::testing::EmptyTestEventListener
{
public:
    static void made(const QString &server, const QString &schema)
    {
        if (server == qEnvironmentVariable("VARNELA_TEST_PG"))
            s_made << schema;
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (const QString &schema : std::exchange(s_made, {})) {
            try {
                // A session left holding the schema makes the drop give up, not the run hang.
                platform::PostgresConnection(qEnvironmentVariable("VARNELA_TEST_PG"))
                    .execute(QStringLiteral("SET lock_timeout = '30s'; DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
            } catch (const std::exception &e) {
                std::fprintf(stderr, "[ schema %s not dropped: %s ]\n", qPrintable(schema),
                             QString::fromUtf8(e.what()).simplified().toUtf8().constData());
            }
        }
    }

private:
    static inline QStringList s_made;
};
inline ::testing::TestEventListener *const schemaDrops = [] {
    auto *drops = new SchemaDrops;
    ::testing::UnitTest::GetInstance()->listeners().Append(drops);
    return drops;
}();

// A new empty schema of its own on `server`, as a register's location: tests side by side on one
// server never see each other's rows.
inline QString freshSchema(const QString &server)
{
    const QString schema = uniqueName("t");
    platform::PostgresConnection(server).execute(QStringLiteral("CREATE SCHEMA %1").arg(schema));
    SchemaDrops::made(server, schema);
    return server + QStringLiteral("?options=-csearch_path%3D") + schema;
}

// A location for Database or VARNELA_DATABASE: `file` itself, or a fresh schema on the server.
inline QString location(const QString &file)
{
    const QString server = qEnvironmentVariable("VARNELA_TEST_PG");
    if (!onServer() || server.isEmpty())
        return file;
    return freshSchema(server);
}

// Points the data module that is made next at the test's register.
inline QString useFor(const QString &workDir)
{
    const QString where = location(workDir + QStringLiteral("/smeta.sqlite"));
    // A developer's own server named in the shell is never a test's.
    if (onServer())
        qputenv("VARNELA_DATABASE", where.toUtf8());
    else
        qunsetenv("VARNELA_DATABASE");
    return where;
}

// Statements that make the store refuse inserts into a table (where `when` holds, a condition on
// NEW), as a full disk would; dropRefusal() takes them away.
inline QStringList refuseInserts(const QString &table, const QString &when = QStringLiteral("TRUE"))
{
    if (onServer()) {
        return {QStringLiteral("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                               "$f$ BEGIN RAISE EXCEPTION 'диск переповнено'; END $f$"),
                QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 FOR EACH ROW WHEN (%2) "
                               "EXECUTE FUNCTION refuse()")
                    .arg(table, when)};
    }
    return {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN %2 "
                           "BEGIN SELECT RAISE(ABORT, 'диск переповнено'); END")
                .arg(table, when)};
}

inline QString dropRefusal(const QString &table)
{
    return onServer() ? QStringLiteral("DROP TRIGGER refuse ON %1").arg(table) : QStringLiteral("DROP TRIGGER refuse");
}

} // namespace test_store
