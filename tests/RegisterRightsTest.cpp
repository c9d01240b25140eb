// Least rights on a server register, set up as docs/office.md tells: an owner role that alone
// creates and upgrades the schema (through varnela-cli upgrade), estimators with only the rights
// to work in the tables, readers with SELECT alone. Real varnela-cli and store_client processes
// and the data module, each logged in as its role, on the PostgreSQL server of the run. Roles
// belong to the whole cluster: each test makes its own and drops them. Skips without the server
// (VARNELA_TEST_PG).

#include "data/Data4.h"
#include "data/Schema.h"
#include "estimates/CostSearch.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/PostgresConnection.h"
#include "tests/support/CliRun.h"
#include "tests/support/SqlRows.h"
#include "tests/support/TestStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

class RegisterRights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString server = qEnvironmentVariable("VARNELA_TEST_PG");
        if (server.isEmpty())
            GTEST_SKIP() << "VARNELA_TEST_PG is not set: no PostgreSQL cluster for this run";
        m_prefix = test_store::uniqueName("r");
        m_server = std::make_unique<platform::PostgresConnection>(server);
        m_url = server;
        // The guide's roles and grants, on a schema of the test's own in place of the office's
        // database: the administrator's login acts as the owner, estimators and readers are
        // members of their groups.
        admin(QStringLiteral("CREATE ROLE $owner NOLOGIN; CREATE ROLE $admin LOGIN IN ROLE $owner; "
                             "ALTER ROLE $admin SET role = '$owner'; "
                             "CREATE ROLE $users NOLOGIN; CREATE ROLE $olena LOGIN IN ROLE $users; "
                             "CREATE ROLE $readers NOLOGIN; CREATE ROLE $anna LOGIN IN ROLE $readers; "
                             "CREATE SCHEMA $owner AUTHORIZATION $owner; "
                             "GRANT USAGE ON SCHEMA $owner TO $users, $readers; "
                             "ALTER DEFAULT PRIVILEGES FOR ROLE $owner IN SCHEMA $owner "
                             "GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO $users; "
                             "ALTER DEFAULT PRIVILEGES FOR ROLE $owner IN SCHEMA $owner "
                             "GRANT USAGE ON SEQUENCES TO $users; "
                             "ALTER DEFAULT PRIVILEGES FOR ROLE $owner IN SCHEMA $owner "
                             "GRANT SELECT ON TABLES TO $readers"));
        m_made = true;
        QFile::copy(QStringLiteral(VARNELA_RESOURCE_DIR "/Смета.fr3"), m_folder.filePath(QStringLiteral("Смета.fr3")));
    }

    void TearDown() override
    {
        if (m_made)
            admin(QStringLiteral(
                "DROP SCHEMA $owner CASCADE; DROP OWNED BY $owner, $admin, $users, $olena, $readers, $anna; "
                "DROP ROLE $admin, $olena, $anna, $users, $readers, $owner"));
    }

    QString named(QString text) const
    {
        for (const char *role : {"owner", "admin", "users", "olena", "readers", "anna"})
            text.replace(QLatin1Char('$') + QLatin1String(role), m_prefix + QLatin1Char('_') + QLatin1String(role));
        return text;
    }
    void admin(const QString &sql) { m_server->execute(named(sql)); }
    QStringList rows(const QString &sql) { return sqlRows(*m_server, named(sql)); }

    // The register as a role sees it.
    QString as(const char *role) const
    {
        return named(m_url + QStringLiteral("?options=-csearch_path%3D$owner&user=$") + QLatin1String(role));
    }
    CliRun cliAs(const char *role, const QStringList &args)
    {
        return cli(m_folder.path(), QStringList{QStringLiteral("--database"), as(role)} + args);
    }
    // One estimator's copy of the program, without windows.
    CliRun clientAs(const char *role, const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNELA_DATABASE"), as(role));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VARNELA_STORE_CLIENT), args);
        p.waitForFinished(300000);
        return {p.exitCode(), programText(p.readAllStandardOutput()), programText(p.readAllStandardError())};
    }

    void ownerCreates()
    {
        const CliRun made = cliAs("admin", {QStringLiteral("upgrade")});
        ASSERT_EQ(made.code, 0) << made.err.toStdString();
        // The address as written, percent signs and all (a socket's folder is "%2F…").
        EXPECT_EQ(made.out.trimmed(),
                  QStringLiteral("Реєстр \"") + platform::storeDisplayName(as("admin"))
                      + QStringLiteral("\" створено: версія схеми ") + QString::number(varnelaSchema().version));
    }

    // What the schema holds, with each object's number: a change made anew shows.
    QStringList schemaObjects()
    {
        return rows(QStringLiteral("SELECT relname || ' ' || oid || ' ' || relowner::regrole FROM pg_class WHERE "
                                   "relnamespace = '$owner'::regnamespace UNION ALL SELECT 'version ' || version "
                                   "FROM $owner.schema_version ORDER BY 1"));
    }

    QTemporaryDir m_folder;
    QString m_prefix;
    QString m_url;
    bool m_made = false;
    std::unique_ptr<platform::PostgresConnection> m_server;
};

