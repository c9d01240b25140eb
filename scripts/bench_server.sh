#!/usr/bin/env bash
# Runs a benchmark program with a throw-away PostgreSQL server beside it, so that its data
# module's benchmarks give the server's figures next to SQLite's:
#   scripts/bench_server.sh build/bench/bench_data [--benchmark_filter=...]
# The cluster (scripts/pg_cluster.sh) lives in a temporary folder on a Unix socket and is stopped
# and deleted when the program ends, also when it fails or is interrupted.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [[ $# -lt 1 ]]; then
  echo "usage: $0 BENCH_PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi

source "$top/scripts/pg_cluster.sh"
trap stop_pg_cluster EXIT
start_pg_cluster
if [[ -z "$pg_cluster_dir" ]]; then
  echo "bench_server: the PostgreSQL server is not installed (packages: postgresql)" >&2
  exit 1
fi
pg_cluster_as "$pg_cluster_bin/createdb" -h "$pg_cluster_dir" -U varnela varnela_bench
export VARNELA_BENCH_PG="postgresql://varnela@${pg_cluster_dir//\//%2F}/varnela_bench"
"$@"
