#!/usr/bin/env bash
# `korva-db reset-demo` puts the run command's private cluster back to the
# demo plant as first loaded: only after a yes (asked, or --yes), ending the
# sessions still open, keeping the planner's connection string and password,
# and leaving a stopped cluster stopped. Without a yes nothing changes.
set -euo pipefail

port=55436
export KORVA_PRIVATE_PORT=$port KORVA_INITDB_NOSYNC=1
unset PGPASSWORD PGPASSFILE

source "$(dirname "$0")/../support/cluster_temporario.sh" reset
sleeper=
antes_de_sair() { [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null || true; }

conninfo=$("$tool" ensure "$dir" 2>"$tmp/ensure.err") || fail "ensure: $(cat "$tmp/ensure.err")"
admin="host=$dir/sock port=$port user=postgres dbname=korva"
sql() { psql -X -q -w -At -v ON_ERROR_STOP=1 -d "$admin" -c "$1"; }
demo_state="select (select count(*) from korva_pcp.tabela_pcp) || '/' || (select count(*) from korva_pcp.item_tabela_pcp_insumo)
    || '/' || (select count(*) from pg_tables where tablename = 'marca_do_planejador')"
loaded=$(sql "$demo_state")
sql "delete from korva_pcp.item_tabela_pcp_insumo" >/dev/null
sql "create table public.marca_do_planejador (x int)"
changed=$(sql "$demo_state")
[ "$changed" != "$loaded" ] || fail "the change did not take"

echo "== without a yes nothing changes"
for answer in n "" nao; do
    rc=0
    printf '%s\n' "$answer" | "$tool" reset-demo "$dir" >"$tmp/out" 2>"$tmp/err" || rc=$?
    [ $rc -ne 0 ] || fail "answered '$answer', the reset reported success"
    grep -q '\[y/N\]' "$tmp/err" || fail "no question asked: $(cat "$tmp/err")"
    [ "$(sql "$demo_state")" = "$changed" ] || fail "answered '$answer', the database changed"
done
rc=0
"$tool" reset-demo "$dir" </dev/null >"$tmp/out" 2>"$tmp/err" || rc=$?
[ $rc -ne 0 ] && [ "$(sql "$demo_state")" = "$changed" ] || fail "with nothing to read, the reset went on"
echo "ok: 'n', an empty answer, 'nao' and no answer at all leave it as it was"

echo "== a yes, with a planner's session open"
env PGPASSFILE="$dir/pgpass" psql -X -q -w -d "$conninfo" -c 'select pg_sleep(600)' >/dev/null 2>&1 &
sleeper=$!
for _ in $(seq 1 100); do
    [ -n "$(sql "select 1 from pg_stat_activity where usename = 'planejador' and query like '%pg_sleep%'")" ] && break
    sleep 0.1
done
echo y | "$tool" reset-demo "$dir" >"$tmp/out" 2>"$tmp/err" || fail "the reset failed: $(cat "$tmp/err")"
[ ! -s "$tmp/out" ] || fail "the reset printed on standard output: $(cat "$tmp/out")"
[ "$(sql "$demo_state")" = "$loaded" ] || fail "after the reset: $(sql "$demo_state"), first loaded: $loaded"
wait "$sleeper" 2>/dev/null || true
sleeper=
who=$(psql -X -w -At -d "$conninfo" -c 'select current_user') || fail "the planner's connection string no longer logs in"
[ "$who" = planejador ] || fail "logged in as $who"
echo "ok: the demo plant as first loaded, the open session ended, the same connection string logs in"

echo "== --yes on a stopped cluster"
"$tool" cluster stop "$dir"
sql "select 1" >/dev/null 2>&1 && fail "the cluster did not stop"
"$tool" reset-demo --yes "$dir" </dev/null >"$tmp/out" 2>"$tmp/err" || fail "--yes: $(cat "$tmp/err")"
! grep -q '\[y/N\]' "$tmp/err" || fail "--yes still asked"
"$tool" cluster status "$dir" >/dev/null 2>&1 && fail "the stopped cluster was left running"
"$tool" cluster start "$dir"
[ "$(sql "$demo_state")" = "$loaded" ] || fail "after --yes: $(sql "$demo_state")"
echo "ok: reset without asking, and stopped again"

echo "== no cluster there"
rc=0
"$tool" reset-demo --yes "$tmp/nenhum" >"$tmp/out" 2>"$tmp/err" || rc=$?
[ $rc -ne 0 ] && grep -q "no cluster at" "$tmp/err" && [ ! -e "$tmp/nenhum/data" ] || fail "a missing cluster: $(cat "$tmp/err")"
echo "ok: refused, nothing made"