TEST_F(RegisterRights, AnEstimatorWithTheGuidesGrantsDoesTheWorkButCannotDropOrResetAnything)
{
    ownerCreates();
    ASSERT_EQ(clientAs("olena", {QStringLiteral("demo")}).code, 0);
    const CliRun work = clientAs("olena", {QStringLiteral("work"), QStringLiteral("1")});
    ASSERT_EQ(work.code, 0) << work.err.toStdString();
    const QStringList made = work.out.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' ')); // estimate ID NUMBER
    ASSERT_EQ(made.value(0), QStringLiteral("estimate"));
    const CliRun copy = cliAs("olena", {QStringLiteral("copy"), QStringLiteral("--estimate"), made.value(2)});
    ASSERT_EQ(copy.code, 0) << copy.err.toStdString();
    const QString copyId =
        rows(QStringLiteral("SELECT ID_Cost FROM $owner.Cost WHERE Cost_Number = '%1'").arg(copy.out.trimmed()))
            .value(0);
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM $owner.CostValue v JOIN $owner.CostLnk l USING (ID_CostLnk) "
                                  "WHERE l.ID_Cost = %1")
                       .arg(copyId)),
              rows(QStringLiteral("SELECT Count(*) FROM $owner.CostValue v JOIN $owner.CostLnk l USING (ID_CostLnk) "
                                  "WHERE l.ID_Cost = %1")
                       .arg(made.value(1))));
    const CliRun deleted = clientAs("olena", {QStringLiteral("delete"), made.value(1), copyId});
    ASSERT_EQ(deleted.code, 0) << deleted.err.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM $owner.Cost")), QStringList{QStringLiteral("3")});

    platform::PostgresConnection olena(as("olena"));
    for (const char *harm : {"DROP TABLE Cost", "ALTER TABLE Cost DROP COLUMN Area", "TRUNCATE Cost",
                             "SELECT setval('cost_id_cost_seq', 1)", "CREATE TABLE mine (a integer)"}) {
        EXPECT_THROW(olena.execute(QString::fromLatin1(harm)), platform::DatabaseError) << harm;
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM $owner.Cost")), QStringList{QStringLiteral("3")});
}

