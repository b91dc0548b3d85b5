#!/usr/bin/env bash
# Builds and runs every test against a throwaway PostgreSQL cluster that is
# removed afterwards, whatever the outcome. Extra arguments go to ctest;
# --verbose also shows what the build and the database tools print, which
# otherwise goes to a log in the build folder, shown when a step fails.
set -euo pipefail
KORVA_LOG_NAME=test
source "$(dirname "$0")/lib.sh"
for arg in "$@"; do [ "$arg" != --verbose ] || KORVA_VERBOSE=1; done

ensure_packages
build

start_throwaway_cluster 55432 "-c max_connections=200"
PGTEST=$THROWAWAY_PG

export KORVA_TEST_PGHOST=$PGTEST/sock KORVA_TEST_PGPORT=55432 KORVA_TEST_TEMPLATE=korva_template
export KORVA_TEST_PLANNER=korva_planejador_teste KORVA_TEST_PLANNER2=korva_planejador_teste2
# The planners' passwords, generated below; libpq reads the file by itself.
export PGPASSFILE=$PGTEST/pgpass KORVA_TEST_PGLOG=$PGTEST/server.log
unset PGPASSWORD
ADMIN="host=$PGTEST/sock port=55432 user=postgres"

prepare_template() {
    psql -X -q -v ON_ERROR_STOP=1 -d "$ADMIN dbname=postgres" -c 'create database korva_template'
    "$KORVA_ROOT/database/korva-db" migrate "$ADMIN dbname=korva_template"
    # The demo plant's planners exist before any suite loads the demo, so that
    # suites loading it side by side do not race to create them.
    psql -X -q -v ON_ERROR_STOP=1 -d "$ADMIN dbname=postgres" \
        -c "create role $KORVA_TEST_PLANNER login in role korva_user, korva_integracao" \
        -c "create role $KORVA_TEST_PLANNER2 login in role korva_user" \
        -c "create role planejador login in role korva_user, korva_integracao" \
        -c "create role supervisor login in role korva_user, korva_integracao"
    "$KORVA_ROOT/database/korva-db" cluster password "$PGTEST" \
        "$KORVA_TEST_PLANNER" "$KORVA_TEST_PLANNER2" planejador supervisor
}
step "Preparing the template database" prepare_template

log "Running the tests"
status=0
(cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)" "$@") || status=$?
if [ $status -ne 0 ]; then
    log "The end of the test server's log:"
    tail -n 30 "$PGTEST/server.log" >&2 || true
fi
exit $status
