#include "db/connection.h"

#include <QDate>
#include <QDateTime>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace korva::db {

std::optional<std::string> toParameterText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            throw DatasetError("Valor numérico inválido.");
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        return std::string(buf, r.ptr);
    }
    case QMetaType::Bool:
        return value.toBool() ? "1" : "0"; // flags are numbers 0/1
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toStdString();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return "\\x" + bytes.toHex().toStdString();
    }
    case QMetaType::QString: {
        const QString s = value.toString();
        if (s.isEmpty())
            return std::nullopt;
        return s.toStdString();
    }
    default: {
        const QString s = value.toString();
        if (s.isEmpty())
            return std::nullopt;
        return s.toStdString();
    }
    }
}

namespace {

// While TZ is unset, glibc looks at the zone file again on every local-time
// conversion, and a dataset turns every timestamp it reads into a local
// date-time: on a list of a thousand orders those looks took half of the
// time spent reading the values. TZ naming the system's own zone file keeps
// the zone and lets glibc read it once.
void readLocalZoneOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!std::getenv("TZ")) {
            setenv("TZ", ":/etc/localtime", 0);
            tzset();
        }
    });
}

} // namespace

Connection::Connection(PGconn* conn, bool owned) : conn_(conn), owned_(owned)
{
    readLocalZoneOnce();
}

Connection::~Connection()
{
    if (owned_ && conn_)
        PQfinish(conn_);
}

std::unique_ptr<Connection> Connection::adopt(PGconn* handle)
{
    if (!handle)
        throw DatasetError("Conexão com o banco de dados não informada.");
    return std::unique_ptr<Connection>(new Connection(handle, false));
}

std::unique_ptr<Connection> Connection::open(const std::string& conninfo)
{
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        // The text may echo the connection string; keep only the server's reason.
        throw DbError("08001", message, message);
    }
    return std::unique_ptr<Connection>(new Connection(conn, true));
}

bool Connection::inTransaction() const
{
    const auto status = PQtransactionStatus(conn_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void Connection::startTransaction()
{
    run("begin", {});
}

void Connection::commit()
{
    run("commit", {});
}

void Connection::rollback()
{
    run("rollback", {});
}

Result Connection::exec(const std::string& sql, const std::vector<QVariant>& values)
{
    ++stats_.statements;
    return run(sql, values);
}

namespace {

// The values as libpq takes them; the texts must outlive the pointers.
struct ParameterTexts {
    explicit ParameterTexts(const std::vector<QVariant>& values)
    {
        texts.reserve(values.size());
        for (const auto& v : values)
            texts.push_back(toParameterText(v));
        pointers.reserve(texts.size());
        for (const auto& t : texts)
            pointers.push_back(t ? t->c_str() : nullptr);
    }
    std::vector<std::optional<std::string>> texts;
    std::vector<const char*> pointers;
};

} // namespace

Result Connection::run(const std::string& sql, const std::vector<QVariant>& values)
{
    const ParameterTexts params(values);
    ++stats_.roundTrips;
    const bool wasInTransaction = inTransaction();
    Result res(PQexecParams(conn_, sql.c_str(), int(params.pointers.size()), nullptr, params.pointers.data(), nullptr,
                            nullptr, 0));
    noteTransactionEnd(wasInTransaction, res.get());
    const auto status = PQresultStatus(res.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(res.get());
    return res;
}

void Connection::whenTransactionEnds(const void* owner, std::function<void(bool)> callback)
{
    for (auto& entry : transactionEnd_)
        if (entry.first == owner) {
            entry.second = std::move(callback);
            return;
        }
    transactionEnd_.emplace_back(owner, std::move(callback));
}

void Connection::noteTransactionEnd(bool wasInTransaction, const PGresult* res)
{
    if (!wasInTransaction || inTransaction() || transactionEnd_.empty())
        return;
    // A COMMIT of a failed transaction answers ROLLBACK; a deferred check
    // failing at COMMIT answers an error. Only a COMMIT tag is a commit.
    const bool committed = res && PQresultStatus(res) == PGRES_COMMAND_OK
                           && std::string_view(PQcmdStatus(const_cast<PGresult*>(res))) == "COMMIT";
    auto callbacks = std::exchange(transactionEnd_, {});
    for (auto& entry : callbacks) {
        try {
            entry.second(committed);
        } catch (...) {
            // The transaction has ended either way; bookkeeping may not undo it.
        }
    }
}

void Connection::execRows(const std::string& sql, const std::vector<QVariant>& values,
                          const std::function<void(const PGresult*)>& onPiece)
{
    ++stats_.statements;
    ++stats_.roundTrips;
    const ParameterTexts params(values);
    const bool wasInTransaction = inTransaction();
    if (!PQsendQueryParams(conn_, sql.c_str(), int(params.pointers.size()), nullptr, params.pointers.data(), nullptr,
                           nullptr, 0)) {
        noteTransactionEnd(wasInTransaction, nullptr);
        fail(nullptr);
    }
    PQsetSingleRowMode(conn_);
    // Every piece is read before anything is thrown: the connection must be
    // idle again for the next statement.
    Result failure;
    std::exception_ptr callbackError;
    while (PGresult* piece = PQgetResult(conn_)) {
        Result res(piece);
        const auto status = PQresultStatus(piece);
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            if (!failure)
                failure = std::move(res);
            continue;
        }
        if (failure || callbackError)
            continue;
        try {
            onPiece(piece);
        } catch (...) {
            callbackError = std::current_exception();
        }
    }
    noteTransactionEnd(wasInTransaction, failure.get());
    if (failure)
        fail(failure.get());
    if (callbackError)
        std::rethrow_exception(callbackError);
}

void Connection::fail(const PGresult* res) const
{
    auto field = [res](int code) {
        const char* v = res ? PQresultErrorField(res, code) : nullptr;
        return std::string(v ? v : "");
    };
    std::string full = res ? PQresultErrorMessage(res) : "";
    if (full.empty())
        full = PQerrorMessage(conn_);
    std::string primary = field(PG_DIAG_MESSAGE_PRIMARY);
    if (primary.empty())
        primary = full;
    const std::string sqlstate = field(PG_DIAG_SQLSTATE);
    // A killed backend first says why (57P01..57P03), then the socket closes.
    if (PQstatus(conn_) != CONNECTION_OK || sqlstate.starts_with("08") || sqlstate == "57P01" || sqlstate == "57P02"
        || sqlstate == "57P03")
        throw ConnectionLost(sqlstate.empty() ? "08006" : sqlstate, primary, full);
    throw DbError(field(PG_DIAG_SQLSTATE), primary, full, field(PG_DIAG_MESSAGE_DETAIL));
}

void Connection::guarded(const std::function<void()>& work)
{
    if (!inTransaction()) {
        work();
        return;
    }
    const std::string name = "korva_sp" + std::to_string(++savepointDepth_);
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } depth{savepointDepth_};
    run("savepoint " + name, {});
    try {
        work();
    } catch (...) {
        run("rollback to savepoint " + name, {});
        run("release savepoint " + name, {});
        throw;
    }
    run("release savepoint " + name, {});
}

} // namespace korva::db
