#!/usr/bin/env bash
# The planner's password, given to the host by a password file or by
# PGPASSWORD, shows up nowhere else: not on the host's command line, not in
# the session table nor in the server's log of every statement, not on the
# host's standard error, not in the audit or integration log tables. A
# password on the command line is refused before anything connects.
#
#   host_secrets.sh KORVA_HOST
#
# Runs on a private cluster of its own, made by `korva-db ensure` as the run
# command makes it, so that its server log holds this test's statements only.
set -euo pipefail

host_exe=$1
port=55435
export KORVA_PRIVATE_PORT=$port QT_QPA_PLATFORM=offscreen
unset PGPASSWORD PGPASSFILE

source "$(dirname "$0")/../support/cluster_temporario.sh" segredo
host_pid=
antes_de_sair() { [ -z "$host_pid" ] || kill "$host_pid" 2>/dev/null || true; }

conninfo=$("$tool" ensure "$dir" 2>"$tmp/ensure.err")
admin="host=$dir/sock port=$port user=postgres dbname=korva"
sql() { psql -X -q -w -At -v ON_ERROR_STOP=1 -d "$admin" -c "$1"; }
sql "alter system set log_statement = 'all'"
sql "select pg_reload_conf()" >/dev/null
secret=$(awk -F: '$(NF-1) == "planejador" { p = $NF } END { print p }' "$dir/pgpass")
[ ${#secret} -ge 16 ] || fail "the password file holds no proper password for planejador"

echo "== a password on the command line is refused"
for given in "$conninfo password=NaoUseEsta-$$" "postgresql://planejador:NaoUseEsta-$$@/korva?host=$dir/sock&port=$port"; do
    rc=0
    "$host_exe" --db "$given" --screenshot "$tmp/nunca.png" >"$tmp/recusa.out" 2>"$tmp/recusa.err" || rc=$?
    [ $rc -ne 0 ] || fail "the host took a password on its command line"
    grep -q PGPASSWORD "$tmp/recusa.err" || fail "the refusal does not say where a password goes: $(cat "$tmp/recusa.err")"
    ! grep -q "NaoUseEsta" "$tmp/recusa.err" "$tmp/recusa.out" || fail "the refusal repeats the password"
    [ ! -e "$tmp/nunca.png" ] || fail "the host went on after refusing"
    echo "ok: refused: $(grep "^korva-host" "$tmp/recusa.err")"
done
rc=0
bash "$root/scripts/run.sh" --db "$conninfo password=NaoUseEsta-$$" >"$tmp/run.out" 2>"$tmp/run.err" || rc=$?
[ $rc -ne 0 ] && grep -q PGPASSWORD "$tmp/run.err" && ! grep -q NaoUseEsta "$tmp/run.err" \
    || fail "the run command passed a password on: $(cat "$tmp/run.err")"
echo "ok: the run command refuses it before building"

echo "== the password from the password file the connection string names"
"$host_exe" --db "$conninfo" --screenshot "$tmp/tela.png" >"$tmp/arquivo.out" 2>"$tmp/arquivo.err" \
    || fail "the host failed: $(cat "$tmp/arquivo.err")"
[ -s "$tmp/tela.png" ] || fail "no screenshot"
echo "ok: the screen opened"

echo "== the password from PGPASSWORD, the host left running"
bare=${conninfo% passfile=*}
[ "$bare" != "$conninfo" ] || fail "cannot take the password file out of $conninfo"
PGPASSWORD=$secret PGPASSFILE=/nonexistent "$host_exe" --db "$bare" --non-modal \
    >"$tmp/ambiente.out" 2>"$tmp/ambiente.err" &
host_pid=$!
backend=
for _ in $(seq 1 300); do
    backend=$(sql "select pid from pg_stat_activity where application_name = 'korva-host' and usename = 'planejador'")
    # DBSync and the host's own clean-up are done once both deletes ran.
    if [ -n "$backend" ] && [ "$(grep -c "\[$backend\] .*delete from korva.korva_session" "$dir/server.log")" -ge 2 ]; then
        break
    fi
    kill -0 "$host_pid" 2>/dev/null || fail "the host ended: $(cat "$tmp/ambiente.err")"
    sleep 0.2
done
[ -n "$backend" ] || fail "the host never connected"
grep -q "\[$backend\] .*delete from korva.korva_session" "$dir/server.log" || fail "the host never handed its session over"
tr '\0' ' ' <"/proc/$host_pid/cmdline" >"$tmp/cmdline"
echo "command line: $(cat "$tmp/cmdline")"
! grep -qF "$secret" "$tmp/cmdline" || fail "the password is on the host's command line"
tr '\0' '\n' <"/proc/$host_pid/environ" >"$tmp/environ"
grep -qxF "PGPASSWORD=$secret" "$tmp/environ" \
    || fail "the host was meant to have the password in its environment"
echo "ok: not on the command line of the running host (it is in its environment, which only its user reads)"
kill "$host_pid"
wait "$host_pid" 2>/dev/null || true
host_pid=

echo "== where it must not be"
grep -qF '*BDE*USER NAME' "$dir/server.log" \
    || fail "the server log lacks the host's session parameters; it does not log every statement"
! grep -qF '*BDE*PASSWORD' "$dir/server.log" || fail "the host wrote a password row"
! grep -qF "$secret" "$dir/server.log" || fail "the password is in the server log"
echo "ok: the server log has every parameter the host wrote, and no password"
[ "$(sql "select count(*) from korva.korva_session")" = 0 ] || fail "session rows were left behind"
for table in korva.korva_session korva.log_korva korva_mat.integracao_log; do
    sql "select t::text from $table t" >"$tmp/tabela"
    ! grep -qF "$secret" "$tmp/tabela" || fail "the password is in $table"
done
echo "ok: not in the session, audit or integration log tables"
rm -f "$tmp/environ"
for f in "$tmp"/*.err "$tmp"/*.out; do
    ! grep -qF "$secret" "$f" || fail "the password is in $(basename "$f")"
done
echo "ok: not on the host's standard output or error, nor the tool's"
echo "the password stays in $dir/pgpass, mode $(stat -c %a "$dir/pgpass")"
