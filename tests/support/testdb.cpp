/*
 * Gives each test process its own PostgreSQL database and the helpers that run SQL on it. The
 * TestDatabase singleton reads host, port and template from the environment and clones the
 * template into a database named after the executable and pid. It registers an atexit hook that
 * force-drops that database. connect takes a role's password from PGPASSFILE, or sets a random one
 * for roles without an entry. exec throws SqlError on any failed status, and scalar reduces a
 * result to its first cell.
 */
#include "tests/support/testdb.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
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
    // readlink writes no terminator, so the string is built from the returned length; if readlink
    // fails, the name is "suite".
    std::string path = n > 0 ? std::string(buf, size_t(n)) : "suite";
    std::string base = path.substr(path.find_last_of('/') + 1);
    // Every non-alphanumeric becomes "_": "/build/tests/pcp-tests" gives "pcp_tests", so the name
    // is "t_pcp_tests_<pid>".
    for (char& c : base)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return base;
}

std::string randomSecret()
{
    std::random_device device;
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string secret;
    for (int i = 0; i < 32; ++i)
        secret += alphabet[device() % (sizeof alphabet - 1)];
    return secret;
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
        // The SQLSTATE, or an empty string when there is none, lets callers such as the
        // constructor's retry tell errors apart.
        throw SqlError(state ? state : "", PQerrorMessage(conn) + std::string(" in: ") + sql);
    }
    return res;
}

Value scalar(PGconn* conn, const std::string& sql, const std::vector<Value>& params)
{
    auto res = exec(conn, sql, params);
    // No row and a NULL first cell both give nullopt.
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
            // Only 55006 (object_in_use) is retried: at most 51 tries, 100 ms apart, about five
            // seconds.
            if (attempt >= 50 || e.sqlstate != "55006")
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // The hook reaches the static instance; dropped_ makes a second drop do nothing.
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
    // A role other than postgres with no PGPASSFILE entry goes the password-setting way; every
    // other role connects with the plain conninfo.
    if (user != "postgres" && password(user).empty())
        return connectWithOwnPassword(user);
    PgConnPtr conn(PQconnectdb(conninfo(user).c_str()));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot connect as " + user + ": " + PQerrorMessage(conn.get()));
    return conn;
}

// Every role logs in with a password, and the roles a test creates have
// none. Another process may give the same role a password of its own
// between our setting it and our login, so a refused login sets it again.
PgConnPtr TestDatabase::connectWithOwnPassword(const std::string& user) const
{
    static std::map<std::string, std::string> passwords;
    static std::mutex guard;
    std::lock_guard lock(guard);
    std::string why;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Secrets are cached per role under the mutex and reused by later logins; every retry
        // makes a new one, since another process may have replaced it.
        std::string& secret = passwords[user];
        if (secret.empty() || attempt > 0) {
            secret = randomSecret();
            auto admin = connect();
            // Only the verifier reaches the server: no password in its log.
            char* verifier = PQencryptPasswordConn(admin.get(), secret.c_str(), user.c_str(), "scram-sha-256");
            if (!verifier)
                throw std::runtime_error("cannot make a password verifier: " + std::string(PQerrorMessage(admin.get())));
            const std::string quotedUser = "\"" + user + "\"";
            std::string literal = verifier;
            PQfreemem(verifier);
            // ALTER ROLE takes no bind parameters, so the verifier is put into the statement as a
            // literal.
            exec(admin.get(), "alter role " + quotedUser + " password '" + literal + "'");
        }
        const char* keywords[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char* values[] = {host_.c_str(), port_.c_str(), name_.c_str(), user.c_str(), secret.c_str(), nullptr};
        PgConnPtr conn(PQconnectdbParams(keywords, values, 0));
        if (PQstatus(conn.get()) == CONNECTION_OK)
            return conn;
        why = PQerrorMessage(conn.get());
    }
    throw std::runtime_error("cannot connect as " + user + ": " + why);
}

std::string TestDatabase::password(const std::string& user)
{
    const char* file = std::getenv("PGPASSFILE");
    if (!file || !*file)
        return {};
    std::ifstream in(file);
    std::string line;
    // host:port:database:user:password, with \: and \\ inside fields.
    while (std::getline(in, line)) {
        // The line starts with one empty field, and each colon not escaped opens the next:
        // "h:p:d:u:x\:y" yields five fields, the last being "x:y".
        std::vector<std::string> fields(1);
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size())
                fields.back() += line[++i];
            else if (line[i] == ':')
                fields.emplace_back();
            else
                fields.back() += line[i];
        }
        // Only the user field is compared; host, port and database are ignored, and the first
        // matching line wins.
        if (fields.size() == 5 && fields[3] == user)
            return fields[4];
    }
    return {};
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
