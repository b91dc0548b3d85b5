#!/usr/bin/env bash
# The host keeps Qt's notes about the desktop (no XDG_RUNTIME_DIR, the
# platform plugin's remarks) to itself unless given --verbose, prints its
# own errors always, and prints the held notes after all when Qt gives up.
#
#   quiet_host.sh KORVA_HOST
set -euo pipefail

host_exe=$1
fail() { echo "FAIL: $*"; exit 1; }

tmp=$(mktemp -d /tmp/korva-quieto.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
# No server there: the host gets as far as connecting, after Qt started.
nowhere="host=$tmp/nenhum port=5 dbname=korva user=planejador"
# A session without a runtime folder, as under su or ssh: Qt says so.
desktop=(env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen)

echo "== quiet by default"
rc=0
"${desktop[@]}" "$host_exe" --db "$nowhere" >"$tmp/out" 2>"$tmp/err" || rc=$?
[ $rc -ne 0 ] || fail "the host connected to nothing"
grep -q '^korva-host: cannot connect' "$tmp/err" || fail "the host's own error is missing: $(cat "$tmp/err")"
! grep -q 'XDG_RUNTIME_DIR' "$tmp/err" || fail "Qt's note about the runtime folder was printed"
echo "ok: only $(grep -c . "$tmp/err") line(s): $(head -n 1 "$tmp/err")"

echo "== --verbose"
"${desktop[@]}" "$host_exe" --verbose --db "$nowhere" >"$tmp/out" 2>"$tmp/err" || true
grep -q 'QStandardPaths: XDG_RUNTIME_DIR not set' "$tmp/err" || fail "--verbose hid Qt's note: $(cat "$tmp/err")"
grep -q '^korva-host: cannot connect' "$tmp/err" || fail "the host's own error is missing"
echo "ok: Qt's note is there"

echo "== Qt gives up"
# Qt aborts; the inner shell keeps its "Aborted" out of the output.
rc=$( (env QT_QPA_PLATFORM=nenhuma "$host_exe" --db "$nowhere" >"$tmp/out" 2>"$tmp/err" || echo $?) 2>/dev/null)
[ -n "$rc" ] || fail "the host ran without a platform"
grep -q 'qt.qpa.plugin: Could not find the Qt platform plugin "nenhuma"' "$tmp/err" \
    || fail "why Qt gave up was not printed: $(cat "$tmp/err")"
grep -q 'no Qt platform plugin could be initialized' "$tmp/err" || fail "Qt's fatal message is missing"
echo "ok: the held note, then Qt's fatal message"
