// The import of the previous program's tables, headless: files written by pxlib's own writer
// are read back, their values converted, and imported into a register.

#include "data/KeyCounter.h"
#include "data/Schema.h"
#include "data/import/FieldConversion.h"
#include "data/import/ParadoxTable.h"
#include "data/import/PreviousDataImport.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SqlRows.h"
#include "tests/support/paradox/ParadoxFolderWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using platform::FieldType;

namespace {

// A register of the program's own, to write Paradox tables from and to import into.
class Register
{
public:
    // Opens smeta.sqlite in the folder with the program's schema; the folder must exist and
    // outlive this object.
    explicit Register(const QString &folder)
        : db(folder + QStringLiteral("/smeta.sqlite"), varnelaSchema())
    {}
    // The SQL is taken as UTF-8, which the Ukrainian texts in the literals need.
    void exec(const char *sql) { db.connection().execute(QString::fromUtf8(sql)); }
    QStringList rows(const char *sql) { return sqlRows(db.connection(), QString::fromUtf8(sql)); }
    platform::Database db;
};

// 30 characters repeated 200 times make 6000, one byte each in cp1251, enough to need memo blocks
// of its own.
const QString kLongNote = QStringLiteral("Ґрунт і їжа, є № 5 — ’лапки’. ").repeated(200);

class ImportFixture : public ::testing::Test
{
protected:
    // The rows hold both sound and broken links. CostValue 20 leads through CostLnk 10 to Cost 5,
    // while ServiceList 9, CostLnk 11 and CostValue 21 point to masters 44, 77 and 99 that do not
    // exist.
    ImportFixture()
    {
        source.exec(
            "INSERT INTO Service (ID_Service, Name, Date, Created) VALUES (3, 'Збірник ґ ї є № ’', '2006-01-01', "
            "'2006-02-03 04:05:06.789')");
        source.exec("INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Number, Name, Note) VALUES "
                    "(7, 3, NULL, 1, 'Розділ', 'ї№’'), (8, 3, 7, 1, 'Підрозділ', NULL), (9, 44, NULL, 2, 'Без "
                    "збірника', NULL)");
        // Row 8 went in with a null note and gets the long one here, so rows 7, 8 and 9 have a
        // short, a long and an empty memo.
        source.db.connection().execute(
            QStringLiteral("UPDATE ServiceList SET Note = '%1' WHERE ID_ServiceList = 8").arg(kLongNote));
        // Row 5 has a zero Area and a negative CountPoint, values easily confused with an empty
        // field or misread; row 6 has nothing but its key.
        source.exec(
            "INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date, Cust_Name, Area, Sum_Full, Note, CountPoint) VALUES "
            "(5, '1/2006', '2006-03-02', 'Ґудзь Євгенія', 0, 1234.56, 'Коротка примітка до кошторису, але довша за "
            "десять', -3),"
            "(6, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
        source.exec("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, Name) VALUES (10, 5, 1, 'Розділ'), (11, 77, 1, "
                    "'Чужий')");
        source.exec("INSERT INTO CostValue (ID_CostValue, ID_CostLnk, Name, A) VALUES (20, 10, 'Табл. 1', 12.5), (21, "
                    "99, 'Сирота', 1)");
    }

    // 300 estimates more, ID_Cost 100 to 399, in Cost.db's blocks of 18 rows: texts, memo texts
    // in the record, in shared blocks and in blocks of their own, dates, date-times and numbers.
    void addEstimates()
    {
        source.db.connection().execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 399) "
                "INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date, Cust_Name, Address, Area, Sum_Full, Note, Created, "
                "Edited, CountPoint) SELECT i, i || '/2006', date('2006-01-01', '+' || i || ' days'), 'Ґудзь Євгенія ' "
                "|| i, CASE WHEN i % 7 = 0 THEN NULL ELSE 'вул. Їжакова, ' || i END, i * 0.25 - 40, -i * 1234.5678, "
                "CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN 'ї№’' || i WHEN 2 THEN 'Примітка до кошторису, довша за "
                "десять ' || i ELSE '%1' || i END, '2006-02-03 04:05:06.' || printf('%03d', i), "
                "strftime('%Y-%m-%d %H:%M:%f', '2007-01-01', '+' || i || ' hours'), i - 200 FROM n")
                .arg(kLongNote));
    }

    // Left to each test to call, so that rows or options can still be changed before the files are
    // written.
    void write(const ParadoxFolderOptions &options = {})
    {
        writeParadoxFolder(source.db.connection(), source.db.schema().tables.mid(0, 14), files.path(), options);
    }

    // The folders are declared before the registers because members are built in this order and
    // destroyed in reverse: each register finds its folder ready and is closed before the folder
    // is removed.
    QTemporaryDir sourceDir, files, targetDir;
    Register source{sourceDir.path()};
    Register target{targetDir.path()};
};

} // namespace

