// The spreadsheet export of prepared pages, read back by openpyxl: numbers stay numbers with
// the report's format, texts keep their letters, look, place and frames, pages follow one
// another and the sheet prints as the report's pages do.

#include "platform/report/ReportSheet.h"
#include "platform/Errors.h"
#include "platform/report/PreparedReportFile.h"
#include "tests/support/HostPrograms.h"
#include "tests/support/OfficePrint.h"
#include "tests/support/ReportFixture.h"
#include "tests/support/XlsxCells.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Two rows to a page, so the third and the total fall on the second page.
const char *const kRegisterReport = R"(<VarnelaReport version="1">
  <Script><![CDATA[begin QuerySQL('Select Cost_Number, Cust_Name, Sum_Full From Cost Order By ID_Cost'); end.]]></Script>
  <Page width="210" height="50">
    <Band kind="PageHeader" name="Head" height="8"><Text name="H" width="190" height="8" bold="1" align="center">Кошториси за рік</Text></Band>
    <Band kind="MasterData" name="Rows" height="8" dataset="frxQuerySQL">
      <Text name="N" width="30" height="8">[&lt;frxQuerySQL."Cost_Number"&gt;]</Text>
      <Text name="C" left="30" width="100" height="8">[&lt;frxQuerySQL."Cust_Name"&gt;]</Text>
      <Text name="S" left="130" width="60" height="8" align="right" format="#,##0.00">[&lt;frxQuerySQL."Sum_Full"&gt;]</Text>
    </Band>
    <Band kind="ReportSummary" name="Sum" height="8">
      <Text name="T" width="130" height="8" bold="1">Разом</Text>
      <Text name="Total" left="130" width="60" height="8" bold="1" align="right" format="#,##0.00">[SUM(&lt;frxQuerySQL."Sum_Full"&gt;, Rows)]</Text>
    </Band>
  </Page>
</VarnelaReport>)";

// Gives each test three estimates and the template above. The template's script runs its query
// during prepare(), so the rows have to be in the table before a test prepares the report.
class ReportSheet : public ReportFixture
{
protected:
    ReportSheet()
    {
        // '007', '3' and '2/2026' are texts that a spreadsheet could take for a number or a date.
        // The sums add up to 1234.5 + 0.1 + 1000000 = 1001234.6, the total expected in C6.
        sql(QStringLiteral("INSERT INTO Cost (ID_Cost, Cost_Number, Cust_Name, Sum_Full) VALUES "
                           "(1, '007', 'ТОВ «Ґудзик-Їжак»', 1234.5), (2, '2/2026', 'Обʼєднання «Світанок»', 0.1), "
                           "(3, '3', 'ФОП Єременко', 1000000)"));
        report.setTemplate(parse(kRegisterReport));
    }
    QTemporaryDir folder;
};

