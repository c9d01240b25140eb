// Crash safety: a child process works on a working folder's data as the program does and
// tells each step that has returned; the test kills it with SIGKILL at random moments and
// checks that the file is sound and holds everything that was told.

#include "data/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteBackup.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/paradox/ParadoxFolderWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

using platform::FieldType;
using platform::SqliteConnection;

namespace {

// The total over every test of this file, printed at the end of each.
int g_kills = 0;

// One run of the child: started with its output on a pipe, read line by line.
class Child
{
public:
    explicit Child(const QStringList &arguments)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<QByteArray> owned{QByteArrayLiteral(VARNELA_CRASH_CHILD)};
        for (const QString &a : arguments)
            owned.push_back(a.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &a : owned)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_fd = fds[0];
        if (rc != 0)
            throw std::runtime_error("posix_spawn");
    }
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_fd);
    }

    // The next whole line; empty at the end of the output or after `timeout`.
    QString line(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0) {
                const QString line = QString::fromUtf8(m_buffer.left(end));
                m_buffer.remove(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return {};
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, int(left.count())) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                return {}; // a part line after a kill is no told step
            m_buffer.append(chunk, n);
        }
    }

    // Kills the child and gives every line it wrote before it died.
    QStringList killAndDrain()
    {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        m_status = status;
        QStringList rest;
        for (QString l = line(std::chrono::seconds(5)); !l.isEmpty(); l = line(std::chrono::seconds(5)))
            rest << l;
        return rest;
    }
    // The child's own end; its status as waitpid gives it.
    int wait()
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }
    bool diedOfKill() const { return WIFSIGNALED(m_status) && WTERMSIG(m_status) == SIGKILL; }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_status = 0;
    QByteArray m_buffer;
};

class CrashSafety : public ::testing::Test
{
protected:
    QString folder() const { return dir.path(); }

    // A connection of the test's own, opened after each kill as the program's next start does.
    std::unique_ptr<SqliteConnection> open()
    {
        return std::make_unique<SqliteConnection>(folder() + QStringLiteral("/smeta.sqlite"));
    }
    static QVariant scalar(SqliteConnection &c, const QString &sql)
    {
        auto s = c.prepare(sql);
        return s->next() ? s->value(0, FieldType::Variant) : QVariant();
    }
    static void expectSound(SqliteConnection &c, int round)
    {
        ASSERT_EQ(scalar(c, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"))
            << "round " << round;
        ASSERT_EQ(scalar(c, QStringLiteral("PRAGMA foreign_key_check")), QVariant()) << "round " << round;
    }
    // Rows are posted one by one, each under its master: none is ever without it.
    static void expectNoOrphans(SqliteConnection &c)
    {
        const char *const orphans[] = {
            "SELECT COUNT(*) FROM CostLnk WHERE ID_Cost NOT IN (SELECT ID_Cost FROM Cost)",
            "SELECT COUNT(*) FROM CostParam WHERE ID_CostLnk NOT IN (SELECT ID_CostLnk FROM CostLnk)",
            "SELECT COUNT(*) FROM CostValue WHERE ID_CostLnk NOT IN (SELECT ID_CostLnk FROM CostLnk)",
        };
        for (const char *sql : orphans)
            EXPECT_EQ(scalar(c, QString::fromLatin1(sql)).toInt(), 0) << sql;
    }
    // Whole estimates only, as "fill" makes them: 3 sections each, 2 parameters and 2 value
    // lines a section, and nothing without its estimate.
    static void expectWholeEstimates(SqliteConnection &c, int round)
    {
        EXPECT_EQ(scalar(c,
                         QStringLiteral("SELECT COUNT(*) FROM Cost WHERE (SELECT COUNT(*) FROM CostLnk l "
                                        "WHERE l.ID_Cost = Cost.ID_Cost) <> 3"))
                      .toInt(),
                  0)
            << "round " << round;
        expectNoOrphans(c);
        EXPECT_EQ(scalar(c,
                         QStringLiteral("SELECT COUNT(*) FROM CostLnk l WHERE (SELECT COUNT(*) FROM CostParam p "
                                        "WHERE p.ID_CostLnk = l.ID_CostLnk) <> 2"))
                      .toInt(),
                  0)
            << "round " << round;
        EXPECT_EQ(scalar(c,
                         QStringLiteral("SELECT COUNT(*) FROM CostLnk l WHERE (SELECT COUNT(*) FROM CostValue v "
                                        "WHERE v.ID_CostLnk = l.ID_CostLnk) <> 2"))
                      .toInt(),
                  0)
            << "round " << round;
    }
    static bool has(SqliteConnection &c, const char *table, const char *key, int id)
    {
        return scalar(c,
                      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                          .arg(QString::fromLatin1(table), QString::fromLatin1(key))
                          .arg(id))
                   .toInt()
            == 1;
    }

    // Waits for a random number of told steps, lets a random moment pass, kills, and gives
    // every step told.
    QStringList runAndKill(const QStringList &arguments, int maxSteps, int maxDelayMicroseconds)
    {
        Child child(arguments);
        QStringList told;
        const int wanted = std::uniform_int_distribution<int>(0, maxSteps)(random);
        for (int i = 0; i < wanted; ++i) {
            const QString l = child.line();
            if (l.isEmpty())
                break;
            told << l;
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxDelayMicroseconds)(random)));
        told << child.killAndDrain();
        EXPECT_TRUE(child.diedOfKill()) << "the child ended on its own: " << told.join(QLatin1Char('|')).toStdString();
        ++g_kills;
        return told;
    }

