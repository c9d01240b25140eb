// The main window over a register of 100 000 generated estimates, offscreen: how soon it is
// there, how fast a sort button answers, and how a move by the arrow key feels.

#include "app/Fmain.h"
#include "bench/DataGenerator.h"
#include "data/Data4.h"
#include "platform/widgets/DbGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QToolButton>

namespace {

// Everything the program entry does after its checks, until the window has been painted.
struct Started
{
    explicit Started(const QString &data)
        : dm(data)
    {
        dm.DataModuleCreate([](const QString &) {}, [] {});
        main.attachData(dm);
        main.show();
        QApplication::processEvents();
    }
    TMain main;
    TDM4 dm;
};

void StartToWindowShown(benchmark::State &state)
{
    const QString &data = generatedRegisterFolder();
    QDir::setCurrent(data);
    for (auto _ : state) {
        Started s(data);
        benchmark::DoNotOptimize(s.dm.TbCost.recordCount());
    }
}
BENCHMARK(StartToWindowShown)->Unit(benchmark::kMillisecond);

void PressSortButton(benchmark::State &state)
{
    Started s(generatedRegisterFolder());
    s.dm.TbCost.moveTo(50000);
    const char *buttons[] = {"sbSortName", "sbSortNumber", "sbSortSum", "sbSortDate"};
    int i = 0;
    for (auto _ : state) {
        s.main.sortButton(QString::fromLatin1(buttons[i++ % 4]))->click();
        QApplication::processEvents();
    }
}
BENCHMARK(PressSortButton)->Unit(benchmark::kMillisecond);

// One press of the down arrow in the register: the lower grids follow and everything repaints.
void ArrowDownInTheRegister(benchmark::State &state)
{
    Started s(generatedRegisterFolder());
    s.main.DBGridCost->setFocus();
    for (auto _ : state) {
        QTest::keyClick(s.main.DBGridCost, Qt::Key_Down);
        QApplication::processEvents();
        if (s.dm.TbCost.recNo() >= s.dm.TbCost.rowCount() - 1)
            s.dm.TbCost.first();
    }
}
BENCHMARK(ArrowDownInTheRegister)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
