#!/usr/bin/env bash
# The run command's private cluster as an older korva-db left it (trust for
# every role, a socket folder anyone may enter) is brought to the private
# form by the next `korva-db ensure`, running or stopped, and stays so; the
# connection string ensure prints names the password file, never a password.
#
# Exits 77 (skipped) only when the privacy check could not try another OS
# user; everything else has run by then.
set -euo pipefail

source "$(dirname "$0")/../support/cluster_temporario.sh" privado
PG_BIN=/usr/lib/postgresql/15/bin
port=55434
export KORVA_PRIVATE_PORT=$port

as_server() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

echo "== a cluster made the old way, running"
mkdir -p "$dir/sock"
if [ "$(id -u)" -eq 0 ]; then chown -R postgres: "$dir"; chmod 711 "$dir"; else chmod 700 "$dir"; fi
chmod 755 "$dir/sock"
as_server "$PG_BIN/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 --no-sync >/dev/null
as_server tee -a "$dir/data/postgresql.conf" >/dev/null <<CONF
listen_addresses = ''
port = $port
unix_socket_directories = '$dir/sock'
CONF
as_server "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w start >/dev/null
trusted=$(psql -X -w -At -d "host=$dir/sock port=$port user=postgres dbname=postgres" \
    -c "select count(*) from pg_hba_file_rules where auth_method = 'trust'")
[ "$trusted" -gt 0 ] || fail "the old-style cluster was meant to trust local logins"
echo "ok: it trusts every local login and its socket folder is $(stat -c %a "$dir/sock")"

echo "== korva-db ensure on it"
conninfo=$("$tool" ensure "$dir")
echo "ensure printed: $conninfo"
[[ $conninfo != *password=* ]] || fail "the connection string carries a password"
[[ $conninfo == *"passfile='$dir/pgpass'"* ]] || fail "the connection string does not name the password file"
who=$(env -u PGPASSFILE -u PGPASSWORD psql -X -w -At -d "$conninfo" -c 'select current_user')
[ "$who" = planejador ] || fail "the printed connection string logs in as '$who'"
echo "ok: the printed connection string alone logs the planner in"

status=0
bash "$root/tests/cluster/privacy.sh" "$dir/sock" "$port" "$dir/pgpass" planejador || status=$?
[ $status -eq 0 ] || [ $status -eq 77 ] || fail "the upgraded cluster is not private"
bash "$root/tests/cluster/privacy.sh" "$dir/sock" "$port" "$dir/pgpass" supervisor >/dev/null \
    || [ $? -eq 77 ] || fail "supervisor, the other demo planner, is not behind its password"
echo "ok: supervisor too"

echo "== stopped, then ensure again"
before=$(md5sum <"$dir/pgpass")
"$tool" cluster stop "$dir"
again=$("$tool" ensure "$dir")
[ "$again" = "$conninfo" ] || fail "the second ensure printed $again"
[ "$(md5sum <"$dir/pgpass")" = "$before" ] || fail "working passwords were replaced"
sockmode=$(stat -c %a "$dir/sock/.s.PGSQL.$port")
[ "$sockmode" = 700 ] || fail "after a restart the socket is $sockmode"
echo "ok: same connection string, same passwords, socket 700 after the restart"
bash "$root/tests/cluster/privacy.sh" "$dir/sock" "$port" "$dir/pgpass" planejador >/dev/null \
    || [ $? -eq 77 ] || fail "the restarted cluster is not private"
echo "ok: still private"

echo "== a lost password file"
rm "$dir/pgpass"
[ "$("$tool" ensure "$dir")" = "$conninfo" ] || fail "ensure printed another connection string"
[ "$(env -u PGPASSWORD psql -X -w -At -d "$conninfo" -c 'select current_user')" = planejador ] \
    || fail "no new password after the file was lost"
echo "ok: new passwords, written to a new file"

exit $status
