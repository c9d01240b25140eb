// varnela-cli import, as a firm moving over would run it: the demonstration register written as
// the previous program's Paradox tables (by pxlib's own writer), imported into an empty folder,
// compared row by row, priced and printed; and the bad folders and registers it must refuse.

#include "data/Schema.h"
#include "platform/db/Database.h"
#include "platform/system/Locale.h"
#include "platform/system/NumberFormat.h"
#include "tests/support/CliRun.h"
#include "tests/support/HostPrograms.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SqlRows.h"
#include "tests/support/TestStore.h"
#include "tests/support/paradox/ParadoxFolderWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using platform::FieldType;

namespace {

// The first fourteen tables of the schema, in schema order, are the ones written, compared and
// counted here. The order shows in the output too: Service is [1/14] and CostValue is [13/14], so
// a table added among them shifts those lines and the totals.
QList<platform::TableDef> fourteenTables() { return varnelaSchema().tables.mid(0, 14); }

QString registerOf(const QString &folder) { return folder + QStringLiteral("/smeta.sqlite"); }

// A copy kept in the rollback journal's mode is one file, as the user carries it: whatever reads
// it leaves no -shm or -wal beside it. The mode is told by the header's two version bytes.
bool inRollbackJournalMode(const QString &copy)
{
    QFile file(copy);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(20) : QByteArray();
    return header.size() == 20 && header[18] == 1 && header[19] == 1;
}

// Opens the register for this one statement and closes it on return, so no connection of the test
// is left open while varnela-cli works on the same file. In an empty folder the opening also makes
// the register and its tables.
void exec(const QString &folder, const QString &sql)
{
    platform::Database db(registerOf(folder), varnelaSchema());
    db.connection().execute(sql);
}

// One string per row, for SQL that asks for a value or two; callers take value(0), which is an
// empty string when no row came back.
QStringList rows(const QString &folder, const QString &sql)
{
    platform::Database db(registerOf(folder), varnelaSchema());
    return sqlRows(db.connection(), sql);
}

// Every row of a table, every field read as its type, an empty text as empty: the old format
// knows no difference between the two.
QStringList tableRows(platform::Connection &c, const platform::TableDef &table)
{
    // Names are quoted because some, such as Date and Number, are also SQL words, and they are
    // listed in schema order so that column i of the result is table.fields[i].
    QStringList names;
    for (const platform::FieldDef &f : table.fields)
        names << QLatin1Char('"') + f.name + QLatin1Char('"');
    // Sorting by the first field makes the comparison independent of the order in which the rows
    // were inserted.
    auto s =
        c.prepare(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY 1").arg(names.join(QLatin1Char(',')), table.name));
    QStringList result;
    while (s->next()) {
        QStringList row;
        for (qsizetype i = 0; i < table.fields.size(); ++i) {
            // Reading by the field's declared type gives the same text for the same value
            // whichever database holds it. A null and an empty text both become ∅, while a zero
            // stays "0"; date-times keep their milliseconds, so a lost .250 shows as a difference.
            const QVariant v = s->value(int(i), table.fields[i].type);
            row << (v.isNull() || v.toString().isEmpty()     ? QStringLiteral("∅")
                        : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs)
                                                             : v.toString());
        }
        result << row.join(QLatin1Char('|'));
    }
    return result;
}

// The demonstration register, priced, with memo texts short and long and the letters the old
// code page must carry, made once for every test here.
class ImportCli : public ::testing::Test
{
protected:
    // GoogleTest runs this once before the first test of the suite. The tests share the result, so
    // they must only read it; a test that needs other data works on a copy.
    static void SetUpTestSuite()
    {
        demo = new QTemporaryDir;
        const CliRun run = cli(demo->path(), {QStringLiteral("demo")});
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        // The text goes straight into a quoted SQL literal, which works because its apostrophe is
        // the typographic ’ and not the plain one that would end the literal. Sixty repeats of 108
        // characters make 6480, far past a short memo.
        const QString longNote = QStringLiteral("Межі погоджено з суміжниками; ґрунти, їхні межі та є № ділянки — "
                                                "«як у старій програмі», п’ять примірників. ")
                                     .repeated(60);
        // The quarter second in Created checks that the fraction survives the old format, next to
        // the long memo in the same row.
        exec(demo->path(),
             QStringLiteral("UPDATE Cost SET Note = '%1', Created = '2026-03-02 09:15:30.250' WHERE ID_Cost = 1")
                 .arg(longNote));
        exec(demo->path(), QStringLiteral("UPDATE Cost SET Note = '№ 7 ї’' WHERE ID_Cost = 2"));
        exec(demo->path(),
             QStringLiteral("UPDATE ServiceList SET Note = 'Ґрунти І–ІІІ категорій; №№ таблиць за збірником' "
                            "WHERE ID_ServiceList IN (2, 5)"));
    }
    static void TearDownTestSuite() { delete demo; }

