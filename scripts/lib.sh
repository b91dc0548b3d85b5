# Shared by the run and test commands. Sourced, not executed.

KORVA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PG_BIN=/usr/lib/postgresql/15/bin

KORVA_PACKAGES="qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n \
libpq-dev postgresql-15 libxlsxwriter-dev nlohmann-json3-dev libcpp-httplib-dev libcurl4-openssl-dev \
ninja-build ccache xvfb libgtest-dev libgmock-dev poppler-utils cmake g++ pkg-config python3 python3-xlrd python3-openpyxl fonts-liberation2"
# Only the benchmark command needs Qt's PostgreSQL driver, its yardstick.
KORVA_BENCH_PACKAGES="libqt6sql6-psql"

log() { printf '==> %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Installs whatever of the stack is missing (one apt line); as an ordinary
# user through sudo.
ensure_packages() {
    local missing=()
    local p
    for p in $KORVA_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || die "missing packages (${missing[*]}) and no sudo to install them"
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $KORVA_PACKAGES >/dev/null
}

build() {
    local dir=${KORVA_BUILD_DIR:-$KORVA_ROOT/build}
    export CCACHE_BASEDIR=$KORVA_ROOT CCACHE_NOHASHDIR=1
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$KORVA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$dir" -- -k 0
}

# The server runs as postgres when we are root (initdb refuses root).
pg_server() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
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
    local port=$1
    shift
    THROWAWAY_PG=$(mktemp -d /tmp/korva-pg.XXXXXX)
    trap stop_throwaway_cluster EXIT
    log "starting a throwaway PostgreSQL in $THROWAWAY_PG"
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
