// The report engine around the golden cases: its file format and what it does with bad
// templates, failing scripts and missing names.

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportFont.h"
#include "tests/support/ReportFixture.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

using platform::report::TemplateError;

// The smallest complete template the tests share: an empty script and one page with one title. The
// XML declaration follows the opening parenthesis directly, since nothing may stand before it in a
// document.
const char *const kValid = R"(<?xml version="1.0" encoding="UTF-8"?>
<VarnelaReport version="1">
  <Script><![CDATA[begin end.]]></Script>
  <Page name="Page1"><Band kind="ReportTitle" name="Title" height="10"><Text name="T" width="50" height="10">Привіт</Text></Band></Page>
</VarnelaReport>
)";

// The message is a fragment looked for in the error, not its whole text; the name only labels a
// failed case.
struct BadFile
{
    const char *name;
    QByteArray content;
    const char *message;
};

// The fonts templates name and the windows' own font must come from installed fonts that hold
// every Ukrainian letter; a missing font package would print boxes or a stranger's metrics.
TEST(Fonts, TemplateAndWindowFontsHaveEveryUkrainianLetter)
{
    // Both cases of the alphabet, the apostrophe and the number sign. Each fits in one QChar, so
    // the loop below can check them one at a time.
    const QString letters = QStringLiteral("АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯабвгґдеєжзиіїйклмнопрстуфхцчшщьюя’№");
    struct Case
    {
        QFont font;
        const char *installed;
    };
    const Case cases[] = {
        {platform::report::reportFont(QStringLiteral("Arial"), 13, false, false), "Liberation Sans"},
        {platform::report::reportFont(QStringLiteral("Times New Roman"), 13, true, false), "Liberation Serif"},
        {platform::report::reportFont(QStringLiteral("Courier New"), 13, false, true), "Liberation Mono"},
        {QGuiApplication::font(), ""},
    };
    for (const Case &c : cases) {
        // QFontInfo tells the family really in use, while c.font.family() is only the one asked
        // for; a silent substitution shows up as a difference between them.
        const QString family = QFontInfo(c.font).family();
        // The window font has no fixed family to compare, so it is checked for its letters only.
        if (*c.installed) {
            EXPECT_EQ(family, QLatin1String(c.installed)) << c.font.family().toStdString();
        }
        const QFontMetrics metrics(c.font);
        for (QChar letter : letters)
            EXPECT_TRUE(metrics.inFont(letter)) << family.toStdString() << " lacks " << QString(letter).toStdString();
    }
}

TEST(TemplateFile, RefusesWhatIsNotAReadableTemplateOfOurs)
{
    // Each case breaks one thing, so its message shows which check refused it. The first 200 bytes
    // of the valid template end inside the opening tag of its Text element, which makes "cut
    // short" a file that starts well and stops in the middle.
    const BadFile cases[] = {
        {"another format", "<?xml version=\"1.0\"?><TfrxReport Version=\"3.20\"/>", "не шаблон звіту Варнели"},
        {"not XML", "PK\x03\x04 binary", "Рядок 1"},
        {"cut short", QByteArray(kValid).left(200), "файл обірвано"},
        {"unknown element",
         "<VarnelaReport version=\"1\"><Page><Band kind=\"MasterData\"><Circle/></Band></Page></VarnelaReport>",
         "невідомий елемент «Circle»"},
        {"unknown band kind", "<VarnelaReport version=\"1\"><Page><Band kind=\"Overlay\"/></Page></VarnelaReport>",
         "невідомий вид смуги «Overlay»"},
        {"newer version", "<VarnelaReport version=\"7\"/>", "невідома версія формату шаблону «7»"},
        {"size not a number", "<VarnelaReport version=\"1\"><Page width=\"A4\"/></VarnelaReport>",
         "атрибут «width» не є числом: «A4»"},
    };
    for (const BadFile &c : cases) {
        try {
            platform::report::parseTemplate(c.content);
            // Reached only if the parser returns. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const TemplateError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << c.name << ": " << e.message().toStdString();
        }
    }
}

TEST(TemplateFile, TheDefaultTemplateReadsBackAsItWasWritten)
{
    const auto once = platform::report::readTemplateFile(QStringLiteral(VARNELA_RESOURCE_DIR "/Смета.fr3"));
    const QByteArray written = platform::report::serializeTemplate(once);
    // Templates are compared in their written form: parsing the written text and writing it again
    // must give the same bytes. An attribute written but not read back would make the two differ.
    EXPECT_EQ(platform::report::serializeTemplate(platform::report::parseTemplate(written)), written);
    ASSERT_EQ(once.pages.size(), 1);
    EXPECT_EQ(once.variables.first().name, QStringLiteral("PriceIndex"));
}

TEST_F(ReportFixture, AMissingFileLoadsNothingAndABadOneLeavesTheReportEmpty)
{
    QTemporaryDir folder;
    // A missing file is reported by false, a damaged one further down by an exception; a caller
    // has to handle both.
    EXPECT_FALSE(report.loadFromFile(folder.filePath(QStringLiteral("Смета.fr3"))));
    EXPECT_TRUE(report.prepare().pages.empty());

    const QString good = folder.filePath(QStringLiteral("good.fr3")), bad = folder.filePath(QStringLiteral("bad.fr3"));
    {
        // The inner block closes both files, so their buffered contents are on disk before they
        // are loaded.
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kValid);
        QFile g(bad);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("<VarnelaReport version=\"1\"><Page>");
    }
    EXPECT_TRUE(report.loadFromFile(good));
    EXPECT_EQ(report.fileName(), good);
    // The good file must be loaded first: only then do the empty template and file name below show
    // that a failed load drops the earlier report and does not keep it.
    EXPECT_THROW(report.loadFromFile(bad), TemplateError);
    EXPECT_TRUE(report.reportTemplate().pages.isEmpty());
    EXPECT_TRUE(report.fileName().isEmpty());
}

