# Shared by the run and test commands. Sourced, not executed.

KORVA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PG_BIN=/usr/lib/postgresql/15/bin

KORVA_PACKAGES="qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n \
libpq-dev postgresql-15 libxlsxwriter-dev nlohmann-json3-dev libcpp-httplib-dev libcurl4-openssl-dev \
ninja-build ccache xvfb libgtest-dev libgmock-dev poppler-utils cmake g++ pkg-config python3 python3-xlrd python3-openpyxl fonts-liberation2 \
openssl"
# Only the benchmark command needs Qt's PostgreSQL driver, its yardstick.
KORVA_BENCH_PACKAGES="libqt6sql6-psql"

BUILD_DIR=${KORVA_BUILD_DIR:-$KORVA_ROOT/build}
# 1: every tool's output on the terminal as well (run.sh --verbose).
KORVA_VERBOSE=${KORVA_VERBOSE:-0}

log() { printf '==> %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Each step prints its label alone; what its tools print goes to a log in the
# build folder, named (with its last lines) only when the step fails.
KORVA_STEP=
KORVA_LOG=
KORVA_CLEANUPS=()
# The terminal's standard error, for a step that exits (die) while its own
# goes to the log.
exec {KORVA_STDERR}>&2

open_log() {
    [ -z "$KORVA_LOG" ] || return 0
    mkdir -p "$BUILD_DIR"
    KORVA_LOG=$BUILD_DIR/korva-${KORVA_LOG_NAME:-$(basename "$(dirname "$0")")-$(basename "$0" .sh)}.log
    : >"$KORVA_LOG"
}

# Runs "$@" in this shell with its output in the log; set -e ends the script
# at the first failing command, and on_exit then shows the failure.
step() {
    open_log
    KORVA_STEP=$1
    shift
    log "$KORVA_STEP"
    printf '==> %s\n' "$KORVA_STEP" >>"$KORVA_LOG"
    if [ "$KORVA_VERBOSE" = 1 ]; then
        "$@" > >(tee -a "$KORVA_LOG") 2>&1
    else
        "$@" >>"$KORVA_LOG" 2>&1
    fi
    KORVA_STEP=
}

show_failure() {
    if [ "$KORVA_VERBOSE" = 1 ]; then
        printf 'error: "%s" failed; what it printed is above and in %s\n' "$KORVA_STEP" "$KORVA_LOG" >&2
        return 0
    fi
    printf 'error: "%s" failed\n' "$KORVA_STEP" >&2
    local out
    # This step's part of the log: after its own label line.
    out=$(awk -v label="==> $KORVA_STEP" '$0 == label { n = NR } { line[NR] = $0 }
        END { for (i = n + 1; i <= NR; i++) print line[i] }' "$KORVA_LOG" 2>/dev/null || true)
    [ -n "$out" ] || return 0
    # A build goes on after its first error (-k 0): its errors first, then the end.
    if grep -q -E '^FAILED: ' <<<"$out"; then
        echo "-- the first errors:" >&2
        grep -E -e '^FAILED: ' -e 'error: ' <<<"$out" | head -n 30 >&2
    fi
    echo "-- the end of its output:" >&2
    tail -n 40 <<<"$out" >&2
    echo "-- all of it is in $KORVA_LOG" >&2
}

on_exit() {
    local rc=$? cleanup
    if [ $rc -ne 0 ] && [ -n "$KORVA_STEP" ]; then show_failure 2>&$KORVA_STDERR; fi
    for cleanup in "${KORVA_CLEANUPS[@]}"; do "$cleanup" || true; done
    exit $rc
}
trap on_exit EXIT

# Installs whatever of the stack is missing (one apt line); as an ordinary
# user through sudo, which asks for its password on the terminal.
ensure_packages() {
    local missing=()
    local p
    for p in $KORVA_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || die "missing packages (${missing[*]}) and no sudo to install them"
        sudo=(sudo)
    fi
    step "Installing ${#missing[@]} missing packages" install_packages "${sudo[@]}"
}

install_packages() {
    "$@" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "$@" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $KORVA_PACKAGES
}

build() {
    local label=Building
    [ -f "$BUILD_DIR/build.ninja" ] || label="Building (a first build takes up to 17 minutes on two cores)"
    step "$label" build_tree
}

build_tree() {
    export CCACHE_BASEDIR=$KORVA_ROOT CCACHE_NOHASHDIR=1
    if [ ! -f "$BUILD_DIR/build.ninja" ]; then
        cmake -S "$KORVA_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$BUILD_DIR" -- -k 0
}

# The server runs as postgres when we are root (initdb refuses root), from /
# because postgres may not enter the folder we were started in.
pg_server() {
    if [ "$(id -u)" -eq 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}

# A throwaway PostgreSQL cluster in a new folder under /tmp, reachable only by
# the Unix socket in $THROWAWAY_PG/sock, removed when the calling script exits
# whatever the outcome. Arguments: the port, then more server settings
# ("-c name=value ..."). Durability is off: the cluster lives for one run.
# It is as private as the run command's own (see database/korva-db): the
# socket folder is its owner's, the superuser is reachable only by the
# server's OS user (and root), other roles log in with passwords kept in
# $THROWAWAY_PG/pgpass.
start_throwaway_cluster() {
    step "Starting a throwaway PostgreSQL" start_throwaway_server "$@"
}

start_throwaway_server() {
    local port=$1
    shift
    THROWAWAY_PG=$(mktemp -d /tmp/korva-pg.XXXXXX)
    KORVA_CLEANUPS+=(stop_throwaway_cluster)
    KORVA_PRIVATE_PORT=$port KORVA_INITDB_NOSYNC=1 "$KORVA_ROOT/database/korva-db" cluster init "$THROWAWAY_PG" \
        || { cat "$THROWAWAY_PG/initdb.log" 2>/dev/null; die "initdb failed"; }
    pg_server "$PG_BIN/pg_ctl" -D "$THROWAWAY_PG/data" -l "$THROWAWAY_PG/server.log" -w -t 60 \
        -o "-c fsync=off -c synchronous_commit=off -c full_page_writes=off $*" \
        start >/dev/null || { cat "$THROWAWAY_PG/server.log"; die "the throwaway cluster did not start"; }
}

stop_throwaway_cluster() {
    pg_server "$PG_BIN/pg_ctl" -D "$THROWAWAY_PG/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$THROWAWAY_PG"
}
