// Several estimators on one register on the PostgreSQL server of the run: real client processes
// (store_client) working at once, and this test's own data module as one more user. Skips
// without the server (VARNELA_TEST_PG).

#include "data/Data4.h"
#include "estimates/EstimateCommands.h"
#include "platform/Errors.h"
#include "platform/db/PostgresConnection.h"
#include "tests/support/OwnCluster.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SqlRows.h"
#include "tests/support/TestStore.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace {

class SharedRegister : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString server = qEnvironmentVariable("VARNELA_TEST_PG");
        if (server.isEmpty())
            GTEST_SKIP() << "VARNELA_TEST_PG is not set: no PostgreSQL cluster for this run";
        openOn(server);
    }

    // The demonstration register in a fresh schema on `server`, open in this test's data module.
    void openOn(const QString &server)
    {
        m_register = test_store::freshSchema(server);
        qputenv("VARNELA_DATABASE", m_register.toUtf8());
        ASSERT_EQ(client({QStringLiteral("demo")})->exitCode(), 0);
        dm = std::make_unique<TDM4>(m_folder.path());
        dm->openDatasets({});
    }

    // Starts a client on the register; finished() waits for it.
    std::unique_ptr<QProcess> start(const QStringList &args)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QStringLiteral(VARNELA_STORE_CLIENT), args);
        return p;
    }

    static void finish(QProcess &p)
    {
        ASSERT_TRUE(p.waitForFinished(600000)) << "a client did not end";
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    std::unique_ptr<QProcess> client(const QStringList &args)
    {
        auto p = start(args);
        finish(*p);
        return p;
    }

    QStringList rows(const QString &sql) { return sqlRows(dm->database().connection(), sql); }
    int count(const QString &sql) { return rows(sql).value(0).toInt(); }

    // The register holds together: no section without its estimate, no parameter or value line
    // without its section, and one base line per calculated section.
    void expectConsistent()
    {
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CostLnk l WHERE NOT EXISTS "
                                       "(SELECT 1 FROM Cost c WHERE c.ID_Cost = l.ID_Cost)")),
                  0);
        for (const char *detail : {"CostParam", "CostValue"}) {
            EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM %1 d WHERE NOT EXISTS "
                                           "(SELECT 1 FROM CostLnk l WHERE l.ID_CostLnk = d.ID_CostLnk)")
                                .arg(QLatin1String(detail))),
                      0)
                << detail;
        }
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM (SELECT ID_CostLnk FROM CostValue WHERE ID_TypeValue = 0 "
                                       "GROUP BY ID_CostLnk HAVING Count(*) > 1) AS twice")),
                  0);
    }

    QTemporaryDir m_folder;
    QString m_register;
    std::unique_ptr<TDM4> dm;
};

// Eight users each add, compose, calculate and then delete 200 estimates at once.
TEST_F(SharedRegister, EightUsersAddCalculateAndDeleteWithoutCollisions)
{
    const int before = count(QStringLiteral("SELECT Count(*) FROM Cost"));
    std::vector<std::unique_ptr<QProcess>> users;
    for (int i = 0; i < 8; ++i)
        users.push_back(start({QStringLiteral("work"), QStringLiteral("200")}));
    QSet<QString> numbers;
    QList<QStringList> ids(8);
    int kinds = 0;
    for (int i = 0; i < 8; ++i) {
        finish(*users[std::size_t(i)]);
        for (const QString &line :
             QString::fromUtf8(users[std::size_t(i)]->readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.value(0) == QLatin1String("estimate")) {
                ids[i] << words.value(1);
                numbers << words.value(2);
            } else if (words.value(0) == QLatin1String("kind")) {
                ++kinds;
            }
        }
    }
    EXPECT_EQ(numbers.size(), 1600) << "two users were given one number";
    EXPECT_EQ(kinds, 1600);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Cost")), before + 1600);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(DISTINCT Cost_Number) FROM Cost")), before + 1600);
    expectConsistent();

    users.clear();
    for (int i = 0; i < 8; ++i)
        users.push_back(start(QStringList{QStringLiteral("delete")} + ids[i]));
    for (auto &user : users)
        finish(*user);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Cost")), before);
    expectConsistent();
}