// What pxlib wrote comes back as it was: cp1251 texts, memo texts in the record, in a shared
// block and in blocks of their own, dates, date-times, and empty fields of every type as empty.
TEST_F(ImportFixture, TheReaderGivesBackWhatPxlibsWriterWrote)
{
    write();
    ParadoxTable lists(files.filePath(QStringLiteral("ServiceList.db")));
    ASSERT_EQ(lists.recordCount(), 3);
    QVariantList values;
    ASSERT_TRUE(lists.next(values));
    EXPECT_EQ(values[0], QVariant(7));
    EXPECT_TRUE(values[2].isNull()) << "an empty whole number";
    EXPECT_EQ(values[8], QVariant(QStringLiteral("ї№’"))) << "a memo text within the record";
    ASSERT_TRUE(lists.next(values));
    EXPECT_EQ(values[8], QVariant(kLongNote)) << "a memo text in blocks of its own";

    ParadoxTable costs(files.filePath(QStringLiteral("Cost.db")));
    ASSERT_TRUE(costs.next(values));
    EXPECT_EQ(values[2], QVariant(QDate(2006, 3, 2)));
    EXPECT_EQ(values[3], QVariant(QStringLiteral("Ґудзь Євгенія")));
    EXPECT_EQ(values[6], QVariant(0.0)) << "a zero is no empty number";
    EXPECT_EQ(values[10], QVariant(QStringLiteral("Коротка примітка до кошторису, але довша за десять")))
        << "a memo text in a shared block";
    EXPECT_EQ(values[15], QVariant(-3));
    ASSERT_TRUE(costs.next(values));
    for (int i = 1; i < values.size(); ++i)
        EXPECT_TRUE(values[i].isNull()) << "field " << i << ": " << values[i].toString().toStdString();

    ParadoxTable service(files.filePath(QStringLiteral("Service.db")));
    ASSERT_TRUE(service.next(values));
    EXPECT_EQ(values[1], QVariant(QStringLiteral("Збірник ґ ї є № ’")));
    EXPECT_EQ(values[3].toDateTime(), QDateTime(QDate(2006, 2, 3), QTime(4, 5, 6, 789), Qt::UTC));
}

