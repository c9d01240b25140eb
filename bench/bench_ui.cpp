// The main window over a register of 100 000 generated estimates, offscreen: how soon it is
// there, how fast a sort button answers, and how a move by the arrow key feels. The parameter
// editor on an estimate of 50 sections: opening it, and moving to another section.

#include "app/Fmain.h"
#include "bench/DataGenerator.h"
#include "bench/PricingData.h"
#include "data/Data4.h"
#include "estimates/EdParam.h"
#include "estimates/ParameterValueList.h"
#include "platform/widgets/DbGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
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

// The data module on the pricing folder's 50-section estimate, and the editor over it.
struct EditorOnEstimate
{
    EditorOnEstimate()
        : dm(folder())
    {
        dm.openDatasets({});
        dm.TbCost.locate(QStringLiteral("ID_Cost"), 50);
    }
    static const QString &folder()
    {
        static QTemporaryDir dir;
        static const QString path = [] {
            generatePricingFolder(dir.path(), {50});
            return dir.path();
        }();
        return path;
    }
    TDM4 dm;
    TEditParam editor{dm, folder(), QString()};
};

// Shown, values loaded and the first row's choices built; hidden again, values stored.
void OpenParameterEditor(benchmark::State &state)
{
    EditorOnEstimate e;
    for (auto _ : state) {
        e.editor.show();
        QApplication::processEvents();
        e.editor.hide();
    }
    state.counters["rows"] = e.editor.ListEdit->rowCount();
}
BENCHMARK(OpenParameterEditor)->Unit(benchmark::kMillisecond);

// A click on another section: the shown one stored, the other loaded.
void MoveToAnotherSection(benchmark::State &state)
{
    EditorOnEstimate e;
    e.editor.show();
    QApplication::processEvents();
    QWidget *viewport = e.editor.DBGrid1->viewport();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 10;
        const QRect cell = e.editor.DBGrid1->visualRect(e.editor.DBGrid1->model()->index(row, 0));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
    e.editor.hide();
}
BENCHMARK(MoveToAnotherSection)->Unit(benchmark::kMillisecond);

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
