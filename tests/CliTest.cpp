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

// A working folder with two estimates; the first has three sections.
QString fixtureFolder(const QTemporaryDir &dir)
{
    cli(dir.path(), {QStringLiteral("check")});
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {dir.filePath(QStringLiteral("smeta.sqlite"))});
    sqlite.waitForStarted();
    sqlite.write("Insert Into Cost (ID_Cost, Cost_Number, Cust_Name, Sum_Full) Values (1, '1', 'Петренко Іван Петрович', 100);"
                 "Insert Into Cost (ID_Cost, Cost_Number, Cust_Name) Values (2, '2', 'Коваль');"
                 "Insert Into CostLnk (ID_Cost, Number, Name) Values (1, 1, 'Перша'), (1, 2, 'Друга'), (1, 3, 'Третя'),"
                 " (2, 1, 'Чужа');\n");
    sqlite.closeWriteChannel();
    sqlite.waitForFinished();
    return dir.path();
}

CliRun runScript(const QTemporaryDir &dir, const QString &script)
{
    QFile file(dir.filePath(QStringLiteral("t.pas")));
    if (file.open(QIODevice::WriteOnly))
        file.write(script.toUtf8());
    file.close();
    return cli(dir.path(), {QStringLiteral("run-script"), QStringLiteral("t.pas")});
}

struct OriCase
{
    const char *name;
    const char *script;
    const char *output;
};

// The library's functions as templates call them, over the fixture folder's data.
const OriCase kOriCases[] = {
    {"SumWrite with and without kopecks",
     "begin WriteLn(SumWrite(1234.56, True), '|'); WriteLn(SumWrite(21, False), '|'); end.",
     "Одна тисяча двісті тридцять чотири гривні 56 копійок |\nДвадцять одна гривня |\n"},
    {"RecordCount in both cases and without prefix",
     "begin WriteLn(RecordCount('DM4.TbCost'), ' ', RecordCount('dm4.tbcost'), ' ', RecordCount('TbCost')); end.",
     "2 2 0\n"},
    {"DataFirst and DataNext walk the sections of the current estimate",
     "var s: String; moved: Boolean;\n"
     "begin\n"
     "  DataFirst('DM4.TbCost'); LocateData('DM4.TbCost', 'Cust_Name', 'петренко іван петрович');\n"
     "  moved := DataFirst('DM4.TbCostLnk');\n"
     "  while not DataEof('DM4.TbCostLnk') do begin\n"
     "    s := s + GetValue('DM4.TbCostLnk', 'Name') + ';';\n"
     "    moved := moved or DataNext('DM4.TbCostLnk');\n"
     "  end;\n"
     "  WriteLn(s, ' ', moved);\n"
     "end.",
     "Перша;Друга;Третя; FALSE\n"},
    {"GetValue of a missing field is false, of an empty one null",
     "begin WriteLn(GetValue('DM4.TbCost', 'NoSuchField'), ' ', VarIsNull(GetValue('DM4.TbCost', 'Note'))); end.",
     "FALSE TRUE\n"},
    {"QuerySQL then RecordCount of DM4.QuerySQL",
     "begin WriteLn(QuerySQL('Select * From Cost'), ' ', RecordCount('DM4.QuerySQL')); end.",
     "TRUE 2\n"},
    {"SetValue posts at once",
     "begin DataFirst('DM4.TbCost'); SetValue('DM4.TbCost', 'PDV', 20.5);\n"
     " QuerySQL('Select PDV From Cost Where PDV > 0'); WriteLn(GetValue('dm4.querysql', 'PDV')); end.",
     "20.5\n"},
    {"Evaluate of an expression and of a non-expression",
     "var k: Integer; begin k := 4; WriteLn(Evaluate('k * 2 + 0.5')); WriteLn(Evaluate('k +')); end.",
     "8.5\nОчікується вираз, а знайдено кінець тексту\n"},
    {"Names shortened both ways, a surname alone unchanged",
     "begin WriteLn(ShortFamily('Петренко Іван Петрович'), '|', FamilyShort('Петренко Іван Петрович'), '|', FamilyShort('Коваль')); end.",
     "І. П. Петренко|Петренко І. П.|Коваль\n"},
    {"Number reading and dates in words",
     "begin WriteLn(TxtToInt('12abc'), ' ', TxtToFloat('', 7.5), ' ', DateWrite(0) = ''); end.",
     "12 7.5 TRUE\n"},
};

TEST(CliRunScript, OriFunctionsOverTheFolderData)
{
    for (const OriCase &c : kOriCases) {
        QTemporaryDir dir;
        fixtureFolder(dir);
        const CliRun run = runScript(dir, QString::fromUtf8(c.script));
        EXPECT_EQ(run.code, 0) << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, QString::fromUtf8(c.output)) << c.name;
    }
}

TEST(CliRunScript, AnErrorNamesFileLineAndColumnAndFails)
{
    QTemporaryDir dir;
    const CliRun run = runScript(dir, QStringLiteral("begin\n  WriteLn('before');\n  WriteLn(1 div 0);\nend."));
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, QStringLiteral("before\n"));
    EXPECT_EQ(run.err, QStringLiteral("t.pas:3:3: Ділення на нуль\n"));
}

} // namespace
