// One running copy per working folder, with the real program started headless: a second
// start says so and ends without touching the data; a copy that crashed leaves no lock that
// stops the next start.

#include "tests/support/ProgramStarts.h"
#include "tests/support/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>

namespace {

const QString kSecondCopy = QStringLiteral("Ця робоча папка вже відкрита іншою копією програми Варнела");

class SingleCopy : public ProgramStarts
{
protected:
    // Every file of the folder but the run log, with a digest of its bytes.
    QMap<QString, QByteArray> dataFiles() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
            if (name == QLatin1String("smeta.log"))
                continue;
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                files[name] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        }
        return files;
    }
};

} // namespace

TEST_F(SingleCopy, ASecondStartOnTheFolderSaysSoAndLeavesTheDataAlone)
{
    start(first);
    ASSERT_TRUE(waitForStarts(first, 1)) << log().toStdString() << first.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("smeta.lock"))));
    const QMap<QString, QByteArray> before = dataFiles();
    ASSERT_TRUE(before.contains(QStringLiteral("smeta.sqlite")));

    start(second);
    ASSERT_TRUE(second.waitForFinished(180000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    const QString said = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(said.contains(kSecondCopy)) << said.toStdString();
    EXPECT_TRUE(said.contains(dir.path())) << said.toStdString();
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The second copy opened no database: the log has no second opening.
    EXPECT_EQ(log().count(QStringLiteral("Открытие баз данных")), 1);
}

TEST_F(SingleCopy, ALockLeftByACrashDoesNotStopTheNextStart)
{
    start(first);
    ASSERT_TRUE(waitForStarts(first, 1)) << log().toStdString();
    first.kill(); // SIGKILL: the lock file stays behind
    ASSERT_TRUE(first.waitForFinished(30000));
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("smeta.lock"))));

    start(third);
    ASSERT_TRUE(waitForStarts(third, 2)) << log().toStdString() << third.readAllStandardError().toStdString();
    EXPECT_FALSE(QString::fromUtf8(third.readAllStandardError()).contains(kSecondCopy));
    QFile lock(dir.filePath(QStringLiteral("smeta.lock")));
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readLine().trimmed().toLongLong(), third.processId());
}

// A folder protected from writing after a crash: the lock cannot be made there, which is not
// taken for a second copy; the start goes on as usual (the run log cannot be written, so the
// start ends with errors and says why), and nothing in the folder changes.
TEST_F(SingleCopy, AFolderProtectedFromWritingIsNotTakenForASecondCopy)
{
    // On a file system of its own, so that it can be made read-only even for root.
    SmallFileSystem fs;
    if (!fs.mount(dir.path(), "size=16m"))
        GTEST_SKIP() << "needs a file system of the test's own (root)";
    start(first);
    ASSERT_TRUE(waitForStarts(first, 1)) << log().toStdString();
    first.kill();
    ASSERT_TRUE(first.waitForFinished(30000));
    ASSERT_TRUE(fs.remountReadOnly()) << std::strerror(errno);
    const QMap<QString, QByteArray> before = dataFiles();

    start(second);
    QString said;
    QElapsedTimer timer;
    timer.start();
    while (!said.contains(QStringLiteral("журналу")) && timer.elapsed() < 180000 && !second.waitForFinished(200))
        said += QString::fromUtf8(second.readAllStandardError());
    said += QString::fromUtf8(second.readAllStandardError());
    EXPECT_FALSE(said.contains(kSecondCopy)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Помилка запису журналу"))) << said.toStdString();
    EXPECT_EQ(second.state(), QProcess::Running); // the window stays
    EXPECT_EQ(dataFiles(), before);
    std::printf("[ the user sees: %s ]\n", qPrintable(said.trimmed()));
}
