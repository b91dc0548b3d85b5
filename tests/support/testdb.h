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
    std::string conninfo(const std::string& user) const;
    // Connects as the given role; "postgres" is the cluster's superuser.
    PgConnPtr connect(const std::string& user = "postgres") const;
    // Login roles of the planner group made by the test command.
    static std::string planner();
    static std::string secondPlanner();

    void drop();

private:
    TestDatabase();
    std::string host_, port_, name_;
    bool dropped_ = false;
};

} // namespace korva::test
