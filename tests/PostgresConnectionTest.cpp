// The server store against a real PostgreSQL cluster, which scripts/test.sh starts for the run
// and names in VARNELA_TEST_PG. Without it the server's tests skip.

#include "platform/db/PostgresConnection.h"
#include "platform/Errors.h"
#include "platform/db/PostgresDialect.h"
#include "tests/support/OwnCluster.h"

#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using platform::DatabaseError;
using platform::FieldType;
using platform::PostgresConnection;

TEST(PostgresDialect, TurnsTheProgramsSqlIntoTheServers)
{
    struct Case
    {
        const char *sql;
        const char *server;
        QStringList names;
    };
    const Case cases[] = {
        // Parameters, outside quoted texts and comments.
        {"SELECT * FROM t WHERE a = ? AND b = ?", "SELECT * FROM t WHERE a = $1 AND b = $2", {"", ""}},
        {"UPDATE t SET a = :Ім_я WHERE id = :id OR up = :ID",
         "UPDATE t SET a = $1 WHERE id = $2 OR up = $2",
         {"Ім_я", "id"}},
        {"SELECT ':x ?', 'it''s ?' FROM t WHERE c = ?", "SELECT ':x ?', 'it''s ?' FROM t WHERE c = $1", {""}},
        {"SELECT a::text -- где ?\nFROM t /* :no */ WHERE b = :yes",
         "SELECT a::text -- где ?\nFROM t /* :no */ WHERE b = $1",
         {"yes"}},
        {"SELECT ?, :a, ?", "SELECT $1, $2, $3", {"", "a", ""}},
        // Quoted names name the same tables as unquoted ones; texts keep their letters.
        {"SELECT \"Cost_Number\" FROM \"Cost\" WHERE Name = 'Коваль'",
         "SELECT \"cost_number\" FROM \"cost\" WHERE Name = 'Коваль'",
         {}},
        // Letter case does not count in LIKE.
        {"SELECT 1 FROM t WHERE n LIKE ? AND m NOT like '%a%'",
         "SELECT 1 FROM t WHERE n ILIKE $1 AND m NOT ILIKE '%a%'",
         {""}},
        // Empty values first in ascending order, last in descending, unless the SQL says.
        {"Select * From Cost Order by Cost_Date", "Select * From Cost Order by Cost_Date NULLS FIRST ", {}},
        {"SELECT a FROM t ORDER BY f(a, b) DESC, c NULLS LAST, d LIMIT 5",
         "SELECT a FROM t ORDER BY f(a, b) DESC NULLS LAST , c NULLS LAST, d NULLS FIRST LIMIT 5",
         {}},
        {"SELECT x FROM (SELECT x FROM t ORDER BY x) AS k",
         "SELECT x FROM (SELECT x FROM t ORDER BY x NULLS FIRST ) AS k",
         {}},
        {"SELECT Count(*) Over (ORDER BY a ASC) FROM t",
         "SELECT Count(*) Over (ORDER BY a ASC NULLS FIRST ) FROM t",
         {}},
    };
    for (const Case &c : cases) {
        const platform::ServerSql out = platform::toServerSql(QString::fromUtf8(c.sql));
        EXPECT_EQ(out.sql, QString::fromUtf8(c.server)) << c.sql;
        EXPECT_EQ(out.names, c.names) << c.sql;
    }
}

namespace {

// Each test works in a schema of its own, so that tests run side by side on one server.
class PostgresConnectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QByteArray url = qgetenv("VARNELA_TEST_PG");
        if (url.isEmpty())
            GTEST_SKIP() << "VARNELA_TEST_PG is not set: no PostgreSQL cluster for this run "
                            "(scripts/test.sh starts one when the postgresql package is installed)";
        m_url = QString::fromUtf8(url);
        db = std::make_unique<PostgresConnection>(m_url);
        m_schema = QStringLiteral("t_%1").arg(
            QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name()).toLower());
        db->execute(
            QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1; SET search_path TO %1").arg(m_schema));
        db->execute(QStringLiteral("CREATE TABLE \"Sample\" (\"ID\" serial PRIMARY KEY, \"Name\" text UNIQUE, "
                                   "\"Area\" double precision, \"Day\" date, \"Stamp\" timestamp, \"Count\" integer)"));
    }

    void TearDown() override
    {
        if (db)
            db->execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
    }

    // Sorting by ID gives the names in the order they were inserted, so tests can compare whole
    // lists.
    QStringList names()
    {
        auto stmt = db->prepare(QStringLiteral("SELECT \"Name\" FROM \"Sample\" ORDER BY \"ID\""));
        QStringList out;
        while (stmt->next())
            out << stmt->value(0, FieldType::Text).toString();
        return out;
    }

    // The insert runs in next(), not in prepare or bind, so a violated key raises its error from
    // there.
    void insertName(const QString &name)
    {
        auto stmt = db->prepare(QStringLiteral("INSERT INTO \"Sample\" (\"Name\") VALUES (?)"));
        stmt->bind(1, name);
        stmt->next();
    }

    std::unique_ptr<PostgresConnection> db;
    // Kept so that tests can open further connections, to the same database or with a changed
    // address.
    QString m_url;
    QString m_schema;
};

} // namespace