    // The source register's tables as Paradox files in a folder of their own.
    QString paradoxFolder(const ParadoxFolderOptions &options = {}, const QString &source = demo->path())
    {
        // The default source is looked up at each call, after SetUpTestSuite has set demo. The
        // files land in this test's own paradox folder, and the register is closed again on
        // return.
        platform::Database db(registerOf(source), varnelaSchema());
        writeParadoxFolder(db.connection(), fourteenTables(), paradox.path(), options);
        return paradox.path();
    }
    // Works on whatever paradoxFolder() has written, so that must be called first; the register is
    // made in target.
    CliRun import(const QStringList &extra = {})
    {
        return cli(target.path(), QStringList{QStringLiteral("import"), paradox.path()} + extra);
    }
    // The demonstration register gives 126, the number the import's total line reports too.
    int rowCount(const QString &folder)
    {
        int n = 0;
        for (const platform::TableDef &t : fourteenTables())
            n += rows(folder, QStringLiteral("SELECT Count(*) FROM \"%1\"").arg(t.name)).value(0).toInt();
        return n;
    }

    // One demo folder serves the whole suite, while GoogleTest builds a new fixture for each test,
    // so paradox and target start empty every time.
    static QTemporaryDir *demo;
    QTemporaryDir paradox, target;
};

QTemporaryDir *ImportCli::demo = nullptr;

// The no-break space that the test sets as thousand separator becomes a plain one, as in the text
// taken from the PDF. With the separators set below, 1234.5 gives "1 234,50".
QString money(double x)
{
    return platform::formatFloat(QStringLiteral("#,##0.00"), x).replace(QChar(0xA0), QLatin1Char(' '));
}

} // namespace

// File names in any letter case and a deleted row: every row of every table comes in as it
// was, the program prices and prints an imported estimate, and its sums are the old ones.
TEST_F(ImportCli, TheDemoRegisterComesOverWholeAndPrintsWithTheSameSums)
{
    SKIP_WITHOUT_HOST_PROGRAM("pdftotext", "-v");
    ParadoxFolderOptions options;
    options.fileNames = {{QStringLiteral("Service"), QStringLiteral("SERVICE.DB")},
                         {QStringLiteral("ServiceList"), QStringLiteral("servicelist.db")},
                         {QStringLiteral("CostValue"), QStringLiteral("costvalue.Db")}};
    options.deletedRowIn = QStringLiteral("Cost");
    paradoxFolder(options);
    const CliRun run = import();
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("[1/14] Service (SERVICE.DB): прочитано рядків: 1\n")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("[13/14] CostValue (costvalue.Db): прочитано рядків: 15\n")));
    EXPECT_TRUE(run.out.contains(QRegularExpression(
        QStringLiteral("\nТаблиця +Файл +Прочитано +Імпортовано +Відмовлено +без власника +дат поза межами\n"))));
    EXPECT_TRUE(run.out.contains(QRegularExpression(QStringLiteral("\nCost +Cost.db +3 +3 +0 +0 +0\n"))))
        << "the deleted row stays deleted";
    EXPECT_TRUE(run.out.contains(QRegularExpression(QStringLiteral("\nРазом +126 +126 +0 +0 +0\n"))))
        << run.out.toStdString();

    {
        platform::Database before(registerOf(demo->path()), varnelaSchema());
        platform::Database after(registerOf(target.path()), varnelaSchema());
        for (const platform::TableDef &t : fourteenTables())
            EXPECT_EQ(tableRows(after.connection(), t), tableRows(before.connection(), t)) << t.name.toStdString();
    }

    platform::setDecimalSeparator(QLatin1Char(','));
    platform::setThousandSeparator(QChar(0xA0));
    for (const QString &number : {QStringLiteral("1/2026"), QStringLiteral("2/2026")}) {
        const QString oldSum =
            rows(demo->path(), QStringLiteral("SELECT Sum_Full FROM Cost WHERE Cost_Number = '%1'").arg(number))
                .value(0);
        ASSERT_EQ(cli(target.path(), {QStringLiteral("calc"), QStringLiteral("--estimate"), number}).code, 0);
        const QString pdf = target.filePath(QStringLiteral("estimate.pdf"));
        const CliRun print =
            cli(target.path(),
                {QStringLiteral("print"), QStringLiteral("--estimate"), number, QStringLiteral("--pdf"), pdf});
        ASSERT_EQ(print.code, 0) << print.err.toStdString();
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(60000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput())
                                 .replace(QChar(0xA0), QLatin1Char(' '))
                                 .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        EXPECT_TRUE(page.contains(QStringLiteral("Всього з ПДВ, грн: ") + money(oldSum.toDouble())))
            << number.toStdString() << "\n"
            << page.toStdString();
        EXPECT_EQ(rows(target.path(), QStringLiteral("SELECT Sum_Full FROM Cost WHERE Cost_Number = '%1'").arg(number))
                      .value(0),
                  oldSum)
            << "the template writes the same sum back";
    }
}