TEST_F(ReportSheet, SumsAreNumbersWithTheReportsFormatAndTextsKeepTheirLettersAndLook)
{
    SKIP_WITHOUT_HOST_PROGRAM("/usr/bin/python3", "--version");
    const platform::report::PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pages.size(), 2u);
    // Saved and opened again in the preview, the pages still know their numbers.
    const QString saved = folder.filePath(QStringLiteral("saved.fp3"));
    platform::report::writePreparedReportFile(prepared, saved);
    const QString path = folder.filePath(QStringLiteral("Кошториси.xlsx"));
    platform::report::writeXlsx(platform::report::readPreparedReportFile(saved), path);

    const XlsxFile xlsx = readXlsx(path);
    struct Expected
    {
        const char *cell, *type, *value, *format;
        bool bold;
        const char *align;
    };
    // Each page's rows follow the page before; one column for each left edge of the texts. The
    // page header prints in the sheet's own header, above every page.
    const Expected expected[] = {
        {"A1", "s", "007", "General", false, "left"},
        {"B1", "s", "ТОВ «Ґудзик-Їжак»", "General", false, "left"},
        {"C1", "n", "1234.5", "#,##0.00", false, "right"},
        {"A2", "s", "2/2026", "General", false, "left"},
        {"B2", "s", "Обʼєднання «Світанок»", "General", false, "left"},
        {"C2", "n", "0.1", "#,##0.00", false, "right"},
        {"A3", "s", "3", "General", false, "left"}, // a number of the register's text is text
        {"B3", "s", "ФОП Єременко", "General", false, "left"},
        {"C3", "n", "1000000", "#,##0.00", false, "right"},
        {"A4", "s", "Разом", "General", true, "left"},
        {"C4", "n", "1001234.6", "#,##0.00", true, "right"},
    };
    for (const Expected &e : expected) {
        const QString at = QString::fromLatin1(e.cell);
        ASSERT_TRUE(xlsx.cells.contains(at)) << e.cell << " in " << xlsx.dump().toStdString();
        const XlsxCell &cell = xlsx.cells[at];
        EXPECT_EQ(cell.type, QLatin1String(e.type)) << e.cell;
        if (cell.type == QLatin1String("n"))
            EXPECT_DOUBLE_EQ(cell.value.toDouble(), QString::fromLatin1(e.value).toDouble()) << e.cell;
        else
            EXPECT_EQ(cell.value, QString::fromUtf8(e.value)) << e.cell;
        EXPECT_EQ(cell.format, QLatin1String(e.format)) << e.cell;
        EXPECT_EQ(cell.bold, e.bold) << e.cell;
        EXPECT_EQ(cell.align, QLatin1String(e.align)) << e.cell;
    }
    EXPECT_EQ(xlsx.cells.size(), std::size(expected)) << xlsx.dump().toStdString();
    EXPECT_EQ(xlsx.cells["A1"].sheet, QStringLiteral("Звіт"));
    EXPECT_EQ(xlsx.page["header.center"], QStringLiteral("Кошториси за рік"));
    EXPECT_EQ(xlsx.page["breaks"], QStringLiteral("2")) << "the second page starts at the third row";
    // Widths follow the report's columns: 30, 100 and 60 mm.
    EXPECT_GT(xlsx.widths["B"], xlsx.widths["C"]);
    EXPECT_GT(xlsx.widths["C"], xlsx.widths["A"]);
    EXPECT_NEAR(xlsx.widths["B"] / xlsx.widths["A"], 100.0 / 30, 0.2);

    // Printed, the sheet's pages end where the report's do, though both would fit one sheet.
    SKIP_WITHOUT_OFFICE();
    const QString pdf = officePdf(path);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pdfPages(pdf), 2);
    const QString words = pdfWords(pdf);
    EXPECT_EQ(words.count(QStringLiteral("Кошториси за рік")), 2) << words.toStdString();
}

// A landscape A5 page with its own margins; a table whose cells share their sides, with an
// empty framed cell, closed by a rule, the total in a box; the page's number in its footer.
const char *const kFramedReport = R"(<VarnelaReport version="1">
  <Script><![CDATA[begin QuerySQL('Select Cost_Number, Cust_Name, Sum_Full From Cost Order By ID_Cost'); end.]]></Script>
  <Page width="148" height="210" orientation="landscape" left="20" right="5" top="12" bottom="8">
    <Band kind="PageHeader" name="Head" height="6"><Text name="H" width="175" height="6" bold="1" align="center">Кошториси &amp; суми</Text></Band>
    <Band kind="MasterData" name="Rows" height="8" dataset="frxQuerySQL">
      <Text name="N" width="30" height="8" borders="ltrb" align="center" valign="center">[&lt;frxQuerySQL."Cost_Number"&gt;]</Text>
      <Text name="C" left="30" width="100" height="8" borders="tb">[&lt;frxQuerySQL."Cust_Name"&gt;]</Text>
      <Text name="E" left="130" width="25" height="8" borders="ltrb"></Text>
      <Text name="S" left="155" width="20" height="8" borders="ltrb" align="right" format="#,##0.00">[&lt;frxQuerySQL."Sum_Full"&gt;]</Text>
    </Band>
    <Band kind="ReportSummary" name="Sum" height="10">
      <Line name="Rule" left="0" top="2" width="175" height="0"/>
      <Text name="T" top="2" width="155" height="8" align="right" valign="bottom">Разом</Text>
      <Rect name="Box" left="155" top="2" width="20" height="8"/>
      <Text name="Total" left="155" top="2" width="20" height="8" align="right" format="#,##0.00">[SUM(&lt;frxQuerySQL."Sum_Full"&gt;, Rows)]</Text>
    </Band>
    <Band kind="PageFooter" name="Foot" height="5"><Text name="P" width="175" height="5" size="11" align="right">Сторінка [Page] з [TotalPages]</Text></Band>
  </Page>
