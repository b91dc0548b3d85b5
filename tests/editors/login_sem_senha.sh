#!/usr/bin/env bash
# A server that lets a role in without asking for its password proves
# nothing about the password typed. On a throwaway cluster that trusts every
# role on its socket but one, the proof refuses a trusted role even with its
# right password, although the server let it in; the role the server asks
# is proven by its right password and refused with a wrong one.
#
#   login_sem_senha.sh PROVA_LOGIN
set -euo pipefail

prova=$1
port=55437
export KORVA_PRIVATE_PORT=$port KORVA_INITDB_NOSYNC=1
unset PGPASSWORD PGPASSFILE

source "$(dirname "$0")/../support/cluster_temporario.sh" sem-senha

# As the server's own user, as korva-db runs it.
servidor() {
    if [ "$(id -u)" -eq 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}

"$tool" cluster init "$dir" >/dev/null
# Started by hand: korva-db would write its own rules back at the start.
printf '%s\n' 'local all com_senha scram-sha-256' 'local all all trust' | servidor tee "$dir/data/pg_hba.conf" >/dev/null
echo "log_connections = on" | servidor tee -a "$dir/data/postgresql.conf" >/dev/null
servidor /usr/lib/postgresql/15/bin/pg_ctl -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null \
    || fail "the trusting cluster did not start: $(tail -n 5 "$dir/server.log")"

sessao="host=$dir/sock port=$port dbname=postgres user=postgres"
psql -X -q -w -v ON_ERROR_STOP=1 -d "$sessao" -c "create role com_senha login" -c "create role sem_senha login"
"$tool" cluster password "$dir" com_senha sem_senha
senha() { awk -F: -v papel="$1" '$(NF-1) == papel { p = $NF } END { print p }' "$dir/pgpass"; }
[ -n "$(senha com_senha)" ] && [ -n "$(senha sem_senha)" ] || fail "no passwords kept for the roles"

prova() {
    local usuario=$1 dada=$2 esperado=$3 obtido
    obtido=$(printf '%s\n' "$dada" | "$prova" "$sessao" "$usuario") || fail "the proof could not run for $usuario"
    [ "$obtido" = "$esperado" ] || fail "$usuario: expected $esperado, got $obtido"
    echo "ok: $usuario $esperado"
}

echo "== the role the server asks"
prova COM_SENHA "$(senha com_senha)" provou
prova COM_SENHA "errada-$(senha com_senha)" recusou

echo "== the role the server trusts"
antes=$(grep -c "connection authorized: user=sem_senha" "$dir/server.log" || true)
prova SEM_SENHA "$(senha sem_senha)" recusou
prova SEM_SENHA "qualquer coisa" recusou
depois=$(grep -c "connection authorized: user=sem_senha" "$dir/server.log" || true)
[ "$depois" -ge $((antes + 2)) ] || fail "the trusted role was not let in ($antes, then $depois), so nothing was shown"
echo "ok: the server let the trusted role in and the proof still refused"

for papel in com_senha sem_senha; do
    ! grep -qF "$(senha $papel)" "$dir/server.log" || fail "the server log holds the password of $papel"
done
echo "ok: no password in the server log"
