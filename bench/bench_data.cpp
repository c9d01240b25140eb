// The register as surveyors keep it for years: 100 000 estimates with their sections,
// parameters and value lines, generated once into a temporary working folder. The data module's
// benchmarks run against that file and against its copy on a PostgreSQL server (BothStores.h).

#include "bench/BothStores.h"
#include "bench/DataGenerator.h"
#include "data/Data4.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sqlite3.h>

#include <string>
#include <variant>
#include <vector>

namespace {

double heapMiB() { return double(mallinfo2().uordblks) / (1024 * 1024); }

// What a plain SQLite program does to hold the register in memory: every column of every
// Cost row, in date order, as native values.
void PlainSqliteReadCost(benchmark::State &state)
{
    const QByteArray path = (generatedRegisterFolder() + QStringLiteral("/smeta.sqlite")).toUtf8();
    using Value = std::variant<std::monostate, long long, double, std::string>;
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "Select * From Cost Order by Cost_Date", -1, &stmt, nullptr);
        std::vector<std::vector<Value>> rows;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<Value> row(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: row[std::size_t(c)] = sqlite3_column_int64(stmt, c); break;
                case SQLITE_FLOAT: row[std::size_t(c)] = sqlite3_column_double(stmt, c); break;
                case SQLITE_TEXT:
                    row[std::size_t(c)] = std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                      std::size_t(sqlite3_column_bytes(stmt, c)));
                    break;
                default: break;
                }
            }
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.data());
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
}
BENCHMARK(PlainSqliteReadCost)->Unit(benchmark::kMillisecond);

void OpenDataModule(benchmark::State &state)
{
    const QString &data = generatedRegisterFolder();
    for (auto _ : state) {
        TDM4 dm(data);
        dm.openDatasets({});
        benchmark::DoNotOptimize(dm.TbCost.recordCount());
        state.counters["estimates"] = dm.TbCost.recordCount();
    }
}
const bool openDataModule = registerOnBothStores("OpenDataModule", OpenDataModule, generatedRegisterFolder,
                                                 [](auto *b) { b->Unit(benchmark::kMillisecond); });

// The heap the data module holds: just opened, and after every estimate has been read
// (a report or a search that touched them all).
void DataModuleMemory(benchmark::State &state)
{
    const QString &data = generatedRegisterFolder();
    for (auto _ : state) {
        const double before = heapMiB();
        TDM4 dm(data);
        dm.openDatasets({});
        state.counters["open_MiB"] = heapMiB() - before;
        for (int row = 0; row < dm.TbCost.rowCount(); ++row)
            benchmark::DoNotOptimize(dm.TbCost.rowValue(row, 1));
        state.counters["all_read_MiB"] = heapMiB() - before;
    }
}
const bool dataModuleMemory = registerOnBothStores("DataModuleMemory", DataModuleMemory, generatedRegisterFolder,
                                                   [](auto *b) { b->Unit(benchmark::kMillisecond)->Iterations(1); });

// One step down the register: its sections, their parameters and value lines re-range.
void MoveRegisterByOne(benchmark::State &state)
{
    TDM4 dm(generatedRegisterFolder());
    dm.openDatasets({});
    for (auto _ : state) {
        dm.TbCost.next();
        if (dm.TbCost.eof())
            dm.TbCost.first();
        benchmark::DoNotOptimize(dm.TbCostValue.recordCount());
    }
}
const bool moveRegisterByOne =
    registerOnBothStores("MoveRegisterByOne", MoveRegisterByOne, generatedRegisterFolder,
                         [](auto *b) { b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true); });

void ReorderRegister(benchmark::State &state)
{
    TDM4 dm(generatedRegisterFolder());
    dm.openDatasets({});
    const char *orders[] = {"Cust_Name", "Cost_Number", "Sum_Full", "Cost_Date"};
    int i = 0;
    for (auto _ : state) {
        dm.TbCost.setSql(QStringLiteral("Select *\nFrom Cost\nOrder by %1").arg(QString::fromLatin1(orders[i++ % 4])));
        dm.TbCost.open();
    }
}
const bool reorderRegister = registerOnBothStores("ReorderRegister", ReorderRegister, generatedRegisterFolder,
                                                  [](auto *b) { b->Unit(benchmark::kMillisecond); });

} // namespace