    // Runs the child to its own end; its told lines.
    QStringList runToEnd(const QStringList &arguments)
    {
        Child child(arguments);
        QStringList told;
        for (QString l = child.line(std::chrono::minutes(5)); !l.isEmpty(); l = child.line(std::chrono::minutes(5)))
            told << l;
        const int status = child.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return told;
    }

    ~CrashSafety() override { std::printf("[ kills so far: %d ]\n", g_kills); }

    // A new seed each run, so that the kills fall at new moments; printed to replay a failure
    // with VARNELA_KILL_SEED.
    static unsigned seed()
    {
        const QByteArray fixed = qgetenv("VARNELA_KILL_SEED");
        const unsigned s = fixed.isEmpty() ? std::random_device{}() : fixed.toUInt();
        std::printf("[ kill seed %u ]\n", s);
        return s;
    }

    QTemporaryDir dir;
    std::mt19937 random{seed()};
};

int rounds(int wanted)
{
    // VARNELA_KILL_ROUNDS scales every kill test, for a longer soak by hand.
    const QByteArray scale = qgetenv("VARNELA_KILL_ROUNDS");
    return scale.isEmpty() ? wanted : scale.toInt();
}

} // namespace

// Posts of new rows and edits of stored ones, killed at any moment: every told row is there
// as told, the file is sound, and no section, parameter or value line lost its estimate.
TEST_F(CrashSafety, PostsSurviveKills)
{
    const int total = rounds(140);
    int told = 0;
    QSet<QString> edited;
    for (int round = 0; round < total; ++round) {
        const QStringList steps = runAndKill({QStringLiteral("post"), folder()}, 30, 20000);
        auto c = open();
        expectSound(*c, round);
        if (!c->tableNames().contains(QStringLiteral("Cost"))) {
            // Killed while the first start created the file: it is created whole next time.
            EXPECT_TRUE(steps.isEmpty());
            continue;
        }
        for (const QString &step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            ASSERT_EQ(parts.size(), 2) << step.toStdString();
            const int id = parts[1].toInt();
            const QString &what = parts[0];
            if (what == QLatin1String("cost"))
                EXPECT_TRUE(has(*c, "Cost", "ID_Cost", id)) << "round " << round << ": " << step.toStdString();
            else if (what == QLatin1String("lnk"))
                EXPECT_TRUE(has(*c, "CostLnk", "ID_CostLnk", id)) << "round " << round << ": " << step.toStdString();
            else if (what == QLatin1String("param"))
                EXPECT_TRUE(has(*c, "CostParam", "ID_CostParam", id))
                    << "round " << round << ": " << step.toStdString();
            else if (what == QLatin1String("value"))
                EXPECT_TRUE(has(*c, "CostValue", "ID_CostValue", id))
                    << "round " << round << ": " << step.toStdString();
            else if (what == QLatin1String("edit"))
                edited.insert(parts[1]);
            else
                ADD_FAILURE() << "unknown step " << step.toStdString();
        }
        told += steps.size();
        for (const QString &id : std::as_const(edited)) {
            EXPECT_EQ(scalar(*c, QStringLiteral("SELECT Cust_Name FROM Cost WHERE ID_Cost = %1").arg(id)).toString(),
                      QStringLiteral("Змінено"))
                << "round " << round << ": estimate " << id.toStdString();
        }
        expectNoOrphans(*c);
        if (HasFailure())
            return;
    }
    std::printf("[ %d kills while posting, %d told steps checked ]\n", total, told);
    EXPECT_GT(told, total); // the kills did not all come before the first post
}

