# Sourced by the shell tests that make a private cluster of their own:
#
#   source tests/support/cluster_temporario.sh NAME
#
# Gives `root` (the checkout), `tool` (korva-db), `fail`, and `tmp`, a
# temporary folder the server may pass through (as root it runs as
# postgres), with `dir` for the cluster in it. At exit the cluster is
# stopped and the folder removed; a test that starts processes of its own
# ends them first by defining antes_de_sair.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tool=$root/database/korva-db

fail() { echo "FAIL: $*"; exit 1; }
antes_de_sair() { :; }

tmp=$(mktemp -d "/tmp/korva-$1.XXXXXX")
chmod 711 "$tmp"
dir=$tmp/cluster

remove_cluster_temporario() {
    antes_de_sair || true
    "$tool" cluster stop "$dir" >/dev/null 2>&1 || true
    rm -rf "$tmp"
}
trap remove_cluster_temporario EXIT
