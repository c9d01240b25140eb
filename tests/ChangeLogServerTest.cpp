// The change history on the PostgreSQL server of the run: the server names the user of each
// row itself, for estimators with the least rights, and the history goes with the register to
// the server and back. Skips without the server (VARNELA_TEST_PG).

#include "data/RegisterMigration.h"
#include "data/Schema.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/system/SystemFacts.h"
#include "tests/support/SqlRows.h"
#include "tests/support/TestStore.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

namespace {

// Every row of the history with every column, the time to the millisecond.
QStringList historyRows(platform::Connection &c)
{
    using platform::FieldType;
    // The list position of each value follows this column order, so a column added here needs its
    // value(n) below. Sorting by the key makes two lists comparable row by row, whichever store
    // each was read from.
    auto read = c.prepare(QStringLiteral("SELECT ID_ChangeLog, Stamp, UserName, Host, ID_Cost, Cost_Number, "
                                         "\"Action\", Fields FROM ChangeLog ORDER BY ID_ChangeLog"));
    QStringList rows;
    while (read->next()) {
        rows << QStringList{read->value(0, FieldType::Integer).toString(),
                            read->value(1, FieldType::DateTime).toDateTime().toString(Qt::ISODateWithMs),
                            read->value(2, FieldType::Text).toString(),
                            read->value(3, FieldType::Text).toString(),
                            read->value(4, FieldType::Integer).toString(),
                            read->value(5, FieldType::Text).toString(),
                            read->value(6, FieldType::Text).toString(),
                            read->value(7, FieldType::Memo).toString()}
                    .join(QLatin1Char('|'));
    }
    return rows;
}

// Each test works in a schema of its own, opened once as its owner and, through estimator(), again
// under roles with fewer rights.
class ChangeLogServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server = qEnvironmentVariable("VARNELA_TEST_PG");
        // The skip leaves SetUp here, with m_owner still null and m_roles empty.
        if (m_server.isEmpty())
            GTEST_SKIP() << "VARNELA_TEST_PG is not set: no PostgreSQL cluster for this run";
        m_register = test_store::freshSchema(m_server);
        m_owner = std::make_unique<platform::Database>(m_register, varnelaSchema());
        // Opened now, before any estimator(): GRANT ... ON ALL TABLES reaches only tables that
        // already exist.
        m_owner->connection();
    }

    // GoogleTest runs this after a skip too; m_roles is then empty, so the loop never touches the
    // null m_owner.
    void TearDown() override
    {
        // The estimators' sessions end before their roles go; m_owner stays open because it runs
        // the drops.
        m_users.clear();
        // Roles belong to the whole cluster: each test's are its own and go with it.
        for (const QString &role : std::as_const(m_roles)) {
            // PostgreSQL refuses to drop a role that still holds privileges, so its grants are
            // removed first.
            m_owner->connection().execute(QStringLiteral("DROP OWNED BY %1").arg(role));
            m_owner->connection().execute(QStringLiteral("DROP ROLE %1").arg(role));
        }
    }

    // A login with an estimator's rights as the office guide grants them: reading and writing
    // every table's rows, the history's too; the history keeps itself.
    platform::Database &estimator(const char *name)
    {
        // The name goes unquoted into CREATE ROLE, which folds it to lower case, but into the
        // login as it stands: pass lower-case names.
        const QString role = test_store::uniqueName("history") + QLatin1Char('_') + QLatin1String(name);
        // Takes everything after the marker, so the schema must end the location:
        // "...search_path%3Dabc" gives "abc".
        const QString schema = m_register.section(QStringLiteral("search_path%3D"), 1);
        for (const QString &grant :
             {QStringLiteral("CREATE ROLE %1 LOGIN"), QStringLiteral("GRANT USAGE ON SCHEMA %2 TO %1"),
              QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %2 TO %1"),
              QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA %2 TO %1")}) {
            m_owner->connection().execute(grant.arg(role, schema));
            // Noted as soon as CREATE ROLE has passed, so TearDown drops the role even if a later
            // grant throws; the next passes find it last and don't add it again.
            if (m_roles.isEmpty() || m_roles.last() != role)
                m_roles << role;
        }
        // All between "://" and the first "@", a password included: "://u:p@host" gives "u:p". The
        // role is created without a password, so the cluster must let it in without one.
        const QString login = m_server.section(QStringLiteral("://"), 1).section(QLatin1Char('@'), 0, 0);
        QString location = m_register;
        // The delimiters are part of the match, so the same text elsewhere in the location stays
        // untouched.
        location.replace(QStringLiteral("://") + login + QLatin1Char('@'),
                         QStringLiteral("://") + role + QLatin1Char('@'));
        // Held by pointer, so a reference returned earlier stays valid when the next estimator
        // makes the vector grow.
        m_users.push_back(std::make_unique<platform::Database>(location, varnelaSchema()));
        return *m_users.back();
    }

    QStringList rows(const QString &sql) { return sqlRows(m_owner->connection(), sql); }

    QString m_server;
    QString m_register;
    std::unique_ptr<platform::Database> m_owner;
    // In order of creation, which the tests rely on to match a role to its estimator.
    QStringList m_roles;
    std::vector<std::unique_ptr<platform::Database>> m_users;
};

