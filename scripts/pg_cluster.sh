# Sourced by test.sh. start_pg_cluster gives the tests a throw-away PostgreSQL server: a
# cluster made with initdb in a fresh folder of this run, listening only on a Unix socket in
# that folder; it exports VARNELA_TEST_PG. stop_pg_cluster stops the server and deletes the
# folder. Without the server's packages nothing is started and the server's tests skip.
pg_cluster_dir=""
pg_cluster_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

# The server refuses to run as root: as root, the cluster belongs to the postgres user.
pg_cluster_as() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# With "tcp", the server listens on a free port of 127.0.0.1 instead, as an office's server on the
# network; the port is tried until one is free.
start_pg_cluster() {
  local tcp=${1:-} port="" attempt
  if [[ -z "$pg_cluster_bin" || ! -x "$pg_cluster_bin/initdb" ]]; then
    echo "pg_cluster: PostgreSQL server not installed, its tests skip" >&2
    return 0
  fi
  pg_cluster_dir=$(mktemp -d /tmp/varnela-pg.XXXXXX)
  [[ $(id -u) -eq 0 ]] && chown postgres: "$pg_cluster_dir"
  pg_cluster_as "$pg_cluster_bin/initdb" -D "$pg_cluster_dir/data" -U varnela --auth=trust \
    --encoding=UTF8 --locale=C.UTF-8 >"$pg_cluster_dir/initdb.log" 2>&1 || {
    cat "$pg_cluster_dir/initdb.log" >&2
    return 1
  }
  # No TCP port at all unless asked: only the socket in the run's own folder.
  local listen="-c listen_addresses=''"
  for attempt in $(seq 20); do
    if [[ -n "$tcp" ]]; then
      port=$((20000 + RANDOM % 40000))
      listen="-c listen_addresses=127.0.0.1 -p $port"
    fi
    pg_cluster_as "$pg_cluster_bin/pg_ctl" -D "$pg_cluster_dir/data" -l "$pg_cluster_dir/server.log" -w \
      -o "$listen -k $pg_cluster_dir" start >/dev/null && break
    if [[ -z "$tcp" || $attempt -eq 20 ]]; then
      cat "$pg_cluster_dir/server.log" >&2
      return 1
    fi
  done
  pg_cluster_as "$pg_cluster_bin/createdb" -h "$pg_cluster_dir" ${port:+-p "$port"} -U varnela varnela_test
  # The socket folder goes in the URL as its host, percent-encoded.
  export VARNELA_TEST_PG="postgresql://varnela@${pg_cluster_dir//\//%2F}/varnela_test"
  [[ -n "$port" ]] && export VARNELA_TEST_PG="postgresql://varnela@127.0.0.1:$port/varnela_test"
  return 0
}

stop_pg_cluster() {
  [[ -z "$pg_cluster_dir" ]] && return 0
  if [[ -f "$pg_cluster_dir/data/postmaster.pid" ]]; then
    pg_cluster_as "$pg_cluster_bin/pg_ctl" -D "$pg_cluster_dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$pg_cluster_dir"
  pg_cluster_dir=""
  return 0
}

# Restarts the server of start_pg_cluster with the options it was started with: every session on
# it ends, as when an office's server is restarted.
restart_pg_cluster() {
  pg_cluster_as "$pg_cluster_bin/pg_ctl" -D "$pg_cluster_dir/data" -l "$pg_cluster_dir/server.log" -m fast -w \
    restart >/dev/null
}