// A cascading delete of estimates, killed at any moment: an estimate is either gone with
// every section, parameter and value line of it, or all there.
TEST_F(CrashSafety, CascadeDeletesAreWholeAfterKills)
{
    const int total = rounds(50);
    int deleted = 0;
    for (int round = 0; round < total; ++round) {
        {
            auto c = open();
            if (!c->tableNames().contains(QStringLiteral("Cost"))
                || scalar(*c, QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt() < 5) {
                ASSERT_EQ(runToEnd({QStringLiteral("fill"), folder(), QStringLiteral("25")}),
                          QStringList{QStringLiteral("filled")});
            }
        }
        const QStringList steps = runAndKill({QStringLiteral("delete"), folder()}, 4, 50000);
        auto c = open();
        expectSound(*c, round);
        for (const QString &step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            if (parts.first() == QLatin1String("empty"))
                continue;
            ASSERT_EQ(parts.size(), 2) << step.toStdString();
            EXPECT_FALSE(has(*c, "Cost", "ID_Cost", parts[1].toInt()))
                << "round " << round << ": " << step.toStdString();
            ++deleted;
        }
        expectWholeEstimates(*c, round);
        if (HasFailure())
            return;
    }
    std::printf("[ %d kills while deleting, %d told deletes checked ]\n", total, deleted);
}

// The Save command of the main window (every dataset re-read, the log folded into the main
// file), killed at any moment, also in the middle of the fold.
TEST_F(CrashSafety, SaveCommandSurvivesKills)
{
    const int total = rounds(40);
    int saved = 0;
    for (int round = 0; round < total; ++round) {
        const QStringList steps = runAndKill({QStringLiteral("save"), folder()}, 5, 30000);
        auto c = open();
        expectSound(*c, round);
        if (!c->tableNames().contains(QStringLiteral("Cost"))) {
            EXPECT_TRUE(steps.isEmpty());
            continue;
        }
        for (const QString &step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            ASSERT_EQ(parts.size(), 4) << step.toStdString();
            EXPECT_TRUE(has(*c, "Cost", "ID_Cost", parts[1].toInt()))
                << "round " << round << ": " << step.toStdString();
            EXPECT_TRUE(has(*c, "CostLnk", "ID_CostLnk", parts[2].toInt()))
                << "round " << round << ": " << step.toStdString();
            EXPECT_TRUE(has(*c, "CostParam", "ID_CostParam", parts[3].toInt()))
                << "round " << round << ": " << step.toStdString();
            ++saved;
        }
        if (HasFailure())
            return;
    }
    std::printf("[ %d kills around Save, %d told saves checked ]\n", total, saved);
}

// Copying an estimate, killed at any moment: every copy told is there, and each copy is whole
// or absent.
TEST_F(CrashSafety, CopiesAreWholeOrAbsentAfterKills)
{
    ASSERT_EQ(runToEnd({QStringLiteral("fill"), folder(), QStringLiteral("1")}), QStringList{QStringLiteral("filled")});
    const int total = rounds(40);
    int copied = 0;
    for (int round = 0; round < total; ++round) {
        const QStringList steps = runAndKill({QStringLiteral("copy"), folder()}, 4, 30000);
        auto c = open();
        expectSound(*c, round);
        for (const QString &step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            ASSERT_EQ(parts.size(), 2) << step.toStdString();
            EXPECT_TRUE(has(*c, "Cost", "ID_Cost", parts[1].toInt()))
                << "round " << round << ": " << step.toStdString();
            ++copied;
        }
        expectWholeEstimates(*c, round);
        if (HasFailure())
            return;
    }
    std::printf("[ %d kills while copying, %d told copies checked ]\n", total, copied);
}

// Restoring the register from a copy, killed at any moment: the register is the old one or
// the restored one, whole, and the restored one once the restore was told.
TEST_F(CrashSafety, ARestoreLeavesTheOldRegisterOrTheRestoredOne)
{
    QTemporaryDir source;
    ASSERT_EQ(runToEnd({QStringLiteral("fill"), source.path(), QStringLiteral("6")}),
              QStringList{QStringLiteral("filled")});
    ASSERT_EQ(runToEnd({QStringLiteral("fill"), folder(), QStringLiteral("4")}), QStringList{QStringLiteral("filled")});
    const QString copy = source.filePath(QStringLiteral("copy.sqlite"));
    const QString pristine = source.filePath(QStringLiteral("pristine.sqlite"));
    const QString registerFile = folder() + QStringLiteral("/smeta.sqlite");
    platform::backupDatabase(source.filePath(QStringLiteral("smeta.sqlite")), copy);
    platform::backupDatabase(registerFile, pristine);
    const int total = rounds(40);
    int restored = 0;
    for (int round = 0; round < total; ++round) {
        for (const char *end : {"", "-wal", "-shm"})
            QFile::remove(registerFile + QString::fromLatin1(end));
        ASSERT_TRUE(QFile::copy(pristine, registerFile));
        const QStringList steps = runAndKill({QStringLiteral("restore"), folder(), copy}, 1, 150000);
        auto c = open();
        expectSound(*c, round);
        const int estimates = scalar(*c, QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt();
        if (steps.contains(QStringLiteral("restored")))
            EXPECT_EQ(estimates, 6) << "round " << round;
        else
            EXPECT_TRUE(estimates == 4 || estimates == 6) << "round " << round << ": " << estimates;
        restored += estimates == 6;
        expectWholeEstimates(*c, round);
        if (HasFailure())
            return;
    }
    std::printf("[ %d kills around a restore, %d left the restored register ]\n", total, restored);
}

namespace {

// What a calculation writes, without the keys it hands out anew: the value lines of every
// section, the sections' sums and the estimates' totals.
QStringList calculated(SqliteConnection &c)
{
    QStringList rows;
    for (const char *sql :
         {"SELECT l.ID_Cost, l.Number, v.ID_TypeValue, v.ID_TypeCalc, v.ID_ServiceTbl, v.Name, v.A, "
          "v.B, v.DaysA, v.DaysB, v.Formula, v.Kof, v.ParamA, v.ParamB FROM CostValue v JOIN CostLnk l "
          "ON l.ID_CostLnk = v.ID_CostLnk",
          "SELECT ID_Cost, Number, Name, \"Sum\" FROM CostLnk",
          "SELECT l.ID_Cost, l.Number, p.Number, p.ID_TypeParameter, p.Name, p.PValue FROM CostParam p "
          "JOIN CostLnk l ON l.ID_CostLnk = p.ID_CostLnk",
          "SELECT ID_Cost, Sum_Full, Sum_Real, PDV, Sum_Other FROM Cost"}) {
        auto s = c.prepare(QString::fromLatin1(sql));
        while (s->next()) {
            QStringList row{QString::fromLatin1(sql).left(12)};
            for (int i = 0; i < s->columnCount(); ++i)
                row << s->value(i, FieldType::Variant).toString();
            rows << row.join(QLatin1Char('|'));
        }
    }
    rows.sort();
    return rows;
}

} // namespace

// The calculation command, killed at any moment while it rebuilds the value lines of every
// estimate over and over: as the data does not change, each kill must leave exactly what the
// calculation writes, never an estimate with part of its lines gone or doubled.
TEST_F(CrashSafety, CalculationIsWholeAfterKills)
{
    ASSERT_EQ(runToEnd({QStringLiteral("demo"), folder()}), QStringList{QStringLiteral("demo")});
    QStringList expected;
    {
        auto c = open();
        expected = calculated(*c);
    }
    ASSERT_GT(expected.size(), 20);
    const int total = rounds(30);
    int told = 0;
    for (int round = 0; round < total; ++round) {
        const QStringList steps = runAndKill({QStringLiteral("calc"), folder()}, 4, 100000);
        auto c = open();
        expectSound(*c, round);
        const QStringList now = calculated(*c);
        ASSERT_EQ(now, expected) << "round " << round << ", after " << steps.size() << " calculations";
        told += steps.size();
    }
    std::printf("[ %d kills while calculating, %d told calculations ]\n", total, told);
}

// The very first start, killed while it creates the database: whatever is left, the next
// start opens it (creating what is missing, whole) and works.
TEST_F(CrashSafety, AFirstStartKilledWhileCreatingTheFileStartsNextTime)
{
    using std::chrono::microseconds;
    const int total = rounds(20);
    // The kills are aimed at the opening of the data, from the child's word that it begins
    // to its first post, and fall within as long as that takes this machine (the middle of
    // three starts): a fixed time is outrun by a fast machine, and the process's own start
    // before it creates nothing.
    const microseconds opening = [] {
        std::vector<microseconds> times;
        for (int i = 0; i < 3; ++i) {
            QTemporaryDir fresh;
            Child child({QStringLiteral("first"), fresh.path()});
            EXPECT_EQ(child.line(), QStringLiteral("opening"));
            const auto begun = std::chrono::steady_clock::now();
            EXPECT_FALSE(child.line().isEmpty());
            times.push_back(std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - begun));
        }
        std::sort(times.begin(), times.end());
        return times[1];
    }();
    int early = 0;
    int leftFile = 0;
    for (int round = 0; round < total; ++round) {
        QTemporaryDir fresh;
        const QStringList steps = [&] {
            Child child({QStringLiteral("first"), fresh.path()});
            EXPECT_EQ(child.line(), QStringLiteral("opening"));
            std::this_thread::sleep_for(
                microseconds(std::uniform_int_distribution<std::int64_t>(0, opening.count())(random)));
            ++g_kills;
            return child.killAndDrain();
        }();
        if (steps.isEmpty()) {
            ++early;
            leftFile += QFile::exists(fresh.path() + QStringLiteral("/smeta.sqlite"));
        }
        ASSERT_EQ(runToEnd({QStringLiteral("fill"), fresh.path(), QStringLiteral("1")}),
                  QStringList{QStringLiteral("filled")})
            << "round " << round << " after " << steps.size() << " steps";
        SqliteConnection c(fresh.path() + QStringLiteral("/smeta.sqlite"));
        expectSound(c, round);
        EXPECT_GE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(), 1);
    }
    std::printf("[ %d kills during the first start, %d of them before the first post returned, %d of those "
                "after the file was made; the opening takes %lld µs ]\n",
                total, early, leftFile, static_cast<long long>(opening.count()));
    // Nearly every kill falls before the first post; none would mean that no kill caught the
    // creating of the file, which is what this test is for.
    EXPECT_GT(early, 0);
}

