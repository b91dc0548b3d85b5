#!/usr/bin/env bash
# A private cluster is its owner's alone: another local OS user reaches
# neither its socket nor its password file, the superuser answers only to
# the OS user the server runs as (and root), and every other role logs in
# with its password, whoever asks.
#
#   privacy.sh [SOCKET_DIR PORT PASSWORD_FILE ROLE]
#
# Without arguments: the test command's throwaway cluster and its planner.
# Another OS user is created for the purpose and removed afterwards; where
# that is impossible (not root, no sudo without a password) the checks that
# need no other user still run and the test reports itself skipped (77).
set -uo pipefail

sock=${1:-${KORVA_TEST_PGHOST:?the test command starts the cluster this test checks}}
port=${2:-$KORVA_TEST_PGPORT}
passfile=${3:-${PGPASSFILE:?the test command names the password file of the cluster}}
role=${4:-$KORVA_TEST_PLANNER}
cluster=$(dirname "$sock")
me=$(id -un)
failures=0

ok() { printf 'ok: %s\n' "$*"; }
bad() { printf 'FAIL: %s\n' "$*"; failures=$((failures + 1)); }

# Runs psql with only the environment given, so nothing of ours (a
# password file, a password) helps it: psql_as OS_USER ROLE [VAR=VALUE...].
# Prints libpq's answer on failure.
psql_as() {
    local os_user=$1 db_role=$2
    shift 2
    local cmd=(env -i PATH=/usr/bin:/bin HOME=/nonexistent PGCONNECT_TIMEOUT=5 "$@"
        psql -X -w -At -d "host=$sock port=$port dbname=postgres user=$db_role" -c 'select current_user')
    if [ "$os_user" = "$me" ]; then
        "${cmd[@]}" 2>&1
    elif [ "$(id -u)" -eq 0 ]; then
        runuser -u "$os_user" -- "${cmd[@]}" 2>&1
    else
        sudo -n -u "$os_user" -- "${cmd[@]}" 2>&1
    fi
}

expect_login() {
    local what=$1 out
    shift
    if out=$(psql_as "$@"); then ok "$what"; else bad "$what: $out"; fi
}
expect_refusal() {
    local what=$1 out
    shift
    if out=$(psql_as "$@"); then bad "$what: it got in as $out"; else ok "$what ($(head -n 1 <<<"$out" | sed "s/^psql: error: //"))"; fi
}

secret=$(awk -F: -v r="$role" '$(NF-1) == r { p = $NF } END { print p }' "$passfile")
[ -n "$secret" ] || { echo "FAIL: $passfile has no password for $role"; exit 1; }

# The folders and the password file.
server_user=$(stat -c %U "$sock")
[ "$(stat -c %a "$sock")" = 700 ] && ok "socket folder is 700, $server_user's" || bad "socket folder is $(stat -c '%a %U' "$sock")"
[ "$(stat -c %a "$cluster")" = 700 ] && ok "cluster folder is 700" || bad "cluster folder is $(stat -c '%a %U' "$cluster")"
if [ "$(id -u)" -eq 0 ]; then
    [ "$server_user" = postgres ] || bad "as root the server runs as postgres, not $server_user"
else
    [ "$server_user" = "$me" ] || bad "the server runs as $server_user, not $me"
fi
[ "$(stat -c '%a %U' "$passfile")" = "600 $me" ] && ok "password file is 600, $me's" \
    || bad "password file is $(stat -c '%a %U' "$passfile")"

# The rules the server applies: sockets only, nothing without a password
# but the owner's superuser.
admin_sql() {
    env -i PATH=/usr/bin:/bin HOME=/nonexistent \
        psql -X -w -At -F ' ' -d "host=$sock port=$port dbname=postgres user=postgres" -c "$1" 2>&1
}
rules=$(admin_sql "select type, array_to_string(database, ','), array_to_string(user_name, ','), auth_method,
                          coalesce(array_to_string(options, ','), ''), coalesce(error, '')
                     from pg_hba_file_rules order by line_number")
expected_rules=$'local all postgres peer map=korva_dono \nlocal all all scram-sha-256  '
[ "$rules" = "$expected_rules" ] && ok "pg_hba: the owner's superuser by peer, everyone else by SCRAM" \
    || bad "pg_hba rules are:"$'\n'"$rules"
owners=$(admin_sql "select string_agg(sys_name || '>' || pg_username, ' ' order by sys_name)
                      from pg_ident_file_mappings where map_name = 'korva_dono' and error is null")
if [ "$(id -u)" -eq 0 ]; then expected_owners="postgres>postgres root>postgres"; else expected_owners="$me>postgres"; fi
[ "$owners" = "$expected_owners" ] && ok "only $expected_owners may be the superuser" || bad "superuser map is: $owners"

# The owner's side.
expect_login "$me reaches the superuser" "$me" postgres
if [ "$(id -u)" -eq 0 ]; then
    expect_login "postgres, the server's OS user, reaches the superuser" postgres postgres
fi
expect_refusal "$role without a password is refused, even to $me" "$me" "$role"
expect_refusal "$role with a wrong password is refused" "$me" "$role" PGPASSWORD=not-the-password
expect_login "$role logs in with the password file" "$me" "$role" PGPASSFILE="$passfile"

# Another local user.
intruder=korvaoutro$$
if [ "$(id -u)" -eq 0 ]; then
    as_admin=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    as_admin=(sudo -n)
else
    [ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
    echo "SKIPPED: another OS user's access was not tried: this test can neither create nor switch OS users"
    echo "(it runs as $me, not root, and sudo asks for a password or is missing)"
    exit 77
fi
"${as_admin[@]}" useradd -M -r -s /usr/sbin/nologin -d /nonexistent "$intruder" \
    || { echo "FAIL: could not create the OS user $intruder"; exit 1; }
trap '"${as_admin[@]}" userdel "$intruder" >/dev/null 2>&1' EXIT
echo "another local OS user: $intruder"

expect_refusal "$intruder cannot be the superuser" "$intruder" postgres
expect_refusal "$intruder cannot log in as $role without its password" "$intruder" "$role"
expect_refusal "$intruder cannot log in as $role through the owner's password file" "$intruder" "$role" PGPASSFILE="$passfile"
expect_refusal "$intruder cannot log in as $role even knowing the password" "$intruder" "$role" PGPASSWORD="$secret"
run_as_intruder() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u "$intruder" -- "$@"; else sudo -n -u "$intruder" -- "$@"; fi
}
if run_as_intruder cat "$passfile" >/dev/null 2>&1; then bad "$intruder reads the password file"; else ok "$intruder cannot read the password file"; fi
if run_as_intruder ls "$sock" >/dev/null 2>&1; then bad "$intruder lists the socket folder"; else ok "$intruder cannot enter the socket folder"; fi

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the cluster at $cluster is private"