// A change another user saved since the card read the row is never overwritten.
TEST_F(SharedRegister, AnotherUsersChangeIsReadAgainNotOverwritten)
{
    platform::Dataset &cost = dm->TbCost;
    cost.first();
    const QString id = cost.fieldByName(QStringLiteral("ID_Cost")).asString();
    cost.edit();
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Мій замовник"));
    client({QStringLiteral("set"), id, QStringLiteral("Cust_Name"), QStringLiteral("Їхній замовник")});
    try {
        cost.post();
        FAIL() << "the other user's change was overwritten";
    } catch (const platform::DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Запис змінив інший користувач. Дані перечитано."));
    }
    EXPECT_FALSE(cost.isEditing());
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cust_Name")).asString(), QStringLiteral("Їхній замовник"));

    // Different fields of one row: both changes stand.
    cost.edit();
    cost.fieldByName(QStringLiteral("Address")).setValue(QStringLiteral("вул. Нова, 1"));
    client({QStringLiteral("set"), id, QStringLiteral("Note"), QStringLiteral("від іншого")});
    cost.post();
    EXPECT_EQ(rows(QStringLiteral("SELECT Cust_Name, Address, Note FROM Cost WHERE ID_Cost = %1").arg(id)),
              QStringList{QStringLiteral("Їхній замовник|вул. Нова, 1|від іншого")});

    // An edit starts from what is stored now.
    client({QStringLiteral("set"), id, QStringLiteral("Cust_Name"), QStringLiteral("Третій")});
    cost.edit();
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cust_Name")).asString(), QStringLiteral("Третій"));
    cost.cancel();
}

// Two users calculating one estimate over and over leave one set of value lines.
TEST_F(SharedRegister, TwoUsersCalculatingOneEstimateLeaveOneSetOfLines)
{
    dm->TbCost.first();
    const QString id = dm->TbCost.fieldByName(QStringLiteral("ID_Cost")).asString();
    const QString lines =
        QStringLiteral("SELECT v.ID_CostLnk, v.ID_TypeValue, v.ID_TypeParameter, v.A FROM CostValue v "
                       "JOIN CostLnk l ON l.ID_CostLnk = v.ID_CostLnk WHERE l.ID_Cost = %1 "
                       "ORDER BY 1, 2, 3, 4")
            .arg(id);
    const QStringList once = rows(lines);
    ASSERT_FALSE(once.isEmpty());
    auto first = start({QStringLiteral("calc"), id, QStringLiteral("15")});
    auto second = start({QStringLiteral("calc"), id, QStringLiteral("15")});
    finish(*first);
    finish(*second);
    EXPECT_EQ(rows(lines), once);
    expectConsistent();
}

// Others' new estimates show when the register is read again, as F5 and Save do.
TEST_F(SharedRegister, OthersNewEstimatesShowOnRefresh)
{
    const int shown = dm->TbCost.recordCount();
    client({QStringLiteral("work"), QStringLiteral("1")});
    EXPECT_EQ(dm->TbCost.recordCount(), shown);
    dm->TbCost.refresh();
    EXPECT_EQ(dm->TbCost.recordCount(), shown + 1);
}