// Every row of a table of many blocks comes through the reader and its process as it was
// written: along the chain of blocks, whatever their order in the file and past the 32 767th
// block, with memo texts in the record, in shared blocks and in blocks of their own, a deleted
// row left out, and dates no calendar holds as empty.
TEST_F(ImportFixture, EveryRowOfATableOfManyBlocksComesThroughAsItWas)
{
    addEstimates();
    write();
    const QString cost = files.filePath(QStringLiteral("Cost.db"));
    // Rows 40, 250 and the last (ID_Cost 5, 6, then from 100 on, 18 rows a block) in three blocks.
    const std::pair<qint64, int> hidden[] = {{40, 2}, {250, 11}, {301, 12}};
    for (const auto &[row, field] : hidden)
        patchParadoxFile(cost, paradoxRowField(cost, field, row), QByteArray(field == 2 ? 4 : 8, '\x7F'));
    source.exec("UPDATE Cost SET Cost_Date = NULL WHERE ID_Cost = 138");
    source.exec("UPDATE Cost SET Created = NULL WHERE ID_Cost = 348");
    source.exec("UPDATE Cost SET Edited = NULL WHERE ID_Cost = 399");
    deleteLastRowOfFirstBlock(cost);
    source.exec("DELETE FROM Cost WHERE ID_Cost = 115");
    scatterParadoxBlocks(cost, 40000);
    // In the order of the chain: of two rows of one key, the first is kept.
    ParadoxTable table(cost);
    QStringList keys;
    for (QVariantList values; table.next(values);)
        keys << values[0].toString();
    EXPECT_EQ(keys, source.rows("SELECT ID_Cost FROM Cost ORDER BY ID_Cost"));

    ImportOptions importing;
    importing.reader = QStringLiteral(VARNELA_CLI);
    const ImportReport report = importPreviousData(target.db, files.path(), importing);
    const QStringList expected = source.rows("SELECT * FROM Cost ORDER BY ID_Cost");
    ASSERT_EQ(expected.size(), 301);
    EXPECT_EQ(target.rows("SELECT * FROM Cost ORDER BY ID_Cost"), expected);
    const auto costs = std::find_if(report.tables.begin(), report.tables.end(),
                                    [](const ImportedTable &t) { return t.table == QLatin1String("Cost"); });
    EXPECT_EQ(costs->hiddenDates, 3);
    EXPECT_EQ(costs->read, 301);
}

// A chain of blocks that comes back on itself or leaves the file is refused before a row is
// read: followed, it would give rows for ever, or bytes from outside the table.
TEST_F(ImportFixture, AChainOfBlocksThatComesBackOrLeavesTheFileIsRefused)
{
    addEstimates();
    struct Chain
    {
        const char *name;
        int block, next;
        const char *said;
    };
    const Chain cases[] = {
        {"the last block names the first", 17, 1, "ланцюжок блоків зациклено на блоці 1"},
        {"a block names the one before it", 6, 5, "ланцюжок блоків зациклено на блоці 5"},
        {"a block names itself", 9, 9, "ланцюжок блоків зациклено на блоці 9"},
        {"the last block names one past the file", 17, 999, "посилання на блок 999, а у файлі їх 17"},
    };
    for (const Chain &c : cases) {
        write();
        const QString cost = files.filePath(QStringLiteral("Cost.db"));
        linkParadoxBlock(cost, c.block, c.next);
        try {
            ParadoxTable table(cost);
            ADD_FAILURE() << c.name << ": read";
        } catch (const platform::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("файл Cost.db пошкоджено: %1").arg(QString::fromUtf8(c.said)))
                << c.name;
        }
    }
}

struct ConversionCase
{
    const char *name;
    QVariant value;
    platform::FieldDef field;
    QVariant expected;
    const char *refusal; // the start of the reason, empty when the value fits
};

