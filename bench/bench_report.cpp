// Reports: the default estimate template over a 50-section estimate, prepared and written to
// PDF as "Друк кошторису" and varnela-cli print do it; and a long report of 40 rows a page, a
// master-data band, prepared and written as PDF or as a spreadsheet, with the peak memory of
// the process. Its floor paints the same pages straight with QPainter into QPdfWriter.

#include "bench/PricingData.h"
#include "data/Data4.h"
#include "estimates/EstimateCommands.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFont.h"
#include "platform/report/ReportSheet.h"
#include "platform/report/TemplateFile.h"
#include "reporting/EstimatePrinting.h"
#include "reporting/ReportDatasets.h"
#include "reporting/frxOriLib.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

// Made on the first call, inside a running benchmark, and kept until the process ends. The
// estimate is priced here once, so no benchmark's time includes it, and this data module is closed
// before the path is handed out. The benchmarks write their output files here too.
const QString &folder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        generatePricingFolder(dir.path(), {50});
        TDM4 dm(dir.path());
        dm.openDatasets({});
        recalculateEstimate(dm);
        return dir.path();
    }();
    return path;
}

// Opening the data module stays outside the timed loop; each pass times one whole printToPdf call
// to the same path.
void DefaultEstimateReportToPdf(benchmark::State &state)
{
    TDM4 dm(folder());
    dm.openDatasets({});
    dm.TbCost.first();
    const QString pdf = folder() + QStringLiteral("/estimate.pdf");
    int pages = 0;
    for (auto _ : state)
        pages = printToPdf(dm, QStringLiteral(VARNELA_RESOURCE_DIR "/Смета.fr3"), pdf);
    state.counters["sections"] = dm.TbCostLnk.recordCount();
    state.counters["pages"] = pages;
}
BENCHMARK(DefaultEstimateReportToPdf)->Unit(benchmark::kMillisecond);

// Tied to the 6.7 mm row height: below a 10 mm margin and an 8 mm header, 40 rows end at 18 + 268
// = 286 mm of the 297 mm page, and a 41st would end at 292.7. The long report's query and the
// floor both count by it, so a new row height needs a new number here.
constexpr int kRowsPerPage = 40;

// The peak is a high-water mark that never falls during the process, so a small case run after a
// large one shows at least the large one's figure. Linux gives ru_maxrss in KiB: 204800 is shown
// as 200.
void setPeakCounters(benchmark::State &state, std::size_t pages)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["pages"] = double(pages);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
}

// %1 becomes the number of rows. The recursion starts at 1 and adds a row while i < %1, so 40
// gives exactly the rows 1 to 40, with amounts 1.5 to 60. CDATA lets the script write a bare <,
// while the text objects must escape it.
const char *const kLongReport = R"(<VarnelaReport version="1">
  <Script><![CDATA[begin
  QuerySQL('With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < %1) Select i, i * 1.5 As Amount From n');
end.]]></Script>
  <Page>
    <Band kind="PageHeader" name="Head" height="8"><Text name="H" width="190" height="8" bold="1">Перелік, сторінка [Page] з [TotalPages]</Text></Band>
    <Band kind="MasterData" name="Rows" height="6.7" dataset="frxQuerySQL">
      <Text name="N" width="30" height="6.7" borders="ltrb">[&lt;frxQuerySQL."i"&gt;]</Text>
      <Text name="A" left="30" width="60" height="6.7" borders="ltrb" align="right" format="#,##0.00">[&lt;frxQuerySQL."Amount"&gt;]</Text>
      <Text name="S" left="90" width="100" height="6.7" borders="ltrb" align="right" format="#,##0.00">[SUM(&lt;frxQuerySQL."Amount"&gt;, Rows)]</Text>
    </Band>
  </Page>
</VarnelaReport>)";