namespace {

// A register of a few thousand estimates, made at once by SQL, as the previous program's tables.
QString previousProgramTables(const QString &folder)
{
    const QString registerFolder = folder + QStringLiteral("/register");
    const QString paradox = folder + QStringLiteral("/paradox");
    QDir().mkpath(registerFolder);
    QDir().mkpath(paradox);
    platform::Database source(registerFolder + QStringLiteral("/smeta.sqlite"), varnelaSchema());
    platform::Connection &c = source.connection();
    for (const char *sql : {
             "INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник цін')",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
             "INSERT INTO ServiceList (ID_ServiceList, ID_Service, Number, Name, Note) SELECT i, 1, i, 'Розділ ' || i, "
             "CASE WHEN i % 3 = 0 THEN printf('%.*c', 300 + i, 'ї') END FROM n",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
             "INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date, Cust_Name, Sum_Full, Note) SELECT i, i || '/2006', "
             "date('2006-01-01', '+' || (i % 700) || ' days'), 'Замовник ' || i, i * 10.5, "
             "CASE WHEN i % 2 = 0 THEN 'Примітка ґ № ' || i END FROM n",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
             "INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, ID_ServiceList, Name) SELECT i, (i + 2) / 3, i % 3 + "
             "1, "
             "i % 200 + 1, 'Розділ ' || i FROM n",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
             "INSERT INTO CostParam (ID_CostParam, ID_CostLnk, Number, Name, PValue) SELECT i, (i + 1) / 2, i % 2 + 1, "
             "'Параметр', i * 0.5 FROM n",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
             "INSERT INTO CostValue (ID_CostValue, ID_CostLnk, ID_TypeValue, Name, A, B) SELECT i, (i + 1) / 2, i % 2, "
             "'Табл. ' || i, i, i * 2 FROM n",
         })
        c.execute(QString::fromUtf8(sql));
    writeParadoxFolder(c, source.schema().tables.mid(0, 14), paradox);
    return paradox;
}

} // namespace