TEST_F(PostgresConnectionTest, BoundValuesReadBackAsTheirTypes)
{
    // Named and plain parameters share one numbering from left to right: :name is 1, the question
    // marks are 2 to 4 and :count is 5.
    auto insert = db->prepare(QStringLiteral(
        "INSERT INTO \"Sample\" (\"Name\", \"Area\", \"Day\", \"Stamp\", \"Count\") VALUES (:name, ?, ?, ?, :count)"));
    EXPECT_EQ(insert->parameterNames(), (QStringList{"name", "count"}));
    // A text that would break a pasted query, and a row of nulls.
    const QString name = QStringLiteral("Ділянка «Яблунька» ґ'їє; DROP TABLE \"Sample\" --");
    const QDateTime stamp(QDate(2026, 12, 15), QTime(8, 30, 5, 123), Qt::UTC);
    // Names are matched without regard to letter case.
    insert->bind(QStringLiteral("NAME"), name);
    insert->bind(2, 1234.5678);
    insert->bind(3, QDate(1999, 2, 28));
    insert->bind(4, stamp);
    insert->bind(QStringLiteral("count"), 7);
    // An INSERT returns no row, so false here means finished, not failed.
    EXPECT_FALSE(insert->next());
    EXPECT_EQ(db->rowsAffected(), 1);
    EXPECT_EQ(db->lastInsertId(), 1);
    // The same prepared statement is used again, and an invalid QVariant is stored as NULL. The
    // unique Name does not object, since PostgreSQL lets NULLs repeat.
    for (int i = 1; i <= 5; ++i)
        insert->bind(i, QVariant());
    EXPECT_FALSE(insert->next());
    EXPECT_EQ(db->lastInsertId(), 2);

    auto select = db->prepare(
        QStringLiteral("SELECT \"Name\", \"Area\", \"Day\", \"Stamp\", \"Count\" FROM \"Sample\" ORDER BY \"ID\""));
    // The columns are known from the prepared statement, before any row is fetched. Columns count
    // from 0, parameters from 1.
    ASSERT_EQ(select->columnCount(), 5);
    EXPECT_EQ(select->columnName(1), QStringLiteral("Area"));
    ASSERT_TRUE(select->next());
    EXPECT_EQ(select->value(0, FieldType::Text), QVariant(name));
    EXPECT_EQ(select->value(1, FieldType::Float), QVariant(1234.5678));
    EXPECT_EQ(select->value(2, FieldType::Date), QVariant(QDate(1999, 2, 28)));
    EXPECT_EQ(select->value(3, FieldType::DateTime), QVariant(stamp));
    EXPECT_EQ(select->value(4, FieldType::Integer), QVariant(7));
    // Read by the column's own type, as a free query does.
    EXPECT_EQ(select->value(1, FieldType::Variant), QVariant(1234.5678));
    EXPECT_EQ(select->value(2, FieldType::Variant), QVariant(QDate(1999, 2, 28)));
    EXPECT_EQ(select->value(4, FieldType::Variant), QVariant(7));
    ASSERT_TRUE(select->next());
    for (int column = 0; column < 5; ++column)
        EXPECT_TRUE(select->value(column, FieldType::Variant).isNull()) << column;
    EXPECT_FALSE(select->next());

    // The same statement runs again with new parameters, and finds by a Cyrillic text.
    auto find = db->prepare(QStringLiteral("SELECT \"ID\" FROM \"Sample\" WHERE \"Name\" = ?"));
    find->bind(1, name);
    ASSERT_TRUE(find->next());
    EXPECT_EQ(find->value(0, FieldType::Integer), QVariant(1));
    // Binding again starts the statement afresh, even though the earlier result was not read to
    // its end.
    find->bind(1, QStringLiteral("Інша"));
    EXPECT_FALSE(find->next());
}

TEST_F(PostgresConnectionTest, RolledBackTransactionLeavesNothing)
{
    {
        // Leaving the block without commit() rolls the transaction back in the destructor.
        platform::Transaction transaction(*db);
        insertName(QStringLiteral("Відкинуто"));
    }
    EXPECT_TRUE(names().isEmpty());
    {
        platform::Transaction transaction(*db);
        insertName(QStringLiteral("Записано"));
        transaction.commit();
    }
    // Seen by another session too, so it is on the server and not only in this one.
    PostgresConnection other(m_url);
    other.execute(QStringLiteral("SET search_path TO %1").arg(m_schema));
    auto count = other.prepare(QStringLiteral("SELECT COUNT(*) FROM \"Sample\""));
    ASSERT_TRUE(count->next());
    EXPECT_EQ(count->value(0, FieldType::Integer), QVariant(1));
}

