#include "tests/support/testdb.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace korva::test {

namespace {

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    if (!v || !*v)
        throw std::runtime_error(std::string(name) + " is not set: run the tests through scripts/test.sh, "
                                 "which starts the database they need");
    return v;
}

std::string executableName()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, size_t(n)) : "suite";
    std::string base = path.substr(path.find_last_of('/') + 1);
    for (char& c : base)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return base;
}

} // namespace

PgResultPtr exec(PGconn* conn, const std::string& sql, const std::vector<Value>& params)
{
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p ? p->c_str() : nullptr);
    PgResultPtr res(PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    const auto status = PQresultStatus(res.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
        throw SqlError(state ? state : "", PQerrorMessage(conn) + std::string(" in: ") + sql);
    }
    return res;
}

Value scalar(PGconn* conn, const std::string& sql, const std::vector<Value>& params)
{
    auto res = exec(conn, sql, params);
    if (PQntuples(res.get()) == 0 || PQgetisnull(res.get(), 0, 0))
        return std::nullopt;
    return std::string(PQgetvalue(res.get(), 0, 0));
}

TestDatabase& TestDatabase::instance()
{
    static TestDatabase db;
    return db;
}

TestDatabase::TestDatabase()
    : host_(env("KORVA_TEST_PGHOST")), port_(env("KORVA_TEST_PGPORT")),
      name_("t_" + executableName() + "_" + std::to_string(getpid()))
{
    const std::string tmpl = env("KORVA_TEST_TEMPLATE");
    PgConnPtr admin(PQconnectdb(("host=" + host_ + " port=" + port_ + " user=postgres dbname=postgres").c_str()));
    if (PQstatus(admin.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot reach the test cluster: ") + PQerrorMessage(admin.get()));
    // Two suites cloning the template at the same moment may collide on its
    // lock; a short retry is enough.
    for (int attempt = 0;; ++attempt) {
        try {
            exec(admin.get(), "create database \"" + name_ + "\" template \"" + tmpl + "\"");
            break;
        } catch (const SqlError& e) {
            if (attempt >= 50 || e.sqlstate != "55006")
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    std::atexit([] { instance().drop(); });
}

void TestDatabase::drop()
{
    if (dropped_)
        return;
    dropped_ = true;
    PgConnPtr admin(PQconnectdb(("host=" + host_ + " port=" + port_ + " user=postgres dbname=postgres").c_str()));
    if (PQstatus(admin.get()) == CONNECTION_OK)
        PQclear(PQexec(admin.get(), ("drop database if exists \"" + name_ + "\" with (force)").c_str()));
}

std::string TestDatabase::conninfo(const std::string& user) const
{
    return "host=" + host_ + " port=" + port_ + " dbname=" + name_ + " user=" + user;
}

PgConnPtr TestDatabase::connect(const std::string& user) const
{
    PgConnPtr conn(PQconnectdb(conninfo(user).c_str()));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot connect as " + user + ": " + PQerrorMessage(conn.get()));
    return conn;
}

std::string TestDatabase::planner()
{
    return env("KORVA_TEST_PLANNER");
}

std::string TestDatabase::secondPlanner()
{
    return env("KORVA_TEST_PLANNER2");
}

} // namespace korva::test
