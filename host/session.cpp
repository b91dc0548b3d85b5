#include "host/session.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace korva::host {

namespace {

bool execParams(PGconn* conn, const char* sql, const std::vector<std::string>& values)
{
    std::vector<const char*> params;
    for (const auto& v : values)
        params.push_back(v.c_str());
    PGresult* res = PQexecParams(conn, sql, int(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(res);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "korva-host: %s", PQerrorMessage(conn));
    PQclear(res);
    return ok;
}

// The enterprise system fills the session table with its connection
// parameters before handing its connection over; the module consumes them.
// The password is not among them: the module's second session takes it
// from the connection handed over, so it never rests in a table, where the
// statement log and any backup would keep it.
bool writeSessionParameters(PGconn* conn, const std::string& company, const std::string& language)
{
    const std::string server =
        std::string("host='") + PQhost(conn) + "' port=" + PQport(conn) + " dbname='" + PQdb(conn) + "'";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"*BDE*SERVER NAME", server},
        {"*BDE*USER NAME", PQuser(conn)},
        {"*BDE*SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"},
        {"*BDE*ENABLE BCD", "FALSE"},
        {"*BDE*ENABLE INTEGERS", "FALSE"},
        {"*BDE*DEFAULT COMPANY", company},
        {"*BDE*LANGUAGE", language},
    };
    int order = 0;
    for (const auto& [name, value] : rows) {
        if (!execParams(conn, "insert into korva.korva_session (name, c_value, n_value) values ($1, $2, $3)",
                        {name, value, std::to_string(++order)}))
            return false;
    }
    return true;
}

} // namespace

std::string conninfoRefusal(const std::string& conninfo)
{
    if (conninfo.empty())
        return {};
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (!options) {
        // libpq's reason may quote a piece of the string, and the piece may
        // be a password.
        PQfreemem(error);
        return "--db is not a connection string libpq can read";
    }
    bool password = false;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val && *o->val)
            password = true;
    PQconninfoFree(options);
    if (password)
        return "--db must not carry a password: every local user can read a command line. "
               "Give it in PGPASSWORD or a password file (PGPASSFILE, ~/.pgpass)";
    return {};
}

PGconn* connectHost(const std::string& conninfo)
{
    const char* keywords[] = {"dbname", "fallback_application_name", nullptr};
    const char* values[] = {conninfo.c_str(), "korva-host", nullptr};
    return PQconnectdbParams(keywords, values, 1);
}

bool setCompany(PGconn* conn, const std::string& company)
{
    return execParams(conn, "call pkg_korva.set_empresa($1)", {company});
}

int removeSessionParameters(PGconn* conn)
{
    // A module that failed inside a transaction leaves it aborted; nothing
    // of it may stay, and the delete would not run in it.
    if (PQtransactionStatus(conn) == PQTRANS_INERROR)
        PQclear(PQexec(conn, "rollback"));
    PGresult* res = PQexec(conn, "delete from korva.korva_session where name like '*BDE*%'");
    const int removed = PQresultStatus(res) == PGRES_COMMAND_OK ? std::atoi(PQcmdTuples(res)) : -1;
    if (removed < 0)
        std::fprintf(stderr, "korva-host: %s", PQerrorMessage(conn));
    PQclear(res);
    return removed;
}

bool handOver(PGconn* conn, const std::string& company, const std::string& language,
              const std::function<void()>& dbSync)
{
    const bool written = writeSessionParameters(conn, company, language);
    if (written)
        dbSync();
    // The module takes its rows when DBSync works; rows still there mean it
    // did not, and they must not outlive this call.
    const int left = removeSessionParameters(conn);
    return written && left == 0;
}

} // namespace korva::host
