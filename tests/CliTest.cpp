/*
 * Runs the command-line program in temporary folders and checks its exit code, its two output
 * streams and what it leaves in the register. cli() starts a command and returns code, out and
 * err; in these tests 0 is success, 1 a command that failed and 2 a missing command or argument.
 * Data is prepared and read back through TDM4 on the same folder, and where a test changes data
 * itself, that object is confined to a helper or a block, so it is closed before the program runs.
 * fixtureFolder() serves the script, copy, history and backup tests, fillEstimates() the calc
 * tests.
 */
#include "data/Data4.h"
#include "platform/system/SystemFacts.h"
#include "tests/support/CliRun.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

// Nothing is prepared in the folder: the check itself has to create smeta.sqlite with its tables,
// and then report on them.
TEST(Cli, CheckOpensAFreshFolderAndCountsEveryTable)
{
    QTemporaryDir dir;
    const CliRun run = cli(dir.path(), {QStringLiteral("check")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // startsWith pins the order of the first tables as well as their names.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Service\nServiceLst\nServiceLnk\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("CostValue\n")));
    // A fresh register has no estimates, and the count is printed even when it is zero.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Cost: 0\n")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("smeta.sqlite"))));
}

// Run from a plain terminal, with no session's runtime folder: the demonstration says what it
// did in both languages, and nothing of Qt's runtime folder.
TEST(Cli, DemoSaysWhatItWroteAndNothingOfTheRuntimeFolder)
{
    QTemporaryDir dir;
    // The variable is changed in the test's own environment, which the program inherits. It is put
    // back right after the run, with no assertion between that could leave early, so later tests
    // see it as it was.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const CliRun run = cli(dir.path(), {QStringLiteral("demo")});
    if (!runtime.isNull())
        qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // The whole output is compared, so one extra line would fail too. The folder is shown in the
    // system's own notation.
    EXPECT_EQ(run.out,
              QStringLiteral("Демонстраційні дані записано / demonstration data written: %1\n")
                  .arg(QDir::toNativeSeparators(dir.path())));
    // Qt is known to warn on standard error when this variable is unset, which is why that stream
    // is the one searched.
    EXPECT_FALSE(run.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << run.err.toStdString();
}

TEST(Cli, CheckFailsClearlyOnADamagedDatabase)
{
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("smeta.sqlite")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // A file filled with one repeated byte lacks the header that opens an SQLite database. It has
    // the name the program uses, so it is taken for the register; closing it puts the bytes on
    // disk before the program reads them.
    junk.write(QByteArray(4096, '\x7f'));
    junk.close();
    const CliRun run = cli(dir.path(), {QStringLiteral("check")});
    EXPECT_EQ(run.code, 1);
    // The message has to name the file, so that the user knows which one is damaged.
    EXPECT_TRUE(run.err.contains(QStringLiteral("smeta.sqlite"))) << run.err.toStdString();
}

// With no command the list of commands goes to standard error and the exit code is 2, so a calling
// script does not take the help for a result.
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
    // The check command makes the program create its store in the empty folder before the rows are
    // added.
    cli(dir.path(), {QStringLiteral("check")});
    // Through the program's own store: its texts' alphabetical order is unknown to other tools.
    TDM4 dm(dir.path());
    platform::Connection &c = dm.database().connection();
    // The customer's full name in mixed case matters: a script looks it up in lower case, and the
    // copy test finds the copied estimate by it.
    c.execute(QStringLiteral("Insert Into Cost (ID_Cost, Cost_Number, Cust_Name, Sum_Full) "
                             "Values (1, '1', 'Петренко Іван Петрович', 100)"));
    c.execute(QStringLiteral("Insert Into Cost (ID_Cost, Cost_Number, Cust_Name) Values (2, '2', 'Коваль')"));
    // ID_CostLnk is left for the store to assign. The section of estimate 2 is there to be missed:
    // a walk over the sections of estimate 1 that showed it would have lost its link to the
    // current estimate.
    c.execute(QStringLiteral("Insert Into CostLnk (ID_Cost, Number, Name) Values (1, 1, 'Перша'), (1, 2, 'Друга'), "
                             "(1, 3, 'Третя'), (2, 1, 'Чужа')"));
    return dir.path();
}

// Saves the script as UTF-8 under a fixed name and passes that name relative to the folder, which
// is why the expected error messages begin with "t.pas:".
CliRun runScript(const QTemporaryDir &dir, const QString &script)
{
    QFile file(dir.filePath(QStringLiteral("t.pas")));
    if (file.open(QIODevice::WriteOnly))
        file.write(script.toUtf8());
    file.close();
    return cli(dir.path(), {QStringLiteral("run-script"), QStringLiteral("t.pas")});
}

// One script with the exact standard output it must give; name appears in the failure message. The
// texts are UTF-8 literals and are converted where they are used.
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
     "begin WriteLn(QuerySQL('Select * From Cost'), ' ', RecordCount('DM4.QuerySQL')); end.", "TRUE 2\n"},
    {"SetValue posts at once",
     "begin DataFirst('DM4.TbCost'); SetValue('DM4.TbCost', 'PDV', 20.5);\n"
     " QuerySQL('Select PDV From Cost Where PDV > 0'); WriteLn(GetValue('dm4.querysql', 'PDV')); end.",
     "20,5\n"},
    {"Evaluate of an expression and of a non-expression",
     "var k: Integer; begin k := 4; WriteLn(Evaluate('k * 2 + 0.5')); WriteLn(Evaluate('k +')); end.",
     "8,5\nОчікується вираз, а знайдено кінець тексту\n"},
    {"Names shortened both ways, a surname alone unchanged",
     "begin WriteLn(ShortFamily('Петренко Іван Петрович'), '|', FamilyShort('Петренко Іван Петрович'), '|', "
     "FamilyShort('Коваль')); end.",
     "І. П. Петренко|Петренко І. П.|Коваль\n"},
    {"Number reading and dates in words",
     "begin WriteLn(TxtToInt('12abc'), ' ', TxtToFloat('', 7.5), ' ', DateWrite(0) = ''); end.", "12 7,5 TRUE\n"},
};