TEST(ImportConversion, ValuesBecomeWhatOurFieldsKeepOrSayWhyNot)
{
    // The limit of 5 counts characters, not bytes: "Ґава" has 4 and fits, "Ґава ї" has 6 and is
    // refused.
    const platform::FieldDef text{QStringLiteral("Name"), FieldType::Text, 5};
    const platform::FieldDef whole{QStringLiteral("Number"), FieldType::Integer};
    const platform::FieldDef real{QStringLiteral("A"), FieldType::Float};
    const platform::FieldDef date{QStringLiteral("Date"), FieldType::Date};
    const platform::FieldDef stamp{QStringLiteral("Created"), FieldType::DateTime};
    // Noon and not midnight, so that the date field's result shows the time of day being dropped.
    const QDateTime noon(QDate(2006, 1, 2), QTime(12, 0), Qt::UTC);
    // A number fits a whole-number field when it has no fraction and stays within 32 bits: 7.0
    // becomes 7, while 7.5 and 3e9, above 2147483647, are refused. A text is not parsed, so "12"
    // is refused for a number field.
    const ConversionCase cases[] = {
        {"empty stays empty", QVariant(), text, QVariant(), ""},
        {"text that fits", QStringLiteral("Ґава"), text, QStringLiteral("Ґава"), ""},
        {"text too long", QStringLiteral("Ґава ї"), text, QVariant(), "текст довший за 5 символів (6)"},
        {"a number in a text field", 12.5, text, QVariant(), "потрібне текст, а у файлі число 12.5"},
        {"whole number", 7, whole, 7, ""},
        {"a whole number kept as a number", 7.0, whole, 7, ""},
        {"a fraction in a whole-number field", 7.5, whole, QVariant(), "потрібне ціле число, а у файлі число 7.5"},
        {"a number past 32 bits", 3e9, whole, QVariant(), "потрібне ціле число"},
        {"a whole number in a number field", 7, real, 7.0, ""},
        {"text in a number field", QStringLiteral("12"), real, QVariant(), "потрібне число, а у файлі текст «12»"},
        {"a date-time in a date field", noon, date, QDate(2006, 1, 2), ""},
        {"a date in a date-time field", QDate(2006, 1, 2), stamp, QDateTime(QDate(2006, 1, 2), QTime(0, 0), Qt::UTC),
         ""},
        {"binary data", QByteArray("\x01\x02", 2), date, QVariant(), "потрібне дата, а у файлі двійкові дані"},
    };
    for (const ConversionCase &c : cases) {
        const FieldValue v = convertForField(c.value, c.field);
        // A refused value must come back null, so nothing cut short or rounded can reach the
        // register.
        EXPECT_EQ(v.value, c.expected) << c.name;
        // With no refusal expected the reason must be exactly empty; otherwise only its start is
        // compared, as the 3e9 case gives just the first words.
        if (*c.refusal == '\0')
            EXPECT_EQ(v.refusal, QString()) << c.name;
        else
            EXPECT_TRUE(v.refusal.startsWith(QString::fromUtf8(c.refusal)))
                << c.name << ": " << v.refusal.toStdString();
    }
}

// Keys stay as they were, the counters of program-assigned keys rise to them, and rows whose
// master is missing come in all the same, counted.
TEST_F(ImportFixture, KeysStayCountersRiseAndRowsWithoutMastersAreCounted)
{
    write();
    QList<ImportProgress> steps;
    ImportOptions options;
    options.reader = QStringLiteral(VARNELA_CLI);
    options.progress = [&](const ImportProgress &p) { steps << p; };
    const ImportReport report = importPreviousData(target.db, files.path(), options);

    EXPECT_EQ(target.rows("SELECT ID_ServiceList, ID_Service, ID_ServiceLnk FROM ServiceList ORDER BY 1"),
              QStringList({QStringLiteral("7|3|"), QStringLiteral("8|3|7"), QStringLiteral("9|44|")}));
    EXPECT_EQ(target.rows("SELECT ID_CostValue, ID_CostLnk, A FROM CostValue ORDER BY 1"),
              QStringList({QStringLiteral("20|10|12.5"), QStringLiteral("21|99|1")}));
    EXPECT_EQ(highestKeyGiven(target.db.connection(), QStringLiteral("ServiceList")), 9);
    EXPECT_EQ(highestKeyGiven(target.db.connection(), QStringLiteral("Service")), 3);
    EXPECT_EQ(target.rows("SELECT seq FROM sqlite_sequence WHERE name = 'CostLnk'"), QStringList{QStringLiteral("11")});

    QHash<QString, ImportedTable> byName;
    for (const ImportedTable &t : report.tables)
        byName.insert(t.table, t);
    EXPECT_EQ(byName[QStringLiteral("ServiceList")].orphans, 1);
    EXPECT_EQ(byName[QStringLiteral("CostLnk")].orphans, 1);
    EXPECT_EQ(byName[QStringLiteral("CostValue")].orphans, 1);
    EXPECT_EQ(byName[QStringLiteral("Cost")].imported, 2);
    EXPECT_EQ(byName[QStringLiteral("CostValue")].fileName, QStringLiteral("CostValue.DB"));
    EXPECT_TRUE(report.missingFiles().isEmpty());

    ASSERT_EQ(steps.size(), 28) << "a start and an end for each of the fourteen tables";
    EXPECT_EQ(steps.first().name, QStringLiteral("Service"));
    EXPECT_TRUE(steps.last().finished);
    EXPECT_EQ(steps.last().tables, 14);
}