TEST_F(PostgresConnectionTest, SavepointsUndoOnlyTheirOwnStep)
{
    {
        platform::Transaction transaction(*db);
        insertName(QStringLiteral("Перший"));
        {
            platform::Savepoint step(*db);
            insertName(QStringLiteral("Другий"));
            platform::Savepoint inner(*db);
            insertName(QStringLiteral("Третій"));
            // Releasing the inner step only hands its row over to the outer one, so the rollback
            // that follows removes both "Другий" and "Третій", and the commit keeps "Перший"
            // alone.
            inner.release();
            step.rollback();
        }
        transaction.commit();
    }
    EXPECT_EQ(names(), QStringList{QStringLiteral("Перший")});

    // Outside a transaction a step is its own transaction, as a dataset's post uses it.
    {
        platform::Savepoint step(*db);
        insertName(QStringLiteral("Збережено"));
        step.release();
    }
    {
        // Neither released nor rolled back, the step is undone when it goes out of scope.
        platform::Savepoint step(*db);
        insertName(QStringLiteral("Скасовано"));
    }
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Перший"), QStringLiteral("Збережено")}));
    // Nothing is left open: a new transaction starts cleanly.
    platform::Transaction transaction(*db);
    transaction.commit();
}

TEST_F(PostgresConnectionTest, RefusedStatementsRaiseDatabaseErrorWithServerMessage)
{
    // The error is caught by hand because its message is examined. It comes from prepare already,
    // since the server parses the statement there; "syntax error" is the server's own wording in
    // English.
    try {
        db->prepare(QStringLiteral("SELEC \"Name\" FROM \"Sample\""));
        FAIL() << "a misspelt statement was accepted";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("SELEC"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("syntax error"))) << e.message().toStdString();
    }
    EXPECT_THROW(db->prepare(QStringLiteral("SELECT * FROM \"Missing\"")), DatabaseError);
    EXPECT_THROW(db->execute(QStringLiteral("DROP TABLE \"Missing\"")), DatabaseError);

    // A violated key fails when the statement runs, and the step around it undoes only it.
    insertName(QStringLiteral("Один"));
    {
        platform::Transaction transaction(*db);
        insertName(QStringLiteral("Два"));
        platform::Savepoint step(*db);
        try {
            insertName(QStringLiteral("Один"));
            FAIL() << "a second row with the same unique name was accepted";
        } catch (const DatabaseError &e) {
            // The message carries the SQL that failed as well as the server's complaint.
            EXPECT_TRUE(e.message().contains(QStringLiteral("INSERT INTO"))) << e.message().toStdString();
        }
        // After an error PostgreSQL refuses further work in the transaction until it goes back to
        // a savepoint. Without this rollback the commit could not keep "Два", which was inserted
        // before the step.
        step.rollback();
        transaction.commit();
    }
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Один"), QStringLiteral("Два")}));
}

TEST_F(PostgresConnectionTest, CatalogueAndSchemaVersion)
{
    EXPECT_EQ(db->tableNames(), QStringList{QStringLiteral("Sample")});
    // A schema whose version was never set reports 0.
    EXPECT_EQ(db->schemaVersion(), 0);
    db->setSchemaVersion(3);
    db->setSchemaVersion(4);
    EXPECT_EQ(db->schemaVersion(), 4);
    // Storing the version must not add a name to the table list, and setting it twice leaves just
    // the later number, 4.
    EXPECT_EQ(db->tableNames(), QStringList{QStringLiteral("Sample")});
    EXPECT_TRUE(db->serverVersion().startsWith(QStringLiteral("PostgreSQL ")));
}

TEST_F(PostgresConnectionTest, FailedConnectionNamesTheServerButNotThePassword)
{
    QString url = m_url;
    // Both replacements count on the address containing varnela@ and /varnela_test; they put in a
    // password to look for and a database that does not exist.
    url.replace(QStringLiteral("varnela@"), QStringLiteral("varnela:Таємниця42@"))
        .replace(QStringLiteral("/varnela_test"), QStringLiteral("/no_such_db"));
    try {
        PostgresConnection connection(url);
        FAIL() << "connected to a database that does not exist";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_db"))) << e.message().toStdString();
        // The message has to name the database so that the failure can be understood, yet leave
        // out the password, as it may be shown or logged.
        EXPECT_FALSE(e.message().contains(QStringLiteral("Таємниця42"))) << e.message().toStdString();
    }
}

