#!/usr/bin/env bash
# Benchmarks of the scheduling screen's hot paths on scaled data.
#
#   bash bench/run.sh [--scales "10000 100000 1000000"] [--reps 7] [--screen-reps 5]
#                     [--por-dia 15] [--out FILE]
#
# Builds korva-bench, starts a throwaway PostgreSQL cluster of its own (never
# the private demo cluster), loads the demo plant and grows it to each scale
# in turn (generated orders are only added, so 10,000 becomes 100,000 by
# adding 90,000 older ones), measures every scale and removes the cluster
# afterwards. The results go to standard output and to --out (default
# $KORVA_BUILD_DIR/bench-results.md); BENCHMARKS.md keeps the numbers of
# record. One scale alone: --scales 100000. KORVA_BENCH_WRAP prefixes the
# bench's command line ("gdb -q -batch -ex run -ex bt --args" for a crash).
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"

scales="10000 100000 1000000"
reps=7
screen_reps=5
por_dia=15
BUILD_DIR=${KORVA_BUILD_DIR:-$KORVA_ROOT/build}
out=""
while [ $# -gt 0 ]; do
    case $1 in
        --scales) scales=$2; shift 2 ;;
        --reps) reps=$2; shift 2 ;;
        --screen-reps) screen_reps=$2; shift 2 ;;
        --por-dia) por_dia=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        *) die "unknown option $1 (see the head of bench/run.sh)" ;;
    esac
done
out=${out:-$BUILD_DIR/bench-results.md}
previous=0
for n in $scales; do
    [[ $n =~ ^[0-9]+$ ]] && [ "$n" -ge "$previous" ] || die "--scales takes growing whole numbers"
    previous=$n
done

KORVA_PACKAGES="$KORVA_PACKAGES $KORVA_BENCH_PACKAGES"
ensure_packages
log "building korva-bench"
export CCACHE_BASEDIR=$KORVA_ROOT CCACHE_NOHASHDIR=1
cmake -S "$KORVA_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVA_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --target korva-bench korva-host korva_pcp >/dev/null

# A server set up as a plant's would be for reading (caches sized for the
# machine).
start_throwaway_cluster 55442 "-c shared_buffers=2GB -c effective_cache_size=12GB -c work_mem=64MB \
    -c maintenance_work_mem=1GB -c max_wal_size=8GB -c checkpoint_timeout=30min"
PGBENCH=$THROWAWAY_PG

ADMIN="host=$PGBENCH/sock port=55442 user=postgres dbname=korva"
PLANNER="host=$PGBENCH/sock port=55442 user=planejador dbname=korva"
psql -X -q -v ON_ERROR_STOP=1 -d "host=$PGBENCH/sock port=55442 user=postgres dbname=postgres" -c 'create database korva'
"$KORVA_ROOT/database/korva-db" migrate "$ADMIN"
"$KORVA_ROOT/database/korva-db" demo "$ADMIN"
# The planner logs in with a generated password that libpq finds in the
# cluster's password file, never on a command line.
"$KORVA_ROOT/database/korva-db" cluster password "$PGBENCH" planejador
export PGPASSFILE=$PGBENCH/pgpass
unset PGPASSWORD

{
    echo "## Run of $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo
    echo "- CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores; memory $(free -g | awk '/^Mem:/{print $2}') GiB"
    echo "- $(psql -X -At -d "$ADMIN" -c 'select version()' | cut -d, -f1); Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo 6); libpq $(pkg-config --modversion libpq 2>/dev/null)"
    echo "- $reps repetitions per list load, $screen_reps per screen path; times are medians (min–max, ± half the interquartile range)"
    echo
} | tee "$out"

loaded=0
for n in $scales; do
    if [ "$n" -gt "$loaded" ]; then
        log "growing the plant to $n generated orders"
        start=$(date +%s)
        "$KORVA_ROOT/database/korva-db" scale "$ADMIN" $((n - loaded)) --per-day "$por_dia"
        secs=$(( $(date +%s) - start ))
        loaded=$n
    else
        secs=0
    fi
    total=$(psql -X -At -d "$ADMIN" -c 'select count(*) from korva_pcp.tabela_pcp')
    size=$(psql -X -At -d "$ADMIN" -c 'select pg_size_pretty(pg_database_size(current_database()))')
    log "measuring $n"
    {
        ${KORVA_BENCH_WRAP:-} "$BUILD_DIR/bin/korva-bench" --db "$PLANNER" --admin "$ADMIN" --host "$BUILD_DIR/bin/korva-host" \
            --scale "$n" --reps "$reps" --screen-reps "$screen_reps"
        echo "Data: $total orders in all, database $size; generating this step took ${secs} s (with vacuum analyze)."
        echo
    } | tee -a "$out"
done
log "results in $out"