TEST_F(ChangeLogServer, TheServerNamesTheUserAndNobodyWritesAnothersName)
{
    platform::Database &a = estimator("a");
    platform::Database &b = estimator("b");
    const QString roleA = m_roles[0], roleB = m_roles[1];
    a.connection().execute(QStringLiteral("INSERT INTO Cost (Cost_Number, Cust_Name) VALUES ('1/2027', 'Бойко')"));
    b.connection().execute(QStringLiteral("UPDATE Cost SET Cust_Name = 'Гнатюк' WHERE Cost_Number = '1/2027'"));
    // A row written with another's name, another time and another computer.
    a.connection().execute(QStringLiteral("INSERT INTO ChangeLog (ID_Cost, Cost_Number, Stamp, UserName, Host, "
                                          "\"Action\") VALUES (1, '1/2027', '2001-01-01', '%1', 'чужий', 'deleted')")
                               .arg(roleB));
    const QString host = platform::computerName();
    // The third row is the forged one: its action is kept, but the name and host are those of the
    // session that wrote it.
    EXPECT_EQ(rows(QStringLiteral("SELECT UserName, Host, \"Action\", Fields FROM ChangeLog ORDER BY ID_ChangeLog")),
              (QStringList{QStringLiteral("%1|%2|created|").arg(roleA, host),
                           QStringLiteral("%1|%2|changed|Замовник: Бойко -> Гнатюк").arg(roleB, host),
                           QStringLiteral("%1|%2|deleted|").arg(roleA, host)}));
    // The forged 2001 time would be counted here; the check needs a clock at 2026 or later.
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM ChangeLog WHERE Stamp < '2026-01-01'")),
              QStringList{QStringLiteral("0")});
    // What is written stays: an estimator can neither change nor remove it.
    for (const auto &[user, change] :
         {std::pair{&a, "UPDATE ChangeLog SET UserName = 'x'"}, std::pair{&b, "DELETE FROM ChangeLog"}}) {
        try {
            user->connection().execute(QString::fromLatin1(change));
            ADD_FAILURE() << change << " passed";
        } catch (const platform::DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Історію змін не змінюють і не видаляють")))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM ChangeLog")), QStringList{QStringLiteral("3")});
}

TEST_F(ChangeLogServer, TheHistoryGoesToTheServerAndBackWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("smeta.sqlite"));
    QStringList before;
    {
        // The block closes this database before copyRegister reads its file.
        platform::Database folder(file, varnelaSchema());
        platform::Connection &c = folder.connection();
        c.execute(QStringLiteral("INSERT INTO Cost (Cost_Number, Area) VALUES ('1/2026', 10), ('2/2026', 20)"));
        c.execute(QStringLiteral("UPDATE Cost SET Area = 15 WHERE Cost_Number = '1/2026'"));
        c.execute(QStringLiteral("DELETE FROM Cost WHERE Cost_Number = '2/2026'"));
        before = historyRows(c);
    }
    // Two rows for the double insert, one for the update and one for the delete. An assertion,
    // since two empty histories would also compare equal below.
    ASSERT_EQ(before.size(), 4);
    copyRegister(file, m_register);
    // Keys, times, names and hosts must all arrive as they were, unlike an estimator's own insert,
    // where the server puts in its own.
    EXPECT_EQ(historyRows(m_owner->connection()), before);
    const QString back = dir.filePath(QStringLiteral("back.sqlite"));
    copyRegister(m_register, back);
    platform::Database returned(back, varnelaSchema());
    EXPECT_EQ(historyRows(returned.connection()), before);
    // The history goes on after what was copied.
    returned.connection().execute(QStringLiteral("UPDATE Cost SET Area = 16"));
    // Only 1/2026 is left in Cost, so the update without WHERE adds one row: 4 + 1 = 5.
    EXPECT_EQ(historyRows(returned.connection()).size(), 5);
}

} // namespace