TEST_F(ReportFixture, FindsTheFiveReportDatasetsByAnyLetterCase)
{
    for (const char *name : {"frxCost", "FRXCOSTLNK", "frxcostparam", "frxCostValue", "frxQuerySQL"})
        EXPECT_NE(report.findDataset(QString::fromLatin1(name)), nullptr) << name;
    // An unknown name gives a null pointer here, not an exception.
    EXPECT_EQ(report.findDataset(QStringLiteral("frxService")), nullptr);
}

// One broken script or cell text, with the fragment its error must contain. A case that fails in
// the script leaves the cell text empty.
struct Failure
{
    const char *name;
    const char *script;
    const char *text;
    const char *message;
};

// Each failure names where it arose; the walked cursor is back on the selected section.
TEST_F(ReportFixture, PreparationErrorsNameTheirPlaceAndLeaveTheCursorsAlone)
{
    sql(QStringLiteral("INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (1, '1')"));
    sql(QStringLiteral("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, Name) VALUES (1, 1, 1, 'a'), (2, 1, 2, 'b'), "
                       "(3, 1, 3, 'c')"));
    // The rows were inserted by SQL, past the open datasets, so these are refreshed before
    // locate() looks for a section; closed ones are skipped.
    for (platform::Dataset *d : dm.datasets())
        if (d->isActive())
            d->refresh();
    // The middle one of three sections is selected, so a cursor left on the first or the last row
    // after the walk would be noticed.
    ASSERT_TRUE(dm.TbCostLnk.locate(QStringLiteral("Number"), 2));

    const Failure cases[] = {
        {"script syntax", "begin\n  x := ;\nend.", "", "Сценарій звіту, рядок 2"},
        {"error in a band event", "procedure Fail; begin\n  StrToInt('x');\nend;\nbegin end.", "", "Rows, рядок 2"},
        {"bad expression", "begin end.", "[1 +]", "Cell: вираз [1 +]"},
        {"missing field", "begin end.", "[<frxCostLnk.\"Nope\">]",
         "Поле «Nope» не знайдено в наборі даних «frxCostLnk»"},
        {"missing dataset", "begin end.", "[<frxNothing.\"Name\">]", "Набір даних «frxNothing» не знайдено"},
    };
    for (const Failure &c : cases) {
        const bool inEvent = QByteArray(c.name) == "error in a band event";
        platform::report::ReportTemplate t;
        t.script = QString::fromUtf8(c.script);
        platform::report::ReportPage page;
        platform::report::ReportBand rows;
        rows.kind = platform::report::BandKind::MasterData;
        rows.name = QStringLiteral("Rows");
        // A MasterData band over frxCostLnk walks the same sections whose cursor is checked after
        // each case.
        rows.dataset = QStringLiteral("frxCostLnk");
        rows.height = 5;
        rows.onBeforePrint = inEvent ? QStringLiteral("Fail") : QString();
        platform::report::ReportObject cell;
        cell.name = QStringLiteral("Cell");
        cell.text = QString::fromUtf8(c.text);
        rows.objects << cell;
        page.bands << rows;
        t.pages << page;
        report.setTemplate(t);
        try {
            report.prepare();
            ADD_FAILURE() << c.name << ": prepared";
        } catch (const platform::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << c.name << ": " << e.message().toStdString();
        }
        // Checked within the loop, after each failure, so a moved cursor is blamed on the case
        // that moved it.
        EXPECT_EQ(dm.TbCostLnk.fieldByName(QStringLiteral("Number")).asInteger(), 2) << c.name;
    }
}

TEST_F(ReportFixture, ABandNamingAMissingDatasetIsRefusedByName)
{
    // Parsing accepts the unknown dataset name and stands outside the try; the refusal is expected
    // from prepare() alone.
    report.setTemplate(parse(
        R"(<VarnelaReport version="1"><Page><Band kind="MasterData" name="M" dataset="frxServices" height="5"/></Page></VarnelaReport>)"));
    try {
        report.prepare();
        ADD_FAILURE() << "prepared";
    } catch (const platform::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Набір даних «frxServices» не знайдено"));
    }
}

TEST_F(ReportFixture, PreparationCanBeCancelledBetweenPages)
{
    report.setTemplate(parse(kValid));
    int calls = 0;
    // The first call raises calls to 1, and 1 < 1 is false, so the callback refuses at once.
    // Cancelling surfaces as platform::Error, and the count of 1 shows that it was not asked
    // again.
    EXPECT_THROW(report.prepare([&](int) { return ++calls < 1; }), platform::Error);
    EXPECT_EQ(calls, 1);
}

TEST_F(ReportFixture, WritesAPdfWithThePreparedPages)
{
    report.setTemplate(parse(kValid));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("out.pdf"));
    platform::report::writePdf(report.prepare(), pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the signature at the start of the file is checked, not what the pages show.
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    // The folders no/such do not exist, so the writer has to throw and not return as if the file
    // were there.
    EXPECT_THROW(platform::report::writePdf(report.prepare(), folder.filePath(QStringLiteral("no/such/out.pdf"))),
                 platform::Error);
}

} // namespace
