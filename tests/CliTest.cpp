#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct CliRun
{
    int code;
    QString out;
    QString err;
};

CliRun cli(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral(VARNELA_CLI), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Cli, CheckOpensAFreshFolderAndCountsEveryTable)
{
    QTemporaryDir dir;
    const CliRun run = cli(dir.path(), {QStringLiteral("check")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Service\nServiceLst\nServiceLnk\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("CostValue\n")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Cost: 0\n")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("smeta.sqlite"))));
}

TEST(Cli, CheckFailsClearlyOnADamagedDatabase)
{
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("smeta.sqlite")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, '\x7f'));
    junk.close();
    const CliRun run = cli(dir.path(), {QStringLiteral("check")});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("smeta.sqlite"))) << run.err.toStdString();
}

TEST(Cli, NamesItsCommandsWhenAskedForNone)
{
    QTemporaryDir dir;
    const CliRun run = cli(dir.path(), {});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("check")));
}