</VarnelaReport>)";

TEST_F(ReportSheet, TheSheetPrintsAsThePageWithEveryFrameAndThePageNumberInItsFooter)
{
    SKIP_WITHOUT_HOST_PROGRAM("/usr/bin/python3", "--version");
    report.setTemplate(parse(kFramedReport));
    const QString saved = folder.filePath(QStringLiteral("saved.fp3"));
    platform::report::writePreparedReportFile(report.prepare(), saved);
    const QString path = folder.filePath(QStringLiteral("таблиця.xlsx"));
    platform::report::writeXlsx(platform::report::readPreparedReportFile(saved), path);
    const XlsxFile xlsx = readXlsx(path);

    // The paper lying, one page wide; the body between the page's header and footer, which
    // print in the margins where the report has them.
    const std::pair<const char *, const char *> page[] = {
        {"paper", "11"}, // A5
        {"orientation", "landscape"},
        {"fit", "1:0"},
        {"margin.left", "20.0"},
        {"margin.right", "5.0"},
        {"margin.top", "18.0"},
        {"margin.header", "12.0"},
        {"margin.bottom", "13.0"},
        {"margin.footer", "8.0"},
        {"header.center", "Кошториси && суми"},
        {"header.center.font", "Arial,Bold 10"},
        {"footer.right", "Сторінка &P з &N"},
        {"footer.right.font", "Arial,Regular 8"},
    };
    for (const auto &[key, value] : page)
        EXPECT_EQ(xlsx.page.value(QLatin1String(key)), QString::fromUtf8(value)) << key;
    for (const XlsxCell &cell : xlsx.cells)
        EXPECT_FALSE(cell.value.contains(QStringLiteral("Сторінка"))
                     || cell.value.contains(QStringLiteral("Кошториси")))
            << xlsx.dump().toStdString();

    // Every side drawn stays, whichever object drew it: the empty cell's frame, the rule
    // over the total's row, the box around the total.
    // clang-format off
    const std::pair<const char *, const char *> borders[] = {
        {"A1", "ltrb"}, {"B1", "tb"}, {"C1", "ltrb"}, {"D1", "ltrb"},
        {"A3", "ltrb"}, {"B3", "tb"}, {"C3", "ltrb"}, {"D3", "ltrb"},
        {"A4", "t"},    {"B4", "t"},  {"C4", "t"},    {"D4", "ltrb"},
    };
    // clang-format on
    for (const auto &[cell, sides] : borders)
        EXPECT_EQ(xlsx.borders.value(QLatin1String(cell)), QLatin1String(sides)) << cell;
    EXPECT_TRUE(xlsx.merged.contains(QStringLiteral("A4:C4"))) << xlsx.merged.join(QLatin1Char(' ')).toStdString();

    const std::tuple<const char *, const char *, const char *, const char *> aligned[] = {
        {"A1", "007", "center", "center"},
        {"B1", "ТОВ «Ґудзик-Їжак»", "left", "top"},
        {"A4", "Разом", "right", "bottom"},
        {"D4", "1001234.6", "right", "top"},
    };
    for (const auto &[cell, value, align, valign] : aligned) {
        const XlsxCell c = xlsx.cells.value(QLatin1String(cell));
        EXPECT_EQ(c.value, QString::fromUtf8(value)) << cell;
        EXPECT_EQ(c.align, QLatin1String(align)) << cell;
        EXPECT_EQ(c.valign, QLatin1String(valign)) << cell;
    }
}

TEST_F(ReportSheet, AFileThatCannotBeWrittenIsAnErrorNamingIt)
{
    const QString path = folder.filePath(QStringLiteral("немає/звіт.xlsx"));
    try {
        platform::report::writeXlsx(report.prepare(), path);
        ADD_FAILURE() << "written";
    } catch (const platform::Error &e) {
        // As the user's system writes paths.
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.message().toStdString();
    }
}

} // namespace
