// The spreadsheet export of prepared pages, read back by openpyxl: numbers stay numbers with
// the report's format, texts keep their letters, look and place, pages follow one another.

#include "platform/report/ReportSheet.h"
#include "platform/Errors.h"
#include "platform/report/PreparedReportFile.h"
#include "tests/support/HostPrograms.h"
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

class ReportSheet : public ReportFixture
{
protected:
    ReportSheet()
    {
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
    // Each page's rows follow the page before; one column for each left edge of the texts.
    const Expected expected[] = {
        {"A1", "s", "Кошториси за рік", "General", true, "center"},
        {"A2", "s", "007", "General", false, "left"},
        {"B2", "s", "ТОВ «Ґудзик-Їжак»", "General", false, "left"},
        {"C2", "n", "1234.5", "#,##0.00", false, "right"},
        {"A3", "s", "2/2026", "General", false, "left"},
        {"B3", "s", "Обʼєднання «Світанок»", "General", false, "left"},
        {"C3", "n", "0.1", "#,##0.00", false, "right"},
        {"A4", "s", "Кошториси за рік", "General", true, "center"},
        {"A5", "s", "3", "General", false, "left"}, // a number of the register's text is text
        {"B5", "s", "ФОП Єременко", "General", false, "left"},
        {"C5", "n", "1000000", "#,##0.00", false, "right"},
        {"A6", "s", "Разом", "General", true, "left"},
        {"C6", "n", "1001234.6", "#,##0.00", true, "right"},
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
    // Widths follow the report's columns: 30, 100 and 60 mm.
    EXPECT_GT(xlsx.widths["B"], xlsx.widths["C"]);
    EXPECT_GT(xlsx.widths["C"], xlsx.widths["A"]);
    EXPECT_NEAR(xlsx.widths["B"] / xlsx.widths["A"], 100.0 / 30, 0.2);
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
