/*
 * Provokes database faults through superuser connections. Fault's constructor creates a uniquely
 * named sequence and log table. install creates a security-definer trigger function from a body
 * and attaches it with the given trigger statement. The destructor drops all four objects and
 * swallows errors. FailingStatement and FailingCommit count firings with nextval and fail on a
 * chosen count. Free helpers hold row locks, open a second planner's session, end backends and
 * render query results as text.
 */
#include "tests/support/faults.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

namespace korva::test {

// The trigger functions run as their owner, the superuser: the module's
// role reaches neither their sequences nor their tables.
namespace {

std::string nextName(const char* kind)
{
    static std::atomic<int> counter{0};
    // The pid and a per-process counter keep names apart across processes and faults: kind
    // "comando" in process 4321 gives korva_falha_comando_4321_1, then _2.
    return std::string("korva_falha_") + kind + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

} // namespace

Fault::Fault(const char* kind, const std::string& table)
    : admin_(TestDatabase::instance().connect()), name_(nextName(kind)), table_(table)
{
    exec(admin_.get(), "create sequence public." + name_);
    exec(admin_.get(), "create table public." + name_ + "_log (n bigserial, texto text)");
}

void Fault::install(const std::string& body, const std::string& trigger)
{
    exec(admin_.get(), "create function public." + name_ + "() returns trigger language plpgsql security definer as"
                       " $f$ begin " + body + " end $f$");
    exec(admin_.get(), trigger + " execute function public." + name_ + "()");
}

Fault::~Fault()
{
    try {
        // If a derived constructor's install throws, this destructor still runs for the built
        // base, and "if exists" lets it drop whatever was made; the trigger goes before the
        // function it uses.
        exec(admin_.get(), "drop trigger if exists " + name_ + " on " + table_);
        exec(admin_.get(), "drop function if exists public." + name_ + "()");
        exec(admin_.get(), "drop table if exists public." + name_ + "_log");
        exec(admin_.get(), "drop sequence if exists public." + name_);
    } catch (...) {
    }
}

FailingStatement::FailingStatement(const std::string& table, const std::string& events, int nth)
    : Fault("comando", table)
{
    // Sequences are not rolled back, so the count rises even through the failing statement. With
    // nth = 2, the first statement gets 1 and passes, the second gets 2 and raises, and the third
    // passes.
    install("if nextval('public." + name_ + "') = " + std::to_string(nth) + " then"
            " raise exception 'falha provocada no comando % de %', " + std::to_string(nth) + ", TG_TABLE_NAME;"
            " end if; return null;",
            "create trigger " + name_ + " before " + events + " on " + table + " for each statement");
}

int FailingStatement::seen() const
{
    // is_called stays false until the first nextval, while last_value already holds the start
    // value 1, so without the case no statements would read as 1.
    const auto v = scalar(admin_.get(), "select case when is_called then last_value else 0 end from public." + name_);
    return v ? std::stoi(*v) : 0;
}

FailingCommit::FailingCommit(const std::string& table) : Fault("commit", table)
{
    // The first deferred firing raises with SQLSTATE 23514; later firings draw 2, 3 and so on and
    // pass.
    install("if nextval('public." + name_ + "') = 1 then"
            " raise exception 'falha provocada no COMMIT' using errcode = '23514';"
            " end if; return null;",
            "create constraint trigger " + name_ + " after insert or update or delete on " + table +
                " deferrable initially deferred for each row");
}

bool FailingCommit::fired() const
{
    return scalar(admin_.get(), "select is_called from public." + name_) == Value("t");
}

StatementLog::StatementLog(const std::string& table) : Fault("registro", table)
{
    install("insert into public." + name_ + "_log (texto) values (current_query()); return null;",
            "create trigger " + name_ + " after insert or update or delete on " + table + " for each statement");
}

std::vector<std::string> StatementLog::statements() const
{
    auto res = exec(admin_.get(), "select texto from public." + name_ + "_log order by n");
    std::vector<std::string> out;
    for (int r = 0; r < PQntuples(res.get()); ++r)
        out.emplace_back(PQgetvalue(res.get(), r, 0));
    return out;
}

RowLock::RowLock(const std::string& sql) : session_(TestDatabase::instance().connect())
{
    // The explicit transaction keeps the locks after this statement ends, until the destructor's
    // rollback.
    exec(session_.get(), "begin");
    exec(session_.get(), sql + " for update");
}

RowLock::~RowLock()
{
    try {
        exec(session_.get(), "rollback");
    } catch (...) {
    }
}

PgConnPtr secondPlannerSession(double company)
{
    auto session = TestDatabase::instance().connect(TestDatabase::secondPlanner());
    exec(session.get(), "set role korva_user");
    exec(session.get(), "call pkg_korva.set_empresa($1)", {std::to_string(company)});
    return session;
}

void killBackend(PGconn* victim)
{
    const int pid = PQbackendPID(victim);
    auto admin = TestDatabase::instance().connect();
    exec(admin.get(), "select pg_terminate_backend($1)", {std::to_string(pid)});
    // Polls at most 200 times, 10 ms apart, which is about two seconds, then returns even if the
    // backend is still listed.
    for (int i = 0; i < 200; ++i) {
        if (scalar(admin.get(), "select count(*) from pg_stat_activity where pid = $1", {std::to_string(pid)})
            == Value("0"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string snapshot(PGconn* conn, const std::string& query)
{
    auto res = exec(conn, query);
    std::string out;
    for (int r = 0; r < PQntuples(res.get()); ++r) {
        for (int c = 0; c < PQnfields(res.get()); ++c) {
            // Columns are joined with "|" and each row ends with a newline; NULL prints as ∅ so it
            // differs from an empty string. Rows (1,'a') and (2,NULL) give "1|a\n2|∅\n".
            out += c ? "|" : "";
            out += PQgetisnull(res.get(), r, c) ? "∅" : PQgetvalue(res.get(), r, c);
        }
        out += "\n";
    }
    return out;
}

} // namespace korva::test