TEST(CliRunScript, OriFunctionsOverTheFolderData)
{
    // Each case gets a new folder, since one of them writes PDV into an estimate and others count
    // or read the same rows.
    for (const OriCase &c : kOriCases) {
        QTemporaryDir dir;
        fixtureFolder(dir);
        const CliRun run = runScript(dir, QString::fromUtf8(c.script));
        EXPECT_EQ(run.code, 0) << c.name << ": " << run.err.toStdString();
        // In the case that walks the sections, moved gathers the results of DataFirst and of each
        // DataNext and is still FALSE at the end, although all three names were read: a template
        // must loop on DataEof, not on those results. Numbers print with a decimal comma, so 4 * 2
        // + 0.5 is "8,5".
        EXPECT_EQ(run.out, QString::fromUtf8(c.output)) << c.name;
    }
}

TEST(CliRunScript, AnErrorNamesFileLineAndColumnAndFails)
{
    QTemporaryDir dir;
    // The division stands on the third line inside a WriteLn that begins in column 3, and 3:3 is
    // the position expected: the start of the statement, not of the div.
    const CliRun run = runScript(dir, QStringLiteral("begin\n  WriteLn('before');\n  WriteLn(1 div 0);\nend."));
    EXPECT_EQ(run.code, 1);
    // What the script wrote before the error is kept, and the error goes to the other stream.
    EXPECT_EQ(run.out, QStringLiteral("before\n"));
    EXPECT_EQ(run.err, QStringLiteral("t.pas:3:3: Ділення на нуль\n"));
}

// A template's query that would write stops the script, as any error of the store does.
TEST(CliRunScript, AQueryThatWouldWriteStopsTheScriptAndChangesNothing)
{
    QTemporaryDir dir;
    fixtureFolder(dir);
    // Returning makes the Delete hand back rows as a Select does, so having a result is not enough
    // to pass for a reading query.
    const CliRun run = runScript(dir,
                                 QStringLiteral("begin\n  WriteLn('before');\n"
                                                "  QuerySQL('Delete From CostLnk Returning ID_CostLnk');\n"
                                                "  WriteLn('after');\nend."));
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, QStringLiteral("before\n"));
    // Only the beginning is fixed; whatever follows the colon is left open.
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("t.pas:3:3: Запит шаблону може лише читати дані: ")))
        << run.err.toStdString();
    TDM4 dm(dir.path());
    // The rows are counted in the store itself: three sections of the first estimate and one of
    // the second must still be there.
    auto count = dm.database().connection().prepare(QStringLiteral("SELECT COUNT(*) FROM CostLnk"));
    ASSERT_TRUE(count->next());
    EXPECT_EQ(count->value(0, platform::FieldType::Integer).toInt(), 4);
}

} // namespace

