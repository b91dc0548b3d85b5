#pragma once

#include "tests/support/testdb.h"

#include <string>
#include <vector>

namespace korva::test {

// Faults a test provokes in the real database and removes again when the
// object goes, whatever the outcome. Each works through a superuser
// connection of its own (or the one given) and affects every session.

// What the faults below share: a trigger on a table, its function and the
// objects it keeps (a counter, a log), made through a superuser connection
// of its own and removed when the fault goes, whatever the outcome.
class Fault {
public:
    virtual ~Fault();
    Fault(const Fault&) = delete;
    Fault& operator=(const Fault&) = delete;

protected:
    Fault(const char* kind, const std::string& table);
    // The trigger function's body (PL/pgSQL between begin and end), run as
    // the superuser: the module's role reaches none of these objects.
    void install(const std::string& body, const std::string& trigger);

    PgConnPtr admin_;
    std::string name_, table_;
};

// Makes the nth statement of the given kinds on a table fail ("update",
// "insert", "delete", or several joined by " or "), counted from now over
// all sessions; statements after it pass again. Counting is by statement,
// not by row, and survives the failed statement's rollback.
class FailingStatement : public Fault {
public:
    FailingStatement(const std::string& table, const std::string& events, int nth);
    // Statements of those kinds that reached the table so far.
    int seen() const;
};

// Makes the first COMMIT that carries a change of the table fail, through a
// deferred constraint trigger; later commits pass. A change made outside a
// transaction block fails at the end of its statement instead.
class FailingCommit : public Fault {
public:
    explicit FailingCommit(const std::string& table);
    bool fired() const;
};

// Keeps the text of every statement that changes rows of a table, as the
// server received it, to show what a screen wrote.
class StatementLog : public Fault {
public:
    explicit StatementLog(const std::string& table);
    std::vector<std::string> statements() const;
};

// Another session holding a row lock (select ... for update) until it goes.
class RowLock {
public:
    // sql selects the rows to lock, e.g. "select 1 from korva_pcp.tabela_pcp where id_tabela_pcp = 7".
    explicit RowLock(const std::string& sql);
    ~RowLock();

private:
    PgConnPtr session_;
};

// A second planner's session on the same database, prepared as the module
// prepares its own (the planner role, the company): the other user of
// "two planners" tests.
PgConnPtr secondPlannerSession(double company);

// Ends the backend of a session as an administrator would; returns once
// the server has let it go.
void killBackend(PGconn* victim);

// Every row of a query as text, in the query's order: what a table holds,
// to compare before and after. Selecting xmin shows a row rewritten with
// the same values, too.
std::string snapshot(PGconn* conn, const std::string& query);

} // namespace korva::test