namespace {

const QString kLostAdvice = QStringLiteral("Повторіть її: програма з'єднається знову.");

// The session ends under the program, as each way an office sees it.
struct Loss
{
    const char *name;
    std::function<void(OwnCluster &, qint64 pid)> happen;
};

// Waits until the server has started afresh after a crash of one of its processes and takes
// sessions again: until then it may still end the sessions that come, however long it takes
// to notice the crash.
void awaitServer(const OwnCluster &cluster, int timesReady)
{
    for (int tries = 0; tries < 600 && cluster.timesReady() < timesReady; ++tries)
        QThread::msleep(100);
}

const Loss kLosses[] = {
    // The server tells the session it ends (a fatal error), then closes it.
    {"killed backend",
     [](OwnCluster &cluster, qint64 pid) {
         PostgresConnection(cluster.url()).execute(QStringLiteral("SELECT pg_terminate_backend(%1, 60000)").arg(pid));
     }},
    {"server restart", [](OwnCluster &cluster, qint64) { cluster.restart(); }},
    // The backend dies without a word: only the closed connection tells.
    {"crashed backend",
     [](OwnCluster &cluster, qint64 pid) {
         const int ready = cluster.timesReady();
         QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-KILL"), QString::number(pid)});
         awaitServer(cluster, ready + 1);
     }},
};

// What was going on when the session ended: the command `lost` is the one that meets the loss.
struct Work
{
    const char *name;
    std::function<void(PostgresConnection &db, const std::function<void()> &loseSession)> run;
};

void insert(PostgresConnection &db, const QString &name, bool waitingWrite = false)
{
    auto stmt = db.prepare(QStringLiteral("INSERT INTO \"Sample\" (\"Name\") VALUES (?)"));
    stmt->bind(1, name);
    if (waitingWrite)
        stmt->runWrite();
    else
        stmt->next();
}

const Work kWork[] = {
    {"a query",
     [](PostgresConnection &db, auto loseSession) {
         loseSession();
         auto stmt = db.prepare(QStringLiteral("SELECT Count(*) FROM \"Sample\""));
         stmt->next();
     }},
    {"a statement",
     [](PostgresConnection &db, auto loseSession) {
         loseSession();
         db.execute(QStringLiteral("UPDATE \"Sample\" SET \"Count\" = 1"));
     }},
    {"a transaction",
     [](PostgresConnection &db, auto loseSession) {
         platform::Transaction transaction(db);
         insert(db, QStringLiteral("до обриву"));
         loseSession();
         insert(db, QStringLiteral("після обриву"));
         transaction.commit();
     }},
    {"a step with writes waiting",
     [](PostgresConnection &db, auto loseSession) {
         platform::Savepoint outer(db);
         platform::Savepoint inner(db);
         insert(db, QStringLiteral("чекає"), true);
         loseSession();
         inner.release();
         outer.release();
     }},
};

} // namespace

// However the session ends, the one command that meets the loss fails with the program's words
// and the reason once; the next connects again and works, and nothing of the failed one stays.
TEST(PostgresLostSession, OneCommandFailsAndTheNextConnectsAgain)
{
    OwnCluster cluster;
    if (cluster.url().isEmpty())
        GTEST_SKIP() << "the PostgreSQL server's programs (initdb, pg_ctl) are not installed";
    PostgresConnection db(cluster.url());
    db.execute(QStringLiteral("CREATE TABLE \"Sample\" (\"ID\" serial PRIMARY KEY, \"Name\" text, \"Count\" integer)"));
    for (const Loss &loss : kLosses) {
        for (const Work &work : kWork) {
            SCOPED_TRACE(std::string(loss.name) + " in " + work.name);
            insert(db, QStringLiteral("збережено"));
            auto pid = db.prepare(QStringLiteral("SELECT pg_backend_pid()"));
            ASSERT_TRUE(pid->next());
            const qint64 backend = pid->value(0, FieldType::Integer).toLongLong();
            try {
                work.run(db, [&] { loss.happen(cluster, backend); });
                ADD_FAILURE() << "a command on an ended session passed as done";
            } catch (const DatabaseError &e) {
                const QStringList lines = e.message().split(QLatin1Char('\n'));
                EXPECT_EQ(lines.size(), 2) << e.message().toStdString();
                EXPECT_TRUE(
                    lines[0].startsWith(QStringLiteral("З'єднання з сервером бази даних втрачено, дію не виконано: ")))
                    << e.message().toStdString();
                EXPECT_GT(lines[0].size(), 62) << "no reason given";
                EXPECT_EQ(lines.constLast(), kLostAdvice);
            }
            auto names = db.prepare(QStringLiteral("SELECT string_agg(\"Name\", ',') FROM \"Sample\""));
            ASSERT_TRUE(names->next());
            EXPECT_EQ(names->value(0, FieldType::Text).toString(), QStringLiteral("збережено"));
            db.execute(QStringLiteral("DELETE FROM \"Sample\""));
        }
    }
}