// Every user of the computer sees a program's command line: a password in the address given there
// is warned of once, and never shown back.
TEST(Cli, WarnsOfAPasswordInTheAddressOnItsCommandLine)
{
    QTemporaryDir dir;
    // The socket folder does not exist, so each connection fails and the test needs no server. The
    // warning must appear all the same, which shows that it does not depend on a successful
    // connection.
    const QString address = QStringLiteral("host=/nonexistent/socket dbname=varnela user=olena password=s3cret");
    const QString warning = QStringLiteral("varnela-cli: Адреса реєстру в командному рядку містить пароль");
    // The same password in three forms: the option's value as a separate argument, joined to it by
    // an equals sign, and inside a connection URI, where %2F is the encoded slash of the socket
    // path.
    for (const QStringList &option :
         {QStringList{QStringLiteral("--database"), address}, QStringList{QStringLiteral("--database=") + address},
          QStringList{QStringLiteral("--database"),
                      QStringLiteral("postgresql://olena:s3cret@%2Fnonexistent/varnela")}}) {
        const CliRun run = cli(dir.path(), option + QStringList{QStringLiteral("check")});
        EXPECT_EQ(run.code, 1);
        // Exactly one warning, even though the address is also involved in the connection error
        // that follows.
        EXPECT_EQ(run.err.count(warning), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("~/.pgpass"))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Не вдалося з'єднатися з сервером бази даних")))
            << run.err.toStdString();
        // Both streams are searched, because an error about the connection could quote the address
        // it was given.
        EXPECT_FALSE((run.out + run.err).contains(QLatin1String("s3cret"))) << run.err.toStdString();
    }

    // Without a password, nothing to warn of.
    const CliRun plain = cli(dir.path(),
                             {QStringLiteral("--database"), QStringLiteral("host=/nonexistent/socket dbname=varnela"),
                              QStringLiteral("check")});
    EXPECT_EQ(plain.code, 1);
    EXPECT_FALSE(plain.err.contains(warning)) << plain.err.toStdString();

    // The usage says where a password goes.
    EXPECT_TRUE(cli(dir.path(), {}).err.contains(QStringLiteral("~/.pgpass, in PGPASSWORD or in a service file")));
}

