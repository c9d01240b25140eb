// The import of a firm's whole register from the previous program: 100 000 generated estimates
// (about two million rows) written as Paradox tables by pxlib's own writer, then imported by
// varnela-cli into an empty folder, as a firm would run it. Its time and peak memory stand
// beside plain SQLite inserting the same rows into the same schema, the floor. Smaller
// registers show that the time grows with the rows.

#include "bench/DataGenerator.h"
#include "data/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteConnection.h"
#include "platform/system/TextOrder.h"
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
#include <stdexcept>
#include <string>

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

// A generated register and the same as Paradox tables, made once for each size. With
// VARNELA_BENCH_DATA naming a folder, they are kept there and made only when it lacks them, so
// that runs to be compared (or counted by callgrind) spend nothing on making them.
struct Generated
{
    QTemporaryDir dir;
    QString folder;
    QString registerFolder() const { return folder + QStringLiteral("/register"); }
    QString paradoxFolder() const { return folder + QStringLiteral("/paradox"); }
    qint64 rows = 0;
    double writeSeconds = 0;
};

const Generated &generated(int estimates)
{
    static QMap<int, std::shared_ptr<Generated>> made;
    if (!made.contains(estimates)) {
        auto g = std::make_shared<Generated>();
        const QString kept = qEnvironmentVariable("VARNELA_BENCH_DATA");
        g->folder = kept.isEmpty() ? g->dir.path() : QDir(kept).filePath(QString::number(estimates));
        const QString done = g->folder + QStringLiteral("/made");
        if (!QFile::exists(done)) {
            QDir(g->folder).removeRecursively();
            QDir().mkpath(g->registerFolder());
            QDir().mkpath(g->paradoxFolder());
            generateWorkingFolder(g->registerFolder(), scaleOf(estimates));
            platform::Database source(g->registerFolder() + QStringLiteral("/smeta.sqlite"), varnelaSchema());
            QElapsedTimer timer;
            timer.start();
            writeParadoxFolder(source.connection(), fourteenTables(), g->paradoxFolder());
            g->writeSeconds = timer.elapsed() / 1000.0;
            QFile(done).open(QIODevice::WriteOnly);
        }
        platform::Database source(g->registerFolder() + QStringLiteral("/smeta.sqlite"), varnelaSchema());
        for (const platform::TableDef &t : fourteenTables()) {
            auto count = source.connection().prepare(QStringLiteral("SELECT Count(*) FROM \"%1\"").arg(t.name));
            count->next();
            g->rows += count->value(0, platform::FieldType::Integer).toLongLong();
        }
        made.insert(estimates, g);
    }
    return *made.value(estimates);
}

// varnela-cli import in a folder of its own; its wall time in seconds and peak memory in MiB.
// VARNELA_CLI names another build's varnela-cli, to set a change against what came before it.
std::pair<double, double> runImport(const QString &paradox, const QString &folder)
{
    const QByteArray cli =
        qEnvironmentVariableIsSet("VARNELA_CLI") ? qgetenv("VARNELA_CLI") : QByteArrayLiteral(VARNELA_CLI);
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
    b->Arg(10000)->Arg(30000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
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

// What the program gives each connection to the store: the collation of its text columns, and
// the functions its history triggers call for who writes and why.
int collateText(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return platform::compareTextUtf8({static_cast<const char *>(a), std::size_t(lengthA)},
                                     {static_cast<const char *>(b), std::size_t(lengthB)});
}

void sessionText(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_text(context, static_cast<const char *>(sqlite3_user_data(context)), -1, SQLITE_STATIC);
}

// A failed step of the floor stops it: a floor that inserts less than the import measures less.
void check(sqlite3 *db, int rc, int wanted = SQLITE_OK)
{
    if (rc != wanted)
        throw std::runtime_error(std::string("plain SQLite: ") + sqlite3_errmsg(db));
}

qint64 rowsIn(sqlite3 *db)
{
    qint64 rows = 0;
    for (const platform::TableDef &t : fourteenTables()) {
        sqlite3_stmt *count = nullptr;
        check(db,
              sqlite3_prepare_v2(db, QStringLiteral("SELECT Count(*) FROM \"%1\"").arg(t.name).toUtf8().constData(), -1,
                                 &count, nullptr));
        check(db, sqlite3_step(count), SQLITE_ROW);
        rows += sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
    }
    return rows;
}

// The floor: every row of the generated register read and inserted by plain SQLite into a
// new file of the same schema, on the same settings, collation and history triggers as the
// program's store, in one transaction, each step checked and the rows counted afterwards.
void insertPlainly(const QByteArray &source, const QString &path)
{
    sqlite3 *from = nullptr, *to = nullptr;
    check(from, sqlite3_open_v2(source.constData(), &from, SQLITE_OPEN_READONLY, nullptr));
    check(to, sqlite3_open(QFile::encodeName(path).constData(), &to));
    for (sqlite3 *db : {from, to})
        check(db,
              sqlite3_create_collation_v2(db, platform::kTextCollation, SQLITE_UTF8, nullptr, collateText, nullptr));
    const std::pair<const char *, const char *> session[] = {{"varnela_user", "bench"},
                                                             {"varnela_host", "bench"},
                                                             {"varnela_note_action", ""},
                                                             {"varnela_note_details", ""}};
    for (const auto &[name, text] : session)
        check(to,
              sqlite3_create_function_v2(to, name, 0, SQLITE_UTF8, const_cast<char *>(text), sessionText, nullptr,
                                         nullptr, nullptr));
    check(to, sqlite3_exec(to, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; BEGIN", nullptr, nullptr, nullptr));
    for (const platform::TableDef &t : fourteenTables()) {
        sqlite3_stmt *read = nullptr, *write = nullptr;
        const QByteArray select = QStringLiteral("SELECT * FROM \"%1\"").arg(t.name).toUtf8();
        const QByteArray insert =
            QStringLiteral("INSERT INTO \"%1\" VALUES (%2)")
                .arg(t.name, QStringList(t.fields.size(), QStringLiteral("?")).join(QLatin1Char(',')))
                .toUtf8();
        check(from, sqlite3_prepare_v2(from, select.constData(), -1, &read, nullptr));
        check(to, sqlite3_prepare_v2(to, insert.constData(), -1, &write, nullptr));
        int rc = 0;
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(read); ++c)
                check(to, sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c)));
            check(to, sqlite3_step(write), SQLITE_DONE);
            check(to, sqlite3_reset(write));
        }
        check(from, rc, SQLITE_DONE);
        sqlite3_finalize(read);
        sqlite3_finalize(write);
    }
    check(to, sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr));
    const qint64 read = rowsIn(from), written = rowsIn(to);
    if (read != written)
        throw std::runtime_error("plain SQLite wrote " + std::to_string(written) + " rows of " + std::to_string(read));
    sqlite3_close(to);
    sqlite3_close(from);
}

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
        try {
            insertPlainly(source, path);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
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
