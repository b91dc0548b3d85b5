#include "framework/login.h"

#include "db/connection.h"

#include <QByteArray>

#include <libpq-fe.h>

namespace korva::framework {

namespace {

// Overwrites the copy of the password before its memory is given back.
struct Apagada {
    QByteArray& texto;
    ~Apagada() { texto.fill('\0'); }
};

} // namespace

bool provaCredenciais(db::Connection& sessao, const QString& usuario, const QString& senha)
{
    const QByteArray papel = usuario.trimmed().toLower().toUtf8();
    if (papel.isEmpty() || senha.isEmpty())
        return false;
    PGconn* principal = sessao.handle();
    if (!principal)
        return false;
    QByteArray segredo = senha.toUtf8();
    const Apagada apagada{segredo};
    // Keywords, never a connection string: nothing typed can add options.
    // The password is always given, so neither PGPASSWORD nor a password
    // file is ever read; the file is pointed away all the same.
    // The password travels no less protected than the session itself.
    const char* chaves[] = {"host", "port", "dbname", "user", "password", "passfile", "sslmode",
                            "connect_timeout", "application_name", nullptr};
    const char* valores[] = {PQhost(principal), PQport(principal), PQdb(principal), papel.constData(),
                             segredo.constData(), "/nonexistent/korva-sem-arquivo-de-senhas",
                             PQsslInUse(principal) ? "require" : "prefer", "15", "korva-prova-credenciais", nullptr};
    PGconn* prova = PQconnectdbParams(chaves, valores, 0);
    // A server that lets the role in without asking proves nothing about
    // the password typed.
    const bool provou = prova && PQstatus(prova) == CONNECTION_OK && PQconnectionUsedPassword(prova);
    PQfinish(prova);
    return provou;
}

} // namespace korva::framework
