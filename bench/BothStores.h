#pragma once

// The data module's benchmarks run against both stores in one run, their figures side by side:
// the working folder's SQLite file, and a copy of the same register on the PostgreSQL server that
// VARNELA_BENCH_PG names (a "postgresql://..." URL; scripts/bench_server.sh starts a throw-away
// one). Without that variable the server's runs are reported as skipped, with the reason.

#include <benchmark/benchmark.h>

#include <QString>

using BenchBody = void (*)(benchmark::State &);
using WorkingFolder = const QString &(*)();
using BenchSettings = void (*)(benchmark::internal::Benchmark *);

// Registers `body` as "<name>/sqlite" and "<name>/postgresql", each with `settings`. Before the
// body runs, the data module made next is pointed at `folder()`'s register in that store; the
// server's copy of it is made on first use, in a schema of the run's own that is dropped when
// the run ends.
bool registerOnBothStores(const char *name, BenchBody body, WorkingFolder folder, BenchSettings settings);
