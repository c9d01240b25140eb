/*
 * Forks a child that posts numbered rows, kills it with SIGKILL after a few reports, and checks
 * that the database is intact and holds each reported row. The child reports through a pipe only
 * after post() has returned, so the last number read is the least that must be stored. The rounds
 * share one database and continue after its highest number.
 */
#include "platform/db/Table.h"
#include "tests/support/DbFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Posts rows named 0, 1, 2, ... and reports each number once its post has returned.
[[noreturn]] void postForever(const QString &path, int reportFd, int firstNumber)
{
    try {
        Database db(path, parentChildSchema());
        Table parents(db, QStringLiteral("TbParent"), QStringLiteral("Parent"), QStringLiteral("Name"));
        parents.open();
        for (int n = firstNumber;; ++n) {
            parents.append();
            parents.fieldByName(QStringLiteral("Name")).setValue(QString::number(n));
            parents.fieldByName(QStringLiteral("ID_Up")).setValue(n);
            parents.post();
            if (write(reportFd, &n, sizeof n) != sizeof n)
                _exit(3);
        }
    } catch (...) {
        // _exit ends the child without unwinding into the test it was forked from; the parent then
        // sees WIFSIGNALED fail.
        _exit(2);
    }
}

} // namespace

TEST(Durability, EveryReturnedPostSurvivesAKill)
{
    DbFixture f;
    std::mt19937 random(7);
    int next = 0;
    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            postForever(f.path, fds[1], next);
        }
        // With its own write end still open, the parent's read would block instead of returning 0
        // when the child exits early.
        close(fds[1]);
        const int wanted = std::uniform_int_distribution<int>(1, 15)(random);
        int reported = -1;
        for (int i = 0; i < wanted; ++i)
            ASSERT_EQ(read(fds[0], &reported, sizeof reported), ssize_t(sizeof reported));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << status;

        EXPECT_EQ(f.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // Every post that returned is there; one more may be, if the kill came after its commit.
        const int stored =
            f.scalar(QStringLiteral("SELECT COUNT(*) FROM Parent WHERE ID_Up <= %1").arg(reported)).toInt();
        // Numbers start at 0, so a last report of 4 means five rows.
        ASSERT_EQ(stored, reported + 1) << "round " << round;
        // The child may have stored rows beyond the last report, so reported + 1 could repeat a
        // number.
        next = f.scalar(QStringLiteral("SELECT MAX(ID_Up) FROM Parent")).toInt() + 1;
    }
}