// Parsing the template and adding the datasets come before the loop; a pass times the preparation
// and, if chosen, the writing.
void ThousandPageReportToPdf(benchmark::State &state)
{
    TDM4 dm(folder());
    dm.openDatasets({});
    platform::report::Report report;
    addReportDatasets(report, dm);
    report.setTemplate(
        platform::report::parseTemplate(QString::fromUtf8(kLongReport).arg(state.range(1) * kRowsPerPage).toUtf8()));
    // ORDER: the argument picks the writer.
    const std::pair<const char *, void (*)(const platform::report::PreparedReport &, const QString &)> writers[] = {
        {nullptr, nullptr}, {"/long.pdf", &platform::report::writePdf}, {"/long.xlsx", &platform::report::writeXlsx}};
    // The first argument is used directly as an index, so it must stay within 0 to 2. Entry 0 has
    // no file name either, which is why the writer is tested before the name is used.
    const auto &[file, write] = writers[state.range(0)];
    std::size_t pages = 0;
    for (auto _ : state) {
        const platform::report::PreparedReport prepared = report.prepare();
        // Counted from the prepared report, not taken from the argument: a layout that no longer
        // fits 40 rows to a page shows up in this counter.
        pages = prepared.pages.size();
        if (write)
            write(prepared, folder() + QLatin1String(file));
    }
    setPeakCounters(state, pages);
}
// The first argument: 0 prepares only, 1 also writes the PDF, 2 the spreadsheet; the second
// is the number of pages. Peak memory is the process's: run one case alone to read it.
BENCHMARK(ThousandPageReportToPdf)
    ->ArgsProduct({{0, 1, 2}, {1000}})
    ->Args({1, 100})
    ->Args({1, 4000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same pages as the long report's PDF, painted straight: the texts written by QLocale,
// no preparation, no pages kept. Argument: the number of pages.
void LongReportFloorToPdf(benchmark::State &state)
{
    using platform::report::reportFont;
    const int pages = int(state.range(0));
    const QLocale locale;
    const QFont head = reportFont(QStringLiteral("Arial"), 13, true, false);
    const QFont plain = reportFont(QStringLiteral("Arial"), 13, false, false);
    const double px = platform::report::kPixelsPerMm, padding = platform::report::kTextPadding;
    // Takes millimetres and draws in units of 1/96 inch. Only the text is inset by the padding;
    // the frame follows the full cell.
    const auto cell = [&](QPainter &painter, double left, double top, double width, double height, int align,
                          const QString &text, bool frame) {
        const QRectF r(left * px, top * px, width * px, height * px);
        if (frame)
            painter.drawRect(r);
        painter.drawText(r.adjusted(padding, padding, -padding, -padding), align | Qt::TextWordWrap, text);
    };
    for (auto _ : state) {
        QPdfWriter writer(folder() + QStringLiteral("/floor.pdf"));
        writer.setResolution(300);
        // Without margins the painter's origin is the corner of the sheet, so the 10 mm border is
        // part of the coordinates passed to cell. Resolution, margins and size are set before the
        // painter begins, so that the first page already has them.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        writer.setPageSize(QPageSize(QSizeF(210, 297), QPageSize::Millimeter));
        // Declared after the writer and so destroyed before it, which ends the painting and
        // completes the PDF within the timed pass.
        QPainter painter(&writer);
        // One unit becomes 3.125 dots: 96 units are 300 dots, one inch.
        painter.scale(300 / 96.0, 300 / 96.0);
        painter.setPen(QPen(Qt::black, 1));
        // Row number and sum run on across pages, as in the long report: page 1 ends with row 40,
        // amount 60.00 and sum 1230.00, and page 2 begins with row 41.
        qint64 row = 0;
        double sum = 0;
        for (int page = 1; page <= pages; ++page) {
            // The painter begins on a first page of its own; a new page here for page 1 would
            // leave a blank sheet in front.
            if (page > 1)
                writer.newPage();
            painter.setFont(head);
            cell(painter, 10, 10, 190, 8, Qt::AlignLeft | Qt::AlignTop,
                 QStringLiteral("Перелік, сторінка %1 з %2").arg(page).arg(pages), false);
            painter.setFont(plain);
            for (int i = 0; i < kRowsPerPage; ++i) {
                ++row;
                const double amount = double(row) * 1.5, top = 18 + i * 6.7;
                sum += amount;
                cell(painter, 10, top, 30, 6.7, Qt::AlignLeft | Qt::AlignTop, QString::number(row), true);
                cell(painter, 40, top, 60, 6.7, Qt::AlignRight | Qt::AlignTop, locale.toString(amount, 'f', 2), true);
                cell(painter, 100, top, 100, 6.7, Qt::AlignRight | Qt::AlignTop, locale.toString(sum, 'f', 2), true);
            }
        }
    }
    setPeakCounters(state, std::size_t(pages));
}
// The sizes match those of the long report's PDF cases, so each can be set beside its floor.
BENCHMARK(LongReportFloorToPdf)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    frxOriLibInitialization();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
