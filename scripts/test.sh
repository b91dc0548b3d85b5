#!/usr/bin/env bash
# Builds and runs every test against a throwaway PostgreSQL cluster that is
# removed afterwards, whatever the outcome. Extra arguments go to ctest.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

ensure_packages
log "building"
build

BUILD_DIR=${KORVA_BUILD_DIR:-$KORVA_ROOT/build}
PGTEST=$(mktemp -d /tmp/korva-test-pg.XXXXXX)
chmod 755 "$PGTEST"
mkdir -p "$PGTEST/sock"
server() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
cleanup() {
    server "$PG_BIN/pg_ctl" -D "$PGTEST/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$PGTEST"
}
trap cleanup EXIT
[ "$(id -u)" -eq 0 ] && chown -R postgres: "$PGTEST"
chmod 755 "$PGTEST/sock"

log "starting a throwaway PostgreSQL in $PGTEST"
server "$PG_BIN/initdb" -D "$PGTEST/data" -U postgres -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 --no-sync >"$PGTEST/initdb.log" 2>&1 \
    || { cat "$PGTEST/initdb.log"; die "initdb failed"; }
server "$PG_BIN/pg_ctl" -D "$PGTEST/data" -l "$PGTEST/server.log" -w -t 60 \
    -o "-p 55432 -k $PGTEST/sock -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null || { cat "$PGTEST/server.log"; die "the test cluster did not start"; }

export KORVA_TEST_PGHOST=$PGTEST/sock KORVA_TEST_PGPORT=55432 KORVA_TEST_TEMPLATE=korva_template
export KORVA_TEST_PLANNER=korva_planejador_teste KORVA_TEST_PLANNER2=korva_planejador_teste2
ADMIN="host=$PGTEST/sock port=55432 user=postgres"

log "preparing the template database"
psql -X -q -v ON_ERROR_STOP=1 -d "$ADMIN dbname=postgres" -c 'create database korva_template'
"$KORVA_ROOT/database/korva-db" migrate "$ADMIN dbname=korva_template"
psql -X -q -v ON_ERROR_STOP=1 -d "$ADMIN dbname=postgres" \
    -c "create role $KORVA_TEST_PLANNER login in role korva_user" \
    -c "create role $KORVA_TEST_PLANNER2 login in role korva_user"

log "running the tests"
status=0
(cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)" "$@") || status=$?
if [ $status -ne 0 ]; then
    log "server log tail:"
    tail -n 30 "$PGTEST/server.log" >&2 || true
fi
exit $status