namespace {

// A case runs in this order: before, writing the Paradox files, damage, filling the target
// register if asked, the import, the checks.
struct BadCase
{
    const char *name;
    std::function<void(const QString &paradox, ParadoxFolderOptions &, const QString &source)>
        before; // source changes first
    // Runs on the finished files, for faults the writer itself would not produce.
    std::function<void(const QString &paradox)> damage;
    bool registerHoldsData;
    bool replace;
    int code;
    const char *said; // in the output or the error output
    int rowsAfter;    // rows of the fourteen tables after the run; -1: those of the imported folder
};

// The ASSERT leaves only this helper, not the test that called it, so after a failure the case
// still runs on and reports its own mismatches.
void cut(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.resize(size)) << path.toStdString();
}

// The header of a table pxlib wrote (version 7): the record's and the header's sizes come first,
// and the fields' types and sizes, a byte each, from 0x78.
constexpr int kFieldInfo = 0x78;

// Field `n` (from 0) of the table said to be `size` bytes wide.
void widen(const QString &path, int n, int size)
{
    patchParadoxFile(path, kFieldInfo + 2 * n + 1, QByteArray(1, char(size)));
}

// The first data block names itself as the next one.
void loopBlocks(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(4);
    const int headerSize = quint8(head[2]) | quint8(head[3]) << 8;
    file.close();
    patchParadoxFile(path, headerSize, QByteArrayLiteral("\x01\x00"));
}

