// Pricing an estimate as the calculation command does it: each section's parameter rows
// completed and its value lines rebuilt. Estimates of 10, 50 and 200 sections show the growth, in
// the SQLite file and on a PostgreSQL server (BothStores.h).
// Finding estimates in the register of 100 000 generated ones, and stepping through the matches.

#include "bench/BothStores.h"
#include "bench/DataGenerator.h"
#include "bench/PricingData.h"
#include "data/Data4.h"
#include "estimates/CostSearch.h"
#include "estimates/EstimateCommands.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

const QString &folder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        generatePricingFolder(dir.path(), {10, 50, 200});
        return dir.path();
    }();
    return path;
}

void EnsureParametersAndCalculate(benchmark::State &state)
{
    TDM4 dm(folder());
    dm.openDatasets({});
    const int sections = int(state.range(0));
    dm.TbCost.locate(QStringLiteral("ID_Cost"), sections);
    for (auto _ : state)
        recalculateEstimate(dm);
    auto lines = dm.database().connection().prepare(
        QStringLiteral("SELECT COUNT(*) FROM CostValue v JOIN CostLnk l ON l.ID_CostLnk = v.ID_CostLnk "
                       "WHERE l.ID_Cost = %1")
            .arg(sections));
    lines->next();
    state.counters["lines"] = lines->value(0, platform::FieldType::Integer).toInt();
    state.SetComplexityN(sections);
}
const bool ensureParametersAndCalculate =
    registerOnBothStores("EnsureParametersAndCalculate", EnsureParametersAndCalculate, folder, [](auto *b) {
        b->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
    });

// A search by a fragment of the number ("15") or of the customer's name (one surname in 15),
// until the register shows the first match.
void FindEstimates(benchmark::State &state)
{
    TDM4 dm(generatedRegisterFolder());
    dm.openDatasets({});
    CostSearch search(dm);
    const bool byNumber = state.range(0) == 0;
    for (auto _ : state)
        search.find(byNumber ? CostSearch::By::Number : CostSearch::By::Customer,
                    byNumber ? QStringLiteral("15") : QStringLiteral("Мельник"));
    state.SetLabel(byNumber ? "number 15" : "customer Мельник");
    state.counters["matches"] = search.QbSelect.recordCount();
}
BENCHMARK(FindEstimates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One F3: the register moves to the next match.
void StepToNextMatch(benchmark::State &state)
{
    TDM4 dm(generatedRegisterFolder());
    dm.openDatasets({});
    CostSearch search(dm);
    search.find(CostSearch::By::Customer, QStringLiteral("Мельник"));
    for (auto _ : state)
        search.showNext();
}
BENCHMARK(StepToNextMatch)->Unit(benchmark::kMicrosecond);

} // namespace
