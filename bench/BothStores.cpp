#include "bench/BothStores.h"

#include "data/RegisterMigration.h"
#include "platform/Errors.h"
#include "platform/db/PostgresConnection.h"

#include <QElapsedTimer>
#include <QHash>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// The server's copies of the working folders' registers, one schema each, made when a benchmark
// first needs one and dropped at the end of the run, so that a server named by hand is left as
// it was found.
class ServerCopies
{
public:
    explicit ServerCopies(QString server)
        : m_server(std::move(server))
    {}

    ~ServerCopies()
    {
        if (m_schemas.isEmpty())
            return;
        try {
            platform::PostgresConnection c(m_server);
            for (const QString &schema : std::as_const(m_schemas))
                c.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        } catch (const platform::Error &e) {
            std::fprintf(stderr, "The benchmark's copies stay on the server: %s\n", e.what());
        }
    }

    // The location of `folder`'s register copied onto the server. Throws platform::Error.
    QString locationOf(const QString &folder)
    {
        const auto known = m_locations.constFind(folder);
        if (known != m_locations.cend())
            return *known;
        const QString schema = QStringLiteral("bench_%1_%2").arg(getpid()).arg(m_schemas.size() + 1);
        platform::PostgresConnection(m_server).execute(QStringLiteral("CREATE SCHEMA %1").arg(schema));
        m_schemas << schema;
        const QString location = m_server + (m_server.contains(QLatin1Char('?')) ? u'&' : u'?')
            + QStringLiteral("options=-csearch_path%3D") + schema;
        std::fprintf(stderr, "Copying the register of %s to the server...\n", qPrintable(folder));
        QElapsedTimer clock;
        clock.start();
        copyRegister(folder + QStringLiteral("/smeta.sqlite"), location);
        std::fprintf(stderr, "Copied in %.1f s\n", double(clock.elapsed()) / 1000);
        m_locations.insert(folder, location);
        return location;
    }

private:
    QString m_server;
    QStringList m_schemas;
    QHash<QString, QString> m_locations;
};

enum class Store { Sqlite, Postgresql };

// Where the data module made next finds `folder`'s register in `store`; empty for the folder's
// own file. Throws platform::Error when the server's copy cannot be made.
QString registerIn(Store store, const QString &folder)
{
    if (store == Store::Sqlite)
        return {};
    static ServerCopies copies(qEnvironmentVariable("VARNELA_BENCH_PG"));
    return copies.locationOf(folder);
}

void runOn(Store store, BenchBody body, WorkingFolder folder, benchmark::State &state)
{
    if (store == Store::Postgresql && qEnvironmentVariableIsEmpty("VARNELA_BENCH_PG")) {
        state.SkipWithError("VARNELA_BENCH_PG is not set: no PostgreSQL server to run against "
                            "(scripts/bench_server.sh starts one)");
        return;
    }
    QString location;
    try {
        location = registerIn(store, folder());
    } catch (const platform::Error &e) {
        state.SkipWithError((std::string("The register could not be copied to the server: ") + e.what()).c_str());
        return;
    }
    // A register named in the developer's shell never takes the place of the one measured.
    if (location.isEmpty())
        qunsetenv("VARNELA_DATABASE");
    else
        qputenv("VARNELA_DATABASE", location.toUtf8());
    body(state);
    qunsetenv("VARNELA_DATABASE");
}

} // namespace

bool registerOnBothStores(const char *name, BenchBody body, WorkingFolder folder, BenchSettings settings)
{
    static const struct
    {
        Store store;
        const char *suffix;
    } stores[] = {{Store::Sqlite, "/sqlite"}, {Store::Postgresql, "/postgresql"}};
    for (const auto &s : stores) {
        settings(benchmark::RegisterBenchmark(
            (std::string(name) + s.suffix).c_str(),
            [store = s.store, body, folder](benchmark::State &state) { runOn(store, body, folder, state); }));
    }
    return true;
}
