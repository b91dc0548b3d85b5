#!/usr/bin/env bash
# Runs one psql assertion script on its own clone of the migrated template.
#   run-sql-test.sh [--demo] SCRIPT.sql
set -euo pipefail
demo=0
if [ "${1:-}" = --demo ]; then demo=1; shift; fi
script=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
: "${KORVA_TEST_PGHOST:?the test command starts the database these tests need}"
admin="host=$KORVA_TEST_PGHOST port=$KORVA_TEST_PGPORT user=postgres"
db="sql_$(basename "$script" .sql)_$$"
psql() { command psql -X -q -v ON_ERROR_STOP=1 "$@"; }

psql -d "$admin dbname=postgres" -c "create database $db template $KORVA_TEST_TEMPLATE"
trap 'psql -d "$admin dbname=postgres" -c "drop database if exists $db with (force)" >/dev/null' EXIT
if [ $demo -eq 1 ]; then
    "$root/database/korva-db" demo "$admin dbname=$db" --scale 200
fi
psql -d "$admin dbname=$db" -f "$script"
echo "ok: $(basename "$script")"