namespace {

// Three estimates, two of them numbered "5/2026", each with one section on a collection row
// with a single rate row and a note that applies to its parameter's default.
void fillEstimates(const QString &folder)
{
    // Opens the store in the folder and fills it without running the program, so no section has
    // value lines until a calc command writes them.
    TDM4 dm(folder);
    platform::Connection &c = dm.database().connection();
    // Rows that others refer to are inserted first. "Table" and "Default" are quoted because they
    // are SQL keywords. All three sections point to collection row 100, so each is expected to get
    // the same lines when calculated.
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

// Gives one entry for each value line, the estimate's ID and the line's ID_TypeValue: "2:0" is a
// line of type 0 in estimate 2. Sorting in the query lets a test compare the whole list; an empty
// list means that nothing was calculated.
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
    // Two estimates have this number, with IDs 1 and 2, and the later one is meant.
    CliRun run = cli(dir.path(), {QStringLiteral("calc"), QStringLiteral("--estimate"), QStringLiteral("5/2026")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("5/2026: 1 sections\n"));
    // One section gives two lines, types 0 and 1. No entry begins with 1 or 3, so the older
    // estimate of the same number and the unrelated one were left alone.
    EXPECT_EQ(linesByEstimate(dir.path()), QStringList({QStringLiteral("2:0"), QStringLiteral("2:1")}));

    run = cli(dir.path(), {QStringLiteral("calc"), QStringLiteral("--all")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // Three sections with two lines each make 6. Estimate 2 had been calculated before; had its
    // new lines been added to the old ones, there would be 8.
    EXPECT_EQ(linesByEstimate(dir.path()).size(), 6);
}

TEST(Cli, CalcNamesTheSectionsItCouldNotPriceAndFails)
{
    QTemporaryDir dir;
    fillEstimates(dir.path());
    {
        TDM4 dm(dir.path());
        // The new section of estimate 3 points to collection row 999, which fillEstimates() does
        // not create.
        dm.database().connection().execute(QStringLiteral("INSERT INTO CostLnk (ID_Cost, Number, Name, ID_Service, "
                                                          "ID_ServiceList) VALUES (3, 2, 'Винесення меж', 1, 999)"));
    }
    CliRun run = cli(dir.path(), {QStringLiteral("calc"), QStringLiteral("--estimate"), QStringLiteral("7")});
    EXPECT_EQ(run.code, 1);
    // The count covers the section that could not be priced too, so the exit code and the message
    // are what tell of the failure.
    EXPECT_EQ(run.out, QStringLiteral("7: 2 sections\n"));
    // The message gives the section's number, its name and the code that was not found, enough to
    // find it in the estimate.
    EXPECT_TRUE(
        run.err.contains(QStringLiteral("розділ 2 «Винесення меж»: розділу збірника цін (код 999) більше немає")))
        << run.err.toStdString();
    // The other estimates are calculated all the same.
    run = cli(dir.path(), {QStringLiteral("calc"), QStringLiteral("--all")});
    EXPECT_EQ(run.code, 1);
    // The three sound sections have their two lines each, 6 in all, and the broken one has none.
    EXPECT_EQ(linesByEstimate(dir.path()).size(), 6);
}

TEST(Cli, CalcRefusesUnknownNumbersAndMissingArguments)
{
    QTemporaryDir dir;
    fillEstimates(dir.path());
    // Pasted into a query, this text would close the string and match each estimate. It must be
    // taken as a plain number that no estimate has.
    CliRun run = cli(dir.path(), {QStringLiteral("calc"), QStringLiteral("--estimate"), QStringLiteral("' OR 1=1 --")});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no estimate numbered"))) << run.err.toStdString();
    // The list is still empty, so the refused command calculated nothing.
    EXPECT_TRUE(linesByEstimate(dir.path()).isEmpty());

    // A calc that says neither which estimate nor all of them is answered with the usage and does
    // not fall back on calculating everything.
    run = cli(dir.path(), {QStringLiteral("calc")});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--estimate NUMBER"))) << run.err.toStdString();
}

TEST(Cli, CopyPrintsTheNewNumberAndCopiesTheSections)
{
    QTemporaryDir dir;
    fixtureFolder(dir);
    CliRun run = cli(dir.path(), {QStringLiteral("copy"), QStringLiteral("--estimate"), QStringLiteral("1")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // Numbers 1 and 2 are taken, so the copy becomes 3. The number stands alone on its line, ready
    // for use by another command.
    EXPECT_EQ(run.out, QStringLiteral("3\n"));
    TDM4 dm(dir.path());
    // Looks for the copy by its new number and the customer's name together, so the name must have
    // been copied as well. Without a match group_concat still returns one row, holding null, and
    // it is the comparison of the names that fails.
    auto sections = dm.database().connection().prepare(
        QStringLiteral("SELECT group_concat(l.Name, ',') FROM CostLnk l JOIN Cost c ON c.ID_Cost = l.ID_Cost "
                       "WHERE c.Cost_Number = '3' AND c.Cust_Name = 'Петренко Іван Петрович'"));
    ASSERT_TRUE(sections->next());
    EXPECT_EQ(sections->value(0, platform::FieldType::Text).toString(), QStringLiteral("Перша,Друга,Третя"));

    run = cli(dir.path(), {QStringLiteral("copy"), QStringLiteral("--estimate"), QStringLiteral("77")});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no estimate numbered \"77\""))) << run.err.toStdString();
}

// One line a change, its columns apart by tabs: the estimate of that number created last, and a
// deleted one's history still.
TEST(Cli, HistoryPrintsTheChangesOfAnEstimate)
{
    QTemporaryDir dir;
    fixtureFolder(dir);
    {
        TDM4 dm(dir.path());
        platform::Connection &c = dm.database().connection();
        // A second estimate numbered 2, created after the fixture's: its history is the one
        // expected, not that of the older 2.
        c.execute(QStringLiteral("Insert Into Cost (ID_Cost, Cost_Number, Cust_Name) Values (3, '2', 'Бойко')"));
        c.execute(QStringLiteral("Update Cost Set Cust_Name = 'Ярема' Where ID_Cost = 3"));
        // Estimate 1 is deleted, yet its number must still lead to its history.
        c.execute(QStringLiteral("Delete From Cost Where ID_Cost = 1"));
    }
    // The changes are made by the test itself, under the same user and on the same computer, so
    // these two values are the ones the register should have recorded.
    const QString user = platform::userName(), host = platform::computerName();
    const QStringList header{QStringLiteral("Час"), QStringLiteral("Користувач"), QStringLiteral("Комп'ютер"),
                             QStringLiteral("Дія"), QStringLiteral("Поля")};
    // Expected columns after the time, oldest change first. Creation and deletion list no fields;
    // a change shows the field's label with its old and new value. The sections the fixture added
    // to these estimates do not appear.
    const std::pair<const char *, QList<QStringList>> cases[] = {
        {"2",
         {{user, host, QStringLiteral("створено"), QString()},
          {user, host, QStringLiteral("змінено"), QStringLiteral("Замовник: Бойко -> Ярема")}}},
        {"1",
         {{user, host, QStringLiteral("створено"), QString()}, {user, host, QStringLiteral("видалено"), QString()}}},
    };
    // The moment of a change cannot be foreseen, so only its form is checked, anchored at both
    // ends.
    const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    for (const auto &[number, expected] : cases) {
        const CliRun run =
            cli(dir.path(), {QStringLiteral("history"), QStringLiteral("--estimate"), QString::fromLatin1(number)});
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line more than the changes, for the header. It must be an ASSERT, because the loop
        // below indexes lines by the size of expected.
        ASSERT_EQ(lines.size(), expected.size() + 1) << run.out.toStdString();
        EXPECT_EQ(lines[0].split(QLatin1Char('\t')), header);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Empty parts are kept here, unlike in the split into lines: a creation ends in a tab
            // and an empty last column, which has to count as a column.
            const QStringList columns = lines[i + 1].split(QLatin1Char('\t'));
            EXPECT_TRUE(time.match(columns.value(0)).hasMatch()) << lines[i + 1].toStdString();
            EXPECT_EQ(columns.mid(1), expected[i]) << number;
        }
    }
    const CliRun unknown =
        cli(dir.path(), {QStringLiteral("history"), QStringLiteral("--estimate"), QStringLiteral("77")});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("no estimate numbered \"77\""))) << unknown.err.toStdString();
}

