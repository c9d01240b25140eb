// Pricing an estimate as the calculation command does it: parameter rows completed, then
// every section's value lines rebuilt. Estimates of 10, 50 and 200 sections show the growth.

#include "bench/PricingData.h"
#include "data/Data4.h"
#include "estimates/EstimateCalculation.h"
#include "estimates/SectionParameters.h"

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
    for (auto _ : state) {
        EnsureSectionParameters(dm);
        CalculateEstimate(dm);
    }
    auto lines = dm.database().connection().prepare(
        QStringLiteral("SELECT COUNT(*) FROM CostValue v JOIN CostLnk l ON l.ID_CostLnk = v.ID_CostLnk "
                       "WHERE l.ID_Cost = %1").arg(sections));
    lines->next();
    state.counters["lines"] = lines->value(0, platform::FieldType::Integer).toInt();
    state.SetComplexityN(sections);
}
BENCHMARK(EnsureParametersAndCalculate)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