// A user who froze while holding an estimate (as a calculation holds it) keeps the others waiting
// only until their lock_timeout runs out: 10 s unless the office set one, here 1 s. The command
// then fails naming who holds it, leaves the register as it was, and works once the holder ends.
TEST_F(SharedRegister, AWaitForAnEstimateAnotherUserHoldsEnds)
{
    EXPECT_EQ(rows(QStringLiteral("SHOW lock_timeout")), QStringList{QStringLiteral("10s")});
    const QByteArray quick = m_register.toUtf8() + "%20-clock_timeout%3D1s";
    qputenv("VARNELA_DATABASE", quick);
    QTemporaryDir folder;
    TDM4 waiter(folder.path());
    waiter.openDatasets({});
    EXPECT_EQ(sqlRows(waiter.database().connection(), QStringLiteral("SHOW lock_timeout")),
              QStringList{QStringLiteral("1s")});
    const QString id = rows(QStringLiteral("SELECT Min(ID_Cost) FROM Cost")).value(0);
    ASSERT_TRUE(waiter.TbCost.locate(QStringLiteral("ID_Cost"), id.toInt()));
    const QString register_ = QStringLiteral("SELECT v.ID_CostLnk, v.ID_TypeValue, v.A FROM CostValue v "
                                             "JOIN CostLnk l ON l.ID_CostLnk = v.ID_CostLnk ORDER BY 1, 2, 3");
    const QStringList before = rows(register_);
    ASSERT_FALSE(before.isEmpty());

    // Named as an office names a workstation's copy, in its address.
    platform::PostgresConnection holder(m_register + QStringLiteral("&application_name=varnela-olena-pc"));
    holder.execute(QStringLiteral("BEGIN"));
    holder.execute(QStringLiteral("SELECT 1 FROM Cost WHERE ID_Cost = %1 FOR UPDATE").arg(id));
    const struct
    {
        const char *name;
        std::function<void()> run;
    } commands[] = {
        {"calculation", [&] { recalculateEstimate(waiter); }},
        {"deletion", [&] { waiter.TbCost.deleteRecord(); }},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.name);
        try {
            command.run();
            ADD_FAILURE() << "went on past another user's hold";
        } catch (const platform::DatabaseError &e) {
            EXPECT_EQ(e.message().toStdString(),
                      "Кошторис або запис зараз змінює інший користувач: varnela (varnela-olena-pc). "
                      "Дію не виконано, нічого не змінено.\n"
                      "Повторіть її, коли він закінчить.");
        }
        EXPECT_EQ(rows(register_), before);
        EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM Cost WHERE ID_Cost = %1").arg(id)), QStringList{"1"});
        expectConsistent();
    }

    holder.execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(waiter.TbCost.fieldByName(QStringLiteral("ID_Cost")).asString(), id);
    for (const auto &command : commands)
        EXPECT_NO_THROW(command.run()) << command.name;
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM Cost WHERE ID_Cost = %1").arg(id)), QStringList{"0"});
    expectConsistent();
}

// The server going away fails the command with a clear message; what was typed stays for the
// next try, which connects again.
TEST_F(SharedRegister, ALostConnectionFailsOneCommandAndKeepsWhatWasTyped)
{
    const QString pid = rows(QStringLiteral("SELECT pg_backend_pid()")).value(0);
    platform::Dataset &cost = dm->TbCost;
    cost.first();
    cost.edit();
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Набране до обриву"));
    platform::PostgresConnection(m_register).execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    try {
        cost.post();
        FAIL() << "a write on a lost connection passed as done";
    } catch (const platform::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("З'єднання з сервером бази даних втрачено")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(cost.isEditing());
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cust_Name")).asString(), QStringLiteral("Набране до обриву"));
    cost.post();
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Cost WHERE Cust_Name = 'Набране до обриву'")), 1);
}

// However the server's session ends (killed, or the server restarted), each command that meets
// the loss fails once with the program's message, and the same command again works.
class SharedRegisterLoss : public SharedRegister
{
protected:
    void SetUp() override
    {
        if (m_cluster.url().isEmpty())
            GTEST_SKIP() << "the PostgreSQL server's programs (initdb, pg_ctl) are not installed";
        openOn(m_cluster.url());
    }

    OwnCluster m_cluster;
};

TEST_F(SharedRegisterLoss, EachCommandFailsOnceAndThenWorks)
{
    platform::Dataset &cost = dm->TbCost;
    struct Command
    {
        const char *name;
        std::function<void()> run;
    };
    int edits = 0;
    const Command commands[] = {
        {"the next estimate",
         [&] {
             cost.next();
             if (cost.eof())
                 cost.first();
         }},
        {"refresh", [&] { cost.refresh(); }},
        {"an edit posted",
         [&] {
             if (!cost.isEditing()) {
                 cost.edit();
                 cost.fieldByName(QStringLiteral("Note")).setValue(QStringLiteral("правка %1").arg(++edits));
             }
             cost.post();
         }},
        {"calculation", [&] { recalculateEstimate(*dm); }},
        {"deletion", [&] { cost.deleteRecord(); }},
    };
    const struct
    {
        const char *name;
        std::function<void()> happen;
    } losses[] = {
        {"killed backend",
         [&] {
             const QString pid = rows(QStringLiteral("SELECT pg_backend_pid()")).value(0);
             platform::PostgresConnection(m_register)
                 .execute(QStringLiteral("SELECT pg_terminate_backend(%1, 60000)").arg(pid));
         }},
        {"server restart", [&] { m_cluster.restart(); }},
    };
    for (const auto &loss : losses) {
        for (const Command &command : commands) {
            SCOPED_TRACE(std::string(loss.name) + " before " + command.name);
            loss.happen();
            try {
                command.run();
                ADD_FAILURE() << "a command on an ended session passed as done";
            } catch (const platform::DatabaseError &e) {
                EXPECT_TRUE(e.message().startsWith(
                    QStringLiteral("З'єднання з сервером бази даних втрачено, дію не виконано: ")))
                    << e.message().toStdString();
                EXPECT_EQ(e.message().count(QLatin1Char('\n')), 1) << e.message().toStdString();
            }
            EXPECT_NO_THROW(command.run());
            expectConsistent();
        }
    }
}

// The session dropped while the register moves to another estimate: the lower grids' datasets
// keep nothing of the estimate left behind, and a value typed into them goes nowhere.
TEST_F(SharedRegister, AfterALostConnectionNothingTypedGoesToTheEstimateLeftBehind)
{
    const QString everything = QStringLiteral("SELECT 'p', ID_CostParam, ID_CostLnk, PValue FROM CostParam UNION ALL "
                                              "SELECT 'v', ID_CostValue, ID_CostLnk, A FROM CostValue ORDER BY 1, 2");
    const QStringList before = rows(everything);
    platform::Dataset &cost = dm->TbCost;
    ASSERT_TRUE(cost.locate(QStringLiteral("Cost_Number"), QStringLiteral("1/2026")));
    ASSERT_FALSE(dm->TbCostParam.isEmpty());
    ASSERT_FALSE(dm->TbCostValue.isEmpty());
    const QString pid = rows(QStringLiteral("SELECT pg_backend_pid()")).value(0);
    platform::PostgresConnection(m_register).execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));

    EXPECT_THROW(cost.locate(QStringLiteral("Cost_Number"), QStringLiteral("3/2026")), platform::DatabaseError);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cost_Number")).asString(), QStringLiteral("3/2026"));
    for (platform::Dataset *lower : {&dm->TbCostLnk, &dm->TbCostParam, &dm->TbCostValue})
        EXPECT_TRUE(lower->isEmpty()) << lower->name().toStdString();

    // Typed in where a row was: an empty set turns the edit into a new row, which has no section.
    for (auto [lower, field] : {std::pair{&dm->TbCostParam, "PValue"}, std::pair{&dm->TbCostValue, "A"}}) {
        try {
            lower->edit();
            lower->fieldByName(QString::fromLatin1(field)).setValue(4444);
            lower->post();
            ADD_FAILURE() << lower->name().toStdString() << ": a row without its section was written";
        } catch (const platform::DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("«DbCostLnk»"))) << e.message().toStdString();
        }
        EXPECT_FALSE(lower->isEditing());
    }
    EXPECT_EQ(rows(everything), before);

    // The next move reads the ranges again.
    cost.first();
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cost_Number")).asString(), QStringLiteral("1/2026"));
    EXPECT_FALSE(dm->TbCostLnk.isEmpty());
    EXPECT_FALSE(dm->TbCostParam.isEmpty());
}