// Also creates the file when it is not there, which the readme.txt case relies on.
void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Each bad input gives its message, and the register is either untouched or holds what came in.
TEST_F(ImportCli, BadFoldersAndRegistersAreToldAndChangeNothingHalfway)
{
    const auto none = [](const QString &) {};
    const auto unchanged = [](const QString &, ParadoxFolderOptions &, const QString &) {};
    const BadCase cases[] = {
        {"a truncated file", unchanged, [](const QString &p) { cut(p + QStringLiteral("/Cost.db"), 9000); }, false,
         false, 1, "Cost.db: файл обрізано (9000 байтів замість 18432)", 0},
        {"a file that is no Paradox table", unchanged,
         [](const QString &p) {
             overwrite(p + QStringLiteral("/Cost.db"), QByteArrayLiteral("Кошториси 2006 року\n").repeated(300));
         },
         false, false, 1, "Cost.db: це не таблиця Paradox або її заголовок пошкоджено", 0},
        // A reader that trusted the header would turn a negative number's bytes over, as many as it
        // says.
        {"a number field 255 bytes wide", unchanged,
         [](const QString &p) {
             // -1 in the first row.
             patchParadoxFile(p + QStringLiteral("/Cost.db"), paradoxRowField(p + QStringLiteral("/Cost.db"), 6),
                              QByteArrayLiteral("\x40\x0F\xFF\xFF\xFF\xFF\xFF\xFF"));
             widen(p + QStringLiteral("/Cost.db"), 6, 255);
         },
         false, false, 1, "файл Cost.db пошкоджено: поле 7 (число) завширшки 255 байтів замість 8", 0},
        // A reader that followed the chain would go round for ever.
        {"a block that is its own next block", unchanged,
         [](const QString &p) { loopBlocks(p + QStringLiteral("/Cost.db")); }, false, false, 1,
         "файл Cost.db пошкоджено: ланцюжок блоків зациклено на блоці 1", 0},
        // The fields would reach past the bytes a record holds.
        {"fields wider than the record", unchanged,
         [](const QString &p) { widen(p + QStringLiteral("/Cost.db"), 1, 60); }, false, false, 1,
         "файл Cost.db пошкоджено: поля займають", 0},
        {"a missing memo file", unchanged, [](const QString &p) { QFile::remove(p + QStringLiteral("/Cost.mb")); },
         false, false, 1, "Не знайдено файл Cost.MB з текстами полів-приміток", 0},
        {"a text too long for its field",
         [](const QString &, ParadoxFolderOptions &o, const QString &source) {
             o.fieldSizes.insert(QStringLiteral("Cost.Cost_Number"), 40);
             exec(source,
                  QStringLiteral(
                      "UPDATE Cost SET Cost_Number = '2/2026 (договір № 15-ЗВ від 16.03)' WHERE ID_Cost = 2"));
         },
         none, false, false, 0,
         "Відмовлено: Cost, ключ 2, поле Cost_Number: текст довший за 20 символів (34): «2/2026 (договір № 15-ЗВ від "
         "16.03)…»",
         125},
        {"a folder with none of the tables", unchanged,
         [](const QString &p) {
             for (const QString &f : QDir(p).entryList(QDir::Files))
                 QFile::remove(p + QLatin1Char('/') + f);
             overwrite(p + QStringLiteral("/readme.txt"), "");
         },
         false, false, 1, "немає жодної таблиці попередньої версії програми. Шукали файли: Service.db, ServiceList.db",
         0},
        {"a folder without some tables", unchanged,
         [](const QString &p) { QFile::remove(p + QStringLiteral("/CostValue.DB")); }, false, false, 0,
         "Таблиць немає в теці: CostValue.db", 111},
        // The program never opens ServiceKof: its file's absence is no loss, and said apart.
        {"a folder without a table the program does not use", unchanged,
         [](const QString &p) {
             QFile::remove(p + QStringLiteral("/CostValue.DB"));
             QFile::remove(p + QStringLiteral("/ServiceKof.db"));
         },
         false, false, 0,
         "Таблиць немає в теці: CostValue.db\nФайлу ServiceKof.db у теці немає: програма цієї таблиці не "
         "використовує, тож нічого не втрачено.",
         111},
        {"a register that holds data", unchanged, none, true, false, 1, "Реєстр уже містить дані", 1},
        {"a register that holds data, replaced", unchanged, none, true, true, 0, "Попередній реєстр збережено в", -1},
    };
    for (const BadCase &c : cases) {
        QTemporaryDir source, files, folder;
        ASSERT_TRUE(QFile::copy(registerOf(demo->path()), registerOf(source.path())));
        ParadoxFolderOptions options;
        c.before(files.path(), options, source.path());
        {
            platform::Database db(registerOf(source.path()), varnelaSchema());
            writeParadoxFolder(db.connection(), fourteenTables(), files.path(), options);
        }
        c.damage(files.path());
        if (c.registerHoldsData)
            exec(folder.path(), QStringLiteral("INSERT INTO Cost (ID_Cost, Cust_Name) VALUES (1, 'Старий замовник')"));
        QStringList args{QStringLiteral("import"), files.path()};
        if (c.replace)
            args << QStringLiteral("--replace");
        const CliRun run = cli(folder.path(), args);
        EXPECT_EQ(run.code, c.code) << c.name << "\n" << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE((run.out + run.err).contains(QString::fromUtf8(c.said)))
            << c.name << "\n"
            << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(rowCount(folder.path()), c.rowsAfter < 0 ? rowCount(source.path()) : c.rowsAfter) << c.name;
        const QStringList backups = QDir(folder.path()).entryList({QStringLiteral("smeta-*.sqlite")});
        EXPECT_EQ(backups.size(), c.replace ? 1 : 0) << c.name;
        if (c.replace) {
            EXPECT_TRUE(inRollbackJournalMode(folder.filePath(backups.value(0)))) << c.name;
        }
        if (c.registerHoldsData) {
            const QString kept = c.replace ? folder.filePath(backups.value(0)) : registerOf(folder.path());
            platform::Database db(kept, varnelaSchema());
            EXPECT_EQ(sqlRows(db.connection(), QStringLiteral("SELECT Cust_Name FROM Cost WHERE ID_Cost = 1")),
                      QStringList{QStringLiteral("Старий замовник")})
                << c.name;
        }
    }
}