// An import of the previous program's tables, killed at any moment, into an empty register and
// over one that holds data: the register is either as it was or holds the whole import.
TEST_F(CrashSafety, AnImportIsWholeOrNoneAfterKills)
{
    const QString paradox = previousProgramTables(folder());
    const int whole = 1 + 200 + 1000 + 3000 + 6000 + 6000;
    const QString target = folder() + QStringLiteral("/target");
    const auto rows = [](SqliteConnection &c) {
        int n = 0;
        for (const char *table : {"Service", "ServiceList", "Cost", "CostLnk", "CostParam", "CostValue"})
            n += scalar(c, QStringLiteral("SELECT Count(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
        return n;
    };
    // The kills fall anywhere from the start to just after the commit: the child tells each
    // table's start and end and every few thousand rows, "imported" last, and a kill comes
    // after a random number of those lines and a random time of up to the whole import's on
    // this machine, so that about half of them come after the commit on a fast machine as on a
    // slow one.
    int told = 0;
    std::chrono::microseconds importing{};
    QDir().mkpath(target);
    {
        const auto started = std::chrono::steady_clock::now();
        Child child({QStringLiteral("import"), target, paradox});
        for (QString l = child.line(); !l.isEmpty() && l != QLatin1String("imported"); l = child.line())
            ++told;
        importing = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        child.killAndDrain();
    }
    const int total = rounds(50);
    int untouched = 0, imported = 0;
    for (int round = 0; round < total; ++round) {
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        const bool holdsData = round % 2 == 1;
        if (holdsData) {
            platform::Database old(target + QStringLiteral("/smeta.sqlite"), varnelaSchema());
            old.connection().execute(QStringLiteral("INSERT INTO Cost (ID_Cost, Cust_Name) VALUES (1, 'Старий')"));
        }
        const QStringList steps = runAndKill({QStringLiteral("import"), target, paradox}, told, int(importing.count()));
        SqliteConnection c(target + QStringLiteral("/smeta.sqlite"));
        expectSound(c, round);
        if (!c.tableNames().contains(QStringLiteral("Cost"))) {
            EXPECT_TRUE(steps.isEmpty()) << "round " << round;
            ++untouched;
            continue;
        }
        const int n = rows(c);
        if (n == whole) {
            ++imported;
            EXPECT_EQ(
                scalar(c, QStringLiteral("SELECT Highest FROM KeyCounter WHERE TableName = 'ServiceList'")).toInt(),
                200);
        } else {
            ++untouched;
            EXPECT_FALSE(steps.contains(QStringLiteral("imported"))) << "round " << round;
            EXPECT_EQ(n, holdsData ? 1 : 0) << "round " << round << " after " << steps.size() << " steps";
            if (holdsData) {
                EXPECT_EQ(scalar(c, QStringLiteral("SELECT Cust_Name FROM Cost")).toString(), QStringLiteral("Старий"));
            }
        }
        if (HasFailure())
            return;
    }
    std::printf("[ %d kills while importing: %d left the register as it was, %d found the import whole; the import "
                "takes %lld ms ]\n",
                total, untouched, imported, static_cast<long long>(importing.count() / 1000));
    EXPECT_GT(untouched, 0);
    EXPECT_GT(imported, 0);
}
