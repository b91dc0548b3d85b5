#pragma once

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korva::test {

struct PgConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct PgResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgConnPtr = std::unique_ptr<PGconn, PgConnDeleter>;
using PgResultPtr = std::unique_ptr<PGresult, PgResultDeleter>;
using Value = std::optional<std::string>;

// A failed statement, with the server's SQLSTATE and message.
struct SqlError : std::runtime_error {
    SqlError(std::string state, const std::string& message)
        : std::runtime_error(message), sqlstate(std::move(state)) {}
    std::string sqlstate;
};

// Runs one statement with bound parameters; throws SqlError on failure.
PgResultPtr exec(PGconn* conn, const std::string& sql, const std::vector<Value>& params = {});
// First column of the first row; nullopt for NULL or no row.
Value scalar(PGconn* conn, const std::string& sql, const std::vector<Value>& params = {});

// The database of one test executable: a clone of the migrated template made
// on first use and dropped when the executable ends, so suites never share
// data. Needs the cluster the test command starts (KORVA_TEST_* variables).
class TestDatabase {
public:
    static TestDatabase& instance();

    const std::string& name() const { return name_; }
    // Host, port, database and user; never a password. libpq finds the
    // planners' passwords in the cluster's password file (PGPASSFILE, set by
    // the test command); the superuser "postgres" needs none, being the
    // identity of the OS user that runs the cluster (and of root).
    std::string conninfo(const std::string& user) const;
    // Connects as the given role; "postgres" is the cluster's superuser. A
    // login role a test made itself, which the password file does not know,
    // first gets a password of this process's own, kept in memory only.
    PgConnPtr connect(const std::string& user = "postgres") const;
    // The role's password as the cluster's password file keeps it; empty
    // when the file has none for it.
    static std::string password(const std::string& user);
    // Login roles of the planner group made by the test command.
    static std::string planner();
    static std::string secondPlanner();

    void drop();

private:
    TestDatabase();
    PgConnPtr connectWithOwnPassword(const std::string& user) const;
    std::string host_, port_, name_;
    bool dropped_ = false;
};

} // namespace korva::test
