// Eight estimators starting the program at once on a register the server has not got yet, or
// on one an older program made: real varnela-cli processes on the PostgreSQL server of the run.
// One creates or upgrades the schema, the others wait and go on. Skips without the server
// (VARNELA_TEST_PG).

#include "data/Schema.h"
#include "platform/db/PostgresConnection.h"
#include "tests/support/CliRun.h"
#include "tests/support/SqlRows.h"
#include "tests/support/TestStore.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

class SchemaSettling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString server = qEnvironmentVariable("VARNELA_TEST_PG");
        if (server.isEmpty())
            GTEST_SKIP() << "VARNELA_TEST_PG is not set: no PostgreSQL cluster for this run";
        m_register = test_store::freshSchema(server);
        m_schema = m_register.section(QStringLiteral("%3D"), 1);
        m_server = std::make_unique<platform::PostgresConnection>(server);
    }

    // Eight checks of the register started together; each must open it and count its tables.
    void startEightAtOnce()
    {
        std::vector<std::unique_ptr<QProcess>> users;
        for (int i = 0; i < 8; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setWorkingDirectory(m_folder.path());
            p->start(QStringLiteral(VARNELA_CLI), {QStringLiteral("--database"), m_register, QStringLiteral("check")});
            users.push_back(std::move(p));
        }
        for (auto &p : users) {
            ASSERT_TRUE(p->waitForFinished(300000)) << "a check did not end";
            EXPECT_EQ(p->exitCode(), 0) << programText(p->readAllStandardError()).toStdString();
        }
    }

    QStringList rows(const QString &sql)
    {
        return sqlRows(*m_server, QString(sql).replace(QStringLiteral("$s"), m_schema));
    }

    // Made once: one version row, each table, the collation and the key function once.
    void expectMadeOnce()
    {
        EXPECT_EQ(rows(QStringLiteral("SELECT version FROM $s.schema_version")),
                  QStringList{QString::number(varnelaSchema().version)});
        QStringList tables{QStringLiteral("schema_version|1")};
        for (const platform::TableDef &t : varnelaSchema().tables)
            tables << t.name.toLower() + QStringLiteral("|1");
        tables.sort();
        QStringList made = rows(QStringLiteral("SELECT relname, Count(*) FROM pg_class WHERE relnamespace = "
                                               "'$s'::regnamespace AND relkind = 'r' GROUP BY relname"));
        made.sort();
        EXPECT_EQ(made.join(QLatin1Char(' ')), tables.join(QLatin1Char(' ')));
        EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM pg_collation WHERE collnamespace = '$s'::regnamespace "
                                      "AND collname = 'ukrainian'")),
                  QStringList{QStringLiteral("1")});
        EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM pg_proc WHERE pronamespace = '$s'::regnamespace "
                                      "AND proname = 'varnela_key_follows'")),
                  QStringList{QStringLiteral("1")});
    }

    QTemporaryDir m_folder;
    QString m_register;
    QString m_schema;
    std::unique_ptr<platform::PostgresConnection> m_server;
};

TEST_F(SchemaSettling, EightStartingAtOnceOnANewRegisterAllOpenIt)
{
    startEightAtOnce();
    expectMadeOnce();
}

TEST_F(SchemaSettling, EightStartingAtOnceOnAnOlderRegisterUpgradeItOnce)
{
    ASSERT_EQ(cli(m_folder.path(), {QStringLiteral("--database"), m_register, QStringLiteral("upgrade")}).code, 0);
    m_server->execute(QStringLiteral("INSERT INTO %1.cost (cust_name) VALUES ('Коваль'); "
                                     "UPDATE %1.schema_version SET version = version - 1")
                          .arg(m_schema));
    startEightAtOnce();
    expectMadeOnce();
    EXPECT_EQ(rows(QStringLiteral("SELECT cust_name FROM $s.cost")), QStringList{QStringLiteral("Коваль")});
}

} // namespace
