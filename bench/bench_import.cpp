// The import of a firm's whole register from the previous program: 100 000 generated estimates
// (about two million rows) written as Paradox tables by pxlib's own writer, then imported by
// varnela-cli into an empty folder, as a firm would run it. Its time and peak memory stand
// beside plain SQLite inserting the same rows into the same schema, the floor. Smaller
// registers show that the time grows with the rows.

#include "bench/DataGenerator.h"
#include "data/Schema.h"
#include "platform/db/Database.h"
#include "tests/support/paradox/ParadoxFolderWriter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace {

GeneratedScale scaleOf(int estimates)
{
    GeneratedScale scale;
    scale.estimates = estimates;
    scale.sectionsPerEstimate = 4;
    scale.paramsPerSection = 2;
    scale.valuesPerSection = 2;
    return scale;
}

QList<platform::TableDef> fourteenTables() { return varnelaSchema().tables.mid(0, 14); }

// A generated register and the same as Paradox tables, made once for each size.
struct Generated
{
    QTemporaryDir dir;
    QString registerFolder() const { return dir.path() + QStringLiteral("/register"); }
    QString paradoxFolder() const { return dir.path() + QStringLiteral("/paradox"); }
    qint64 rows = 0;
    double writeSeconds = 0;
};

const Generated &generated(int estimates)
{
    static QMap<int, std::shared_ptr<Generated>> made;
    if (!made.contains(estimates)) {
        auto g = std::make_shared<Generated>();
        QDir().mkpath(g->registerFolder());
        QDir().mkpath(g->paradoxFolder());
        generateWorkingFolder(g->registerFolder(), scaleOf(estimates));
        platform::Database source(g->registerFolder() + QStringLiteral("/smeta.sqlite"), varnelaSchema());
        for (const platform::TableDef &t : fourteenTables()) {
            auto count = source.connection().prepare(QStringLiteral("SELECT Count(*) FROM \"%1\"").arg(t.name));
            count->next();
            g->rows += count->value(0, platform::FieldType::Integer).toLongLong();
        }
        QElapsedTimer timer;
        timer.start();
        writeParadoxFolder(source.connection(), fourteenTables(), g->paradoxFolder());
        g->writeSeconds = timer.elapsed() / 1000.0;
        made.insert(estimates, g);
    }
    return *made.value(estimates);
}

// varnela-cli import in a folder of its own; its wall time in seconds and peak memory in MiB.
std::pair<double, double> runImport(const QString &paradox, const QString &folder)
{
    const QByteArray cli = QByteArrayLiteral(VARNELA_CLI);
    const QByteArray from = QFile::encodeName(paradox);
    const QByteArray in = QFile::encodeName(folder);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        if (chdir(in.constData()) != 0)
            _exit(126);
        execl(cli.constData(), cli.constData(), "import", from.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, -1};
    return {seconds, usage.ru_maxrss / 1024.0};
}

// The same three sizes for the import and its floor, once each: the rows are many.
void registerSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(25000)->Arg(50000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
}

void ImportPreviousProgram(benchmark::State &state)
{
    const Generated &g = generated(int(state.range(0)));
    for (auto _ : state) {
        QTemporaryDir target;
        const auto [seconds, peak] = runImport(g.paradoxFolder(), target.path());
        if (seconds < 0) {
            state.SkipWithError("varnela-cli import failed");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["peak_MiB"] = peak;
    }
    state.counters["rows"] = double(g.rows);
    state.counters["rows_per_s"] = benchmark::Counter(double(g.rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["write_paradox_s"] = g.writeSeconds;
}
BENCHMARK(ImportPreviousProgram)->Apply(registerSizes);

// The floor: every row of the generated register read and inserted by plain SQLite into a
// new file of the same schema, on the same settings as the program's store, in one transaction.
void PlainSqliteInsert(benchmark::State &state)
{
    const Generated &g = generated(int(state.range(0)));
    const QByteArray source = QFile::encodeName(g.registerFolder() + QStringLiteral("/smeta.sqlite"));
    for (auto _ : state) {
        QTemporaryDir target;
        const QString path = target.path() + QStringLiteral("/smeta.sqlite");
        platform::Database(path, varnelaSchema()).connection(); // the empty schema
        QElapsedTimer timer;
        timer.start();
        sqlite3 *from = nullptr, *to = nullptr;
        sqlite3_open_v2(source.constData(), &from, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_open(QFile::encodeName(path).constData(), &to);
        sqlite3_exec(to, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; BEGIN", nullptr, nullptr, nullptr);
        for (const platform::TableDef &t : fourteenTables()) {
            sqlite3_stmt *read = nullptr, *write = nullptr;
            const QByteArray select = QStringLiteral("SELECT * FROM \"%1\"").arg(t.name).toUtf8();
            const QByteArray insert =
                QStringLiteral("INSERT INTO \"%1\" VALUES (%2)")
                    .arg(t.name, QStringList(t.fields.size(), QStringLiteral("?")).join(QLatin1Char(',')))
                    .toUtf8();
            sqlite3_prepare_v2(from, select.constData(), -1, &read, nullptr);
            sqlite3_prepare_v2(to, insert.constData(), -1, &write, nullptr);
            while (sqlite3_step(read) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(read); ++c)
                    sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
                sqlite3_step(write);
                sqlite3_reset(write);
            }
            sqlite3_finalize(read);
            sqlite3_finalize(write);
        }
        sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(to);
        sqlite3_close(from);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["rows"] = double(g.rows);
    state.counters["rows_per_s"] = benchmark::Counter(double(g.rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(PlainSqliteInsert)->Apply(registerSizes);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