// A value typed before the session was dropped is written where it was typed, with the next
// try, before the register moves on.
TEST_F(SharedRegister, AValueTypedBeforeTheConnectionWasLostGoesToItsOwnEstimate)
{
    platform::Dataset &cost = dm->TbCost;
    ASSERT_TRUE(cost.locate(QStringLiteral("Cost_Number"), QStringLiteral("1/2026")));
    platform::Dataset &params = dm->TbCostParam;
    params.first();
    const QString id = params.fieldByName(QStringLiteral("ID_CostParam")).asString();
    params.edit();
    params.fieldByName(QStringLiteral("PValue")).setValue(7);
    const QString pid = rows(QStringLiteral("SELECT pg_backend_pid()")).value(0);
    platform::PostgresConnection(m_register).execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));

    EXPECT_THROW(cost.locate(QStringLiteral("Cost_Number"), QStringLiteral("3/2026")), platform::DatabaseError);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cost_Number")).asString(), QStringLiteral("1/2026"));
    EXPECT_TRUE(params.isEditing());
    ASSERT_TRUE(cost.locate(QStringLiteral("Cost_Number"), QStringLiteral("3/2026")));
    EXPECT_EQ(rows(QStringLiteral("SELECT c.Cost_Number, p.PValue FROM CostParam p JOIN CostLnk l ON l.ID_CostLnk = "
                                  "p.ID_CostLnk JOIN Cost c ON c.ID_Cost = l.ID_Cost WHERE p.ID_CostParam = %1")
                       .arg(id)),
              QStringList{QStringLiteral("1/2026|7")});
}

} // namespace
