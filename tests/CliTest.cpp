#include "data/Data4.h"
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

namespace {

// Three estimates, two of them numbered "5/2026", each with one section on a collection row
// with a single rate row and a note that applies to its parameter's default.
void fillEstimates(const QString &folder)
{
    TDM4 dm(folder);
    platform::Connection &c = dm.database().connection();
    for (const char *statement : {
             "INSERT INTO Service (ID_Service) VALUES (1)",
             "INSERT INTO ServiceList (ID_ServiceList, ID_Service, \"Table\") VALUES (100, 1, 'Табл. 1')",
             "INSERT INTO ServiceTbl (ID_ServiceTbl, ID_ServiceList, Number, A) VALUES (1, 100, 1, 10)",
             "INSERT INTO ServiceNote (ID_ServiceNote, ID_ServiceList, Number, ID_TypeParameter, ID_TypeValue, "
             "ValueFrom, \"Default\", Kof) VALUES (1, 100, 1, 7, 2, 1, 2, 1.5)",
             "INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (1, '5/2026'), (2, '5/2026'), (3, '7')",
             "INSERT INTO CostLnk (ID_Cost, Number, ID_Service, ID_ServiceList) VALUES (1, 1, 1, 100), (2, 1, 1, 100), "
             "(3, 1, 1, 100)",
         })
        c.execute(QString::fromUtf8(statement));
}

QStringList linesByEstimate(const QString &folder)
{
    TDM4 dm(folder);
    auto s = dm.database().connection().prepare(QStringLiteral(
        "SELECT l.ID_Cost || ':' || v.ID_TypeValue FROM CostValue v JOIN CostLnk l ON l.ID_CostLnk = v.ID_CostLnk "
        "ORDER BY l.ID_Cost, v.ID_TypeValue"));
    QStringList lines;
    while (s->next())
        lines << s->value(0, platform::FieldType::Text).toString();
    return lines;
}

} // namespace

TEST(Cli, CalcRecalculatesTheLastEstimateOfANumberOrAll)
{
    QTemporaryDir dir;
    fillEstimates(dir.path());
    CliRun run = cli(dir.path(), {QStringLiteral("calc"), QStringLiteral("--estimate"), QStringLiteral("5/2026")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("5/2026: 1 sections\n"));
    EXPECT_EQ(linesByEstimate(dir.path()), QStringList({QStringLiteral("2:0"), QStringLiteral("2:1")}));

    run = cli(dir.path(), {QStringLiteral("calc"), QStringLiteral("--all")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(linesByEstimate(dir.path()).size(), 6);
}

TEST(Cli, CalcRefusesUnknownNumbersAndMissingArguments)
{
    QTemporaryDir dir;
    fillEstimates(dir.path());
    CliRun run = cli(dir.path(), {QStringLiteral("calc"), QStringLiteral("--estimate"), QStringLiteral("' OR 1=1 --")});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no estimate numbered"))) << run.err.toStdString();
    EXPECT_TRUE(linesByEstimate(dir.path()).isEmpty());

    run = cli(dir.path(), {QStringLiteral("calc")});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--estimate NUMBER"))) << run.err.toStdString();
}
