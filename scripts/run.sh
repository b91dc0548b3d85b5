#!/usr/bin/env bash
# Builds and opens the scheduling module through the host program.
#
# Without a connection string it uses the private PostgreSQL cluster under the
# user's data folder, creating it with the demo plant on first use; the
# planner's password stays in the cluster's owner-only password file, which
# the connection string names. With --db CONNINFO (or KORVA_PCP_DB) it uses
# that server and creates nothing; a password for it goes in PGPASSWORD or a
# password file, never in the string.
# --verbose shows what the tools print on the way, and Qt's notes about the
# desktop; otherwise each step prints one line and its tools' output goes to
# a log in the build folder, shown when the step fails.
# Other arguments go to the host (--company, --language, --screenshot FILE...).
set -euo pipefail
KORVA_LOG_NAME=run
source "$(dirname "$0")/lib.sh"

conninfo=${KORVA_PCP_DB:-}
host_args=()
while [ $# -gt 0 ]; do
    case $1 in
        --db) conninfo=$2; shift 2 ;;
        --db=*) conninfo=${1#--db=}; shift ;;
        --verbose) KORVA_VERBOSE=1; host_args+=("$1"); shift ;;
        *) host_args+=("$1"); shift ;;
    esac
done

# A password on a command line is every local user's to read (ps, /proc);
# the host refuses it too, this only says so before the build.
if [[ $conninfo =~ (^|[[:space:]])password[[:space:]]*= || $conninfo =~ ://[^/@]*:[^/@]*@ ]]; then
    die "the connection string must not carry a password: give it in PGPASSWORD or a password file (PGPASSFILE, ~/.pgpass)"
fi

ensure_packages
build

private_database() {
    conninfo=$("$KORVA_ROOT/database/korva-db" ensure)
}
[ -n "$conninfo" ] || step "Starting the private database" private_database

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && ! printf '%s\n' "${host_args[@]}" | grep -q -- '--screenshot'; then
    log "No display: rendering the screen to $PWD/korva-pcp.png instead"
    host_args+=(--screenshot "$PWD/korva-pcp.png")
fi
if printf '%s\n' "${host_args[@]}" | grep -q -- '--screenshot'; then
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi
# The demo's webhooks point at a receiver on 127.0.0.1:8089; it runs beside
# the module and keeps what it gets, one JSON line per request, so a planner
# who switches a webhook on sees what the outside systems would be sent.
# It answers every request as accepted, and goes with the module.
receiver_pid=
start_receiver() {
    # Beside the private cluster's folder, as korva-db places it.
    local dir=${XDG_DATA_HOME:-$HOME/.local/share}/korva-pcp/webhooks
    [ "$(id -u)" -ne 0 ] || dir=/var/lib/korva-pcp/webhooks
    mkdir -p "$dir"
    rm -f "$dir/porta.txt"
    # It keeps none of our terminal: whoever waits for our output must not
    # wait for it.
    "$BUILD_DIR/bin/korva-webhook-receiver" --port 8089 --records "$dir/recebidos.jsonl" \
        --port-file "$dir/porta.txt" </dev/null >>"$dir/receptor.log" 2>&1 {KORVA_STDERR}>&- &
    receiver_pid=$!
    for _ in $(seq 50); do
        [ -f "$dir/porta.txt" ] && { log "Webhook receiver on 127.0.0.1:8089, requests in $dir/recebidos.jsonl"; return; }
        kill -0 "$receiver_pid" 2>/dev/null || break
        sleep 0.1
    done
    log "The webhook receiver did not start (is 127.0.0.1:8089 taken?); see $dir/receptor.log"
    receiver_pid=
}
stop_receiver() { [ -z "$receiver_pid" ] || kill "$receiver_pid" 2>/dev/null; }
KORVA_CLEANUPS+=(stop_receiver)
start_receiver

# What the host prints is the user's to see, not the log's.
log "Opening the module"
exec {KORVA_STDERR}>&-
"$BUILD_DIR/bin/korva-host" --db "$conninfo" "${host_args[@]}"