// A cancel, early or late, leaves the register as it was, and so does the register's copy kept
// for a replace: it goes again.
TEST_F(ImportFixture, ACancelLeavesTheRegisterAsItWas)
{
    write();
    target.exec("INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (1, 'Старий')");
    for (const int cancelAt : {0, 5, 27}) {
        int calls = 0;
        ImportOptions options;
        options.reader = QStringLiteral(VARNELA_CLI);
        options.replace = true;
        options.cancelled = [&] { return calls++ == cancelAt; };
        EXPECT_THROW(importPreviousData(target.db, files.path(), options), ImportCancelled) << cancelAt;
        EXPECT_EQ(target.rows("SELECT ID_Cost, Cost_Number FROM Cost"), QStringList{QStringLiteral("1|Старий")})
            << cancelAt;
        EXPECT_EQ(target.rows("SELECT Count(*) FROM ServiceList"), QStringList{QStringLiteral("0")}) << cancelAt;
        EXPECT_EQ(QDir(targetDir.path()).entryList({QStringLiteral("smeta-*")}), QStringList()) << cancelAt;
    }
}

struct HiddenDate
{
    const char *name;
    int field;         // of Service: 2 is its date, 3 its date-time
    QByteArray stored; // as the file keeps it: big-endian, the sign bit turned over
};

// A date or date-time no calendar holds comes in empty and is counted; the row and its other
// dates come in as they were.
TEST_F(ImportFixture, DatesOutsideTheCalendarComeInEmptyAndCounted)
{
    const HiddenDate cases[] = {
        {"a date-time that is no number", 3, QByteArrayLiteral("\xFF\xF8\0\0\0\0\0\0")},
        {"a date-time of 10^300 ms", 3, QByteArrayLiteral("\xFE\x37\xE4\x3C\x88\x00\x75\x9C")},
        {"an endless date-time", 3, QByteArrayLiteral("\xFF\xF0\0\0\0\0\0\0")},
        {"a date-time before year 1", 3, QByteArrayLiteral("\x3F\xFF\xFF\xFF\xFF\xFF\xFF\xFF")},
        {"a date past year 9999", 2, QByteArrayLiteral("\x80\x4C\x4B\x40")},
        {"a date before year 1", 2, QByteArrayLiteral("\x7F\xFF\xFF\xFB")},
    };
    for (const HiddenDate &c : cases) {
        QTemporaryDir folder, registerDir;
        writeParadoxFolder(source.db.connection(), source.db.schema().tables.mid(0, 14), folder.path());
        const QString service = folder.filePath(QStringLiteral("Service.db"));
        patchParadoxFile(service, paradoxRowField(service, c.field), c.stored);
        Register imported(registerDir.path());
        ImportOptions options;
        options.reader = QStringLiteral(VARNELA_CLI);
        const ImportReport report = importPreviousData(imported.db, folder.path(), options);

        const QStringList expected = {c.field == 2 ? QStringLiteral("3||2006-02-03 04:05:06.789")
                                                   : QStringLiteral("3|2006-01-01|")};
        EXPECT_EQ(imported.rows("SELECT ID_Service, Date, Created FROM Service"), expected) << c.name;
        const QList<QStringList> rows = closingTableRows(report);
        EXPECT_EQ(rows.first().mid(0, 3),
                  QStringList({QStringLiteral("Service"), QStringLiteral("Service.db"), QStringLiteral("1")}))
            << c.name;
        EXPECT_EQ(rows.first().last(), QStringLiteral("1")) << c.name << ": counted";
        EXPECT_EQ(rows.last().last(), QStringLiteral("1")) << c.name << ": in the totals";
        EXPECT_EQ(rows.last()[3], rows.last()[2]) << c.name << ": every row came in";
    }
}
