#pragma once

#include "db/dberror.h"

#include <QVariant>

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korva::db {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Statement and round-trip counts of one connection, for tests and benchmarks.
struct Stats {
    long statements = 0; // statements the callers asked for
    long roundTrips = 0; // every exchange with the server, savepoints included
};

// One libpq connection: the host's, adopted and never closed by us, or one
// of our own. Everything runs in autocommit unless a transaction is started,
// which is what the screens' "shared autocommit" expects.
class Connection {
public:
    // Runs on the host's session; the handle stays the host's.
    static std::unique_ptr<Connection> adopt(PGconn* handle);
    // Opens a connection of our own; throws DbError when it cannot.
    static std::unique_ptr<Connection> open(const std::string& conninfo);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    PGconn* handle() const { return conn_; }
    bool ownsHandle() const { return owned_; }

    // True inside a transaction, also one that already failed.
    bool inTransaction() const;
    void startTransaction();
    void commit();
    void rollback();

    // Runs one statement with positional values ($1...); throws DbError
    // (ConnectionLost when the session is gone).
    Result exec(const std::string& sql, const std::vector<QVariant>& values = {});

    // Runs one statement and hands its result over in pieces as the server
    // sends them: one row at a time, then a last piece without rows (which,
    // like every piece, describes the columns). The caller reads rows while
    // the server still works on the next ones. Throws DbError once the
    // exchange is over; pieces handed over before a failure are the
    // caller's to drop. An exception of the callback is rethrown likewise.
    void execRows(const std::string& sql, const std::vector<QVariant>& values,
                  const std::function<void(const PGresult* piece)>& onPiece);

    // Runs work that may fail while the caller goes on: inside a transaction
    // a savepoint keeps a failure from aborting it. The failure is rethrown
    // after the rollback to the savepoint, for the caller to ignore or not.
    void guarded(const std::function<void()>& work);

    // Calls back once the transaction open now ends, however it ends
    // (COMMIT, ROLLBACK, a COMMIT the server turned into a rollback, a lost
    // session): with true only when it committed. One callback per owner; a
    // callback must not outlive what it reaches (see Dataset).
    void whenTransactionEnds(const void* owner, std::function<void(bool committed)> callback);

    // False once the server or the network dropped the session.
    bool alive() const { return PQstatus(conn_) == CONNECTION_OK; }

    const Stats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }

private:
    Connection(PGconn* conn, bool owned);
    Result run(const std::string& sql, const std::vector<QVariant>& values);
    // After each exchange: was an open transaction ended by it?
    void noteTransactionEnd(bool wasInTransaction, const PGresult* res);
    [[noreturn]] void fail(const PGresult* res) const;

    PGconn* conn_;
    bool owned_;
    Stats stats_;
    int savepointDepth_ = 0;
    std::vector<std::pair<const void*, std::function<void(bool)>>> transactionEnd_;
};

// How a value travels to the server: numbers in their shortest exact form,
// dates in ISO form, empty text as NULL (the enterprise database never told
// an empty text from no text).
std::optional<std::string> toParameterText(const QVariant& value);

} // namespace korva::db
