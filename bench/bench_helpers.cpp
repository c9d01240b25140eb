// The helpers run once per printed amount, date or typed parameter value; a register of
// 100 000 estimates printed or re-read in one go calls them that often.

#include "helpers/OriFunctions.h"
#include "platform/system/Locale.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <random>

namespace {

// The fixed seed makes every run of the same build time the same amounts. Each is drawn in whole
// kopecks and then divided, so 12345 becomes 123.45 and no amount has more than two decimals.
std::vector<double> generatedAmounts(std::size_t count)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<long long> kopecks(0, 99999999999LL); // up to ~10^9 hryvnias
    std::vector<double> amounts(count);
    for (double &a : amounts)
        a = double(kopecks(random)) / 100.0;
    return amounts;
}

void AmountToWords100k(benchmark::State &state)
{
    const std::vector<double> amounts = generatedAmounts(100000);
    for (auto _ : state) {
        for (double a : amounts)
            benchmark::DoNotOptimize(AmountToWords(a, true));
    }
    // Items are single conversions, while the reported time is for a whole pass over the 100 000.
    state.SetItemsProcessed(state.iterations() * amounts.size());
}
BENCHMARK(AmountToWords100k)->Unit(benchmark::kMillisecond);

void TextToFloat100k(benchmark::State &state)
{
    // The separator must match the texts built below: 123.45 becomes "123,45 грн", with the unit
    // left on for the parser to deal with.
    platform::setDecimalSeparator(QLatin1Char(','));
    QStringList texts;
    for (double a : generatedAmounts(100000))
        texts << QString::number(a, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" грн");
    for (auto _ : state) {
        for (const QString &t : texts)
            benchmark::DoNotOptimize(TextToFloat(t, 0));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(TextToFloat100k)->Unit(benchmark::kMillisecond);

void IncrementNumberText100k(benchmark::State &state)
{
    // Every iteration starts again from the same number, and each call takes the previous result,
    // so one iteration times a chain of 100 000 dependent steps.
    for (auto _ : state) {
        QString number = QStringLiteral("КЗ-000001");
        for (int i = 0; i < 100000; ++i)
            number = IncrementNumberText(number);
        benchmark::DoNotOptimize(number);
    }
}
BENCHMARK(IncrementNumberText100k)->Unit(benchmark::kMillisecond);

} // namespace