TEST(Cli, BackupAndRestoreTheRegister)
{
    // The copy lives in a folder of its own, so what happens to the register's folder cannot touch
    // it.
    QTemporaryDir dir, elsewhere;
    fixtureFolder(dir);
    const QString copy = elsewhere.filePath(QStringLiteral("копія.sqlite"));
    CliRun run = cli(dir.path(), {QStringLiteral("backup"), copy});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    {
        TDM4 dm(dir.path());
        // Emptying the register after the backup means that the two estimates counted later can
        // have come only from the copy.
        dm.database().connection().execute(QStringLiteral("DELETE FROM Cost"));
    }
    run = cli(dir.path(), {QStringLiteral("restore"), copy});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // The register that was replaced is not thrown away, and the user is told where it went.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Попередній реєстр збережено в"))) << run.out.toStdString();
    run = cli(dir.path(), {QStringLiteral("check")});
    // A separate run of the program reads the restored file, so the result is on disk and not just
    // in the memory of the restore command.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Cost: 2\n"))) << run.out.toStdString();

    const QString junk = elsewhere.filePath(QStringLiteral("junk.sqlite"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Too short and without the SQLite header. The refusal must also tell the user that the
    // register was left unchanged.
    file.write("not a register");
    file.close();
    run = cli(dir.path(), {QStringLiteral("restore"), junk});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("це не база даних SQLite. Реєстр не змінено.")))
        << run.err.toStdString();
}
