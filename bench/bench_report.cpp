// Reports: the default estimate template over a 50-section estimate, prepared and written to
// PDF as "Друк кошторису" and varnela-cli print do it; and a 1 000-page report, a master-data
// band over 40 000 rows, prepared and written as PDF or as a spreadsheet, with the peak memory
// of the process.

#include "bench/PricingData.h"
#include "data/Data4.h"
#include "estimates/EstimateCommands.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportSheet.h"
#include "platform/report/TemplateFile.h"
#include "reporting/EstimatePrinting.h"
#include "reporting/ReportDatasets.h"
#include "reporting/frxOriLib.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

// The statics are filled on the first call and shared by the benchmarks here, so generating and
// pricing stay out of the timed loops if folder() is called before them. dir must be declared
// before path, whose initializer uses it; its destructor removes the folder at exit. Pricing
// happens once, because the report needs the value lines.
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

// The query counts i from 1 to 40000, with Amount 1.5, 3, 4.5 and so on. At about 40 rows a page
// (8 for the header and 40 × 6.7 for the rows make 276) that gives the 1 000 pages. The text is
// XML, hence the escaped angle brackets around field names outside the CDATA script.
const char *const kLongReport = R"(<VarnelaReport version="1">
  <Script><![CDATA[begin
  QuerySQL('With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 40000) Select i, i * 1.5 As Amount From n');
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

void ThousandPageReportToPdf(benchmark::State &state)
{
    TDM4 dm(folder());
    dm.openDatasets({});
    platform::report::Report report;
    addReportDatasets(report, dm);
    report.setTemplate(platform::report::parseTemplate(kLongReport));
    // ORDER: the argument picks the writer.
    const std::pair<const char *, void (*)(const platform::report::PreparedReport &, const QString &)> writers[] = {
        {nullptr, nullptr}, {"/long.pdf", &platform::report::writePdf}, {"/long.xlsx", &platform::report::writeXlsx}};
    // Each Arg registered below needs an entry in this array, as it is used directly as the index.
    const auto &[file, write] = writers[state.range(0)];
    std::size_t pages = 0;
    for (auto _ : state) {
        // Preparing is timed in all three cases, so the cost of a writer is its case's time less
        // that of argument 0, whose null writer is skipped.
        const platform::report::PreparedReport prepared = report.prepare();
        pages = prepared.pages.size();
        if (write)
            write(prepared, folder() + QLatin1String(file));
    }
    rusage usage{};
    // The peak belongs to the whole process and never falls: a case that runs after others reports
    // at least their peak. To measure one writer alone, run it with a filter. Linux gives the
    // value in KiB, hence the division by 1024.
    getrusage(RUSAGE_SELF, &usage);
    state.counters["pages"] = double(pages);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
}
// Argument 0 prepares only, 1 also writes the PDF, 2 the spreadsheet.
BENCHMARK(ThousandPageReportToPdf)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the variable while the application object is constructed, so it has to be set
    // before that. A platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    frxOriLibInitialization();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