// A table that would crash its reader or send it round for ever is refused by its name within the
// time limit: the register stays byte for byte as it was, and the copy kept for the replace goes
// again.
TEST_F(ImportCli, ATableThatCrashesOrHangsItsReaderIsRefusedByName)
{
    struct ReaderCase
    {
        const char *name;
        const char *file;
        std::function<void(ParadoxFolderOptions &, const QString &source)> before;
        std::function<void(const QString &path)> damage;
    };
    const ReaderCase cases[] = {
        // A reader that trusted the header would turn a negative number's bytes over in place, as
        // many as it says.
        {"a negative number 255 bytes wide", "Cost.db",
         [](ParadoxFolderOptions &o, const QString &source) {
             o.fieldSizes.insert(QStringLiteral("Cost.Sum_Full"), 255);
             exec(source, QStringLiteral("UPDATE Cost SET Sum_Full = -Sum_Full"));
         },
         [](const QString &) {}},
        {"a block of rows that is its own next", "CostLnk.DB", [](ParadoxFolderOptions &, const QString &) {},
         loopFirstBlock},
    };
    for (const ReaderCase &c : cases) {
        QTemporaryDir source, files, folder;
        ASSERT_TRUE(QFile::copy(registerOf(demo->path()), registerOf(source.path())));
        ParadoxFolderOptions options;
        c.before(options, source.path());
        {
            platform::Database db(registerOf(source.path()), varnelaSchema());
            writeParadoxFolder(db.connection(), fourteenTables(), files.path(), options);
        }
        c.damage(files.filePath(QString::fromLatin1(c.file)));
        exec(folder.path(), QStringLiteral("INSERT INTO Cost (ID_Cost, Cust_Name) VALUES (1, 'Старий замовник')"));
        ASSERT_EQ(cli(folder.path(), {QStringLiteral("check")}).code, 0) << c.name;
        const auto registerBytes = [&] {
            QFile file(registerOf(folder.path()));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = registerBytes();

        const CliRun run = cli(folder.path(),
                               {QStringLiteral("import"), files.path(), QStringLiteral("--replace"),
                                QStringLiteral("--time-limit"), QStringLiteral("3")});
        EXPECT_EQ(run.code, 1) << c.name << "\n" << run.out.toStdString() << run.err.toStdString();
        const QRegularExpression said(QStringLiteral("%1.*пошкоджено").arg(QRegularExpression::escape(c.file)));
        EXPECT_TRUE(run.err.contains(said)) << c.name << "\n" << run.err.toStdString();
        EXPECT_EQ(registerBytes(), before) << c.name;
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("smeta-*.sqlite")}), QStringList()) << c.name;
    }
}

// A register on a server is replaced only after it is kept as a file in the working folder,
// as a register file is kept beside itself.
TEST_F(ImportCli, AServerRegisterIsKeptAsAFileBeforeItIsReplaced)
{
    const QString server = qEnvironmentVariable("VARNELA_TEST_PG");
    if (server.isEmpty())
        GTEST_SKIP() << "VARNELA_TEST_PG is not set: no PostgreSQL cluster for this run";
    const QString url = test_store::freshSchema(server);
    {
        platform::Database db(url, varnelaSchema());
        db.connection().execute(QStringLiteral("INSERT INTO Cost (ID_Cost, Cust_Name) VALUES (1, 'Старий замовник')"));
    }
    paradoxFolder();
    const CliRun run =
        cli(target.path(),
            {QStringLiteral("--database"), url, QStringLiteral("import"), paradox.path(), QStringLiteral("--replace")});
    ASSERT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Попередній реєстр збережено в ")));

    const QStringList backups = QDir(target.path()).entryList({QStringLiteral("smeta-*.sqlite")});
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(inRollbackJournalMode(target.filePath(backups.first())));
    platform::Database kept(target.filePath(backups.first()), varnelaSchema());
    EXPECT_EQ(sqlRows(kept.connection(), QStringLiteral("SELECT ID_Cost, Cust_Name FROM Cost")),
              QStringList{QStringLiteral("1|Старий замовник")});
    platform::Database before(registerOf(demo->path()), varnelaSchema());
    platform::Database after(url, varnelaSchema());
    for (const platform::TableDef &t : fourteenTables())
        EXPECT_EQ(tableRows(after.connection(), t), tableRows(before.connection(), t)) << t.name.toStdString();
}