// A new register or an older one is the administrator's to make: the estimator is told so and
// nothing in the schema changes. The administrator's upgrade says what it did, and the
// estimator works in the tables it made anew.
TEST_F(RegisterRights, AnEstimatorFacingANewOrOlderRegisterIsSentToTheAdministrator)
{
    const CliRun none = cliAs("olena", {QStringLiteral("check")});
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("ще не створено"))) << none.err.toStdString();
    EXPECT_TRUE(none.err.contains(QStringLiteral("varnela-cli --database \""))) << none.err.toStdString();
    EXPECT_TRUE(none.err.contains(QStringLiteral("\" upgrade"))) << none.err.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM pg_class WHERE relnamespace = '$owner'::regnamespace")),
              QStringList{QStringLiteral("0")});

    ownerCreates();
    ASSERT_EQ(clientAs("olena", {QStringLiteral("demo")}).code, 0);
    const int older = varnelaSchema().version - 1;
    admin(QStringLiteral("UPDATE $owner.schema_version SET version = %1").arg(older));
    const QStringList before = schemaObjects();
    const CliRun old = cliAs("olena", {QStringLiteral("check")});
    EXPECT_EQ(old.code, 1);
    EXPECT_TRUE(old.err.contains(QStringLiteral("потрібно оновити (версія схеми %1, ця програма працює з версією %2)")
                                     .arg(older)
                                     .arg(varnelaSchema().version)))
        << old.err.toStdString();
    EXPECT_TRUE(old.err.contains(QStringLiteral("\" upgrade"))) << old.err.toStdString();
    EXPECT_EQ(schemaObjects(), before);

    const CliRun upgraded = cliAs("admin", {QStringLiteral("upgrade")});
    ASSERT_EQ(upgraded.code, 0) << upgraded.err.toStdString();
    EXPECT_TRUE(upgraded.out.contains(
        QStringLiteral("оновлено з версії схеми %1 до %2").arg(older).arg(varnelaSchema().version)))
        << upgraded.out.toStdString();
    const CliRun again = cliAs("admin", {QStringLiteral("upgrade")});
    EXPECT_TRUE(again.out.contains(QStringLiteral("уже має поточну версію схеми"))) << again.out.toStdString();
    const CliRun work = clientAs("olena", {QStringLiteral("work"), QStringLiteral("1")});
    EXPECT_EQ(work.code, 0) << work.err.toStdString();
}

TEST_F(RegisterRights, AReaderOpensSearchesAndPrintsAndIsToldWhyItCannotWrite)
{
    ownerCreates();
    ASSERT_EQ(clientAs("olena", {QStringLiteral("demo")}).code, 0);
    const QStringList print{QStringLiteral("print"), QStringLiteral("--estimate"), QStringLiteral("1/2026"),
                            QStringLiteral("--pdf"), m_folder.filePath(QStringLiteral("1.pdf"))};
    ASSERT_EQ(cliAs("olena", print).code, 0); // the template writes the sums it finds

    const CliRun check = cliAs("anna", {QStringLiteral("check")});
    EXPECT_EQ(check.code, 0) << check.err.toStdString();
    const CliRun printed = cliAs("anna", print);
    EXPECT_EQ(printed.code, 0) << printed.err.toStdString();
    const QString onlyRead = QStringLiteral("Ви можете лише переглядати цей реєстр");
    const CliRun calc = cliAs("anna", {QStringLiteral("calc"), QStringLiteral("--estimate"), QStringLiteral("1/2026")});
    EXPECT_EQ(calc.code, 1);
    EXPECT_TRUE(calc.err.contains(onlyRead)) << calc.err.toStdString();

    qputenv("VARNELA_DATABASE", as("anna").toUtf8());
    TDM4 dm(m_folder.path());
    dm.openDatasets({});
    CostSearch search(dm);
    search.find(CostSearch::By::Customer, QStringLiteral("Коваль"));
    EXPECT_EQ(search.QbSelect.recordCount(), 1);
    dm.TbCost.first();
    dm.TbCost.edit();
    dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Не моє"));
    try {
        dm.TbCost.post();
        FAIL() << "a reader's change was written";
    } catch (const platform::DatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith(onlyRead)) << e.message().toStdString();
    }
    dm.TbCost.cancel();
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM $owner.Cost WHERE Cust_Name = 'Не моє'")),
              QStringList{QStringLiteral("0")});
    qunsetenv("VARNELA_DATABASE");
}

} // namespace
