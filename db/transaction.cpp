/*
 * Wraps database writes in transactions. ScopedTransaction starts one when it is built and rolls
 * it back when it is destroyed uncommitted. runInTransaction and the save and delete sequences
 * start their own only when the connection has none, so they nest inside a caller's. saveRecord
 * and deleteRecord send a dataset's cached changes, run the screen's hook, commit, and only then
 * mark the cache applied. On failure they roll back, put the dataset back as the user left it, and
 * rethrow.
 */
#include "db/transaction.h"

namespace korva::db {

ScopedTransaction::ScopedTransaction(Connection& connection) : connection_(connection)
{
    connection_.startTransaction();
}

ScopedTransaction::~ScopedTransaction()
{
    // done_ turns true only after commit returns, so a commit that throws still leads to a
    // rollback here; the inTransaction check skips a transaction that has already ended.
    if (!done_ && connection_.inTransaction()) {
        try {
            connection_.rollback();
        } catch (...) {
            // Nothing more can be done for a connection that cannot roll back.
        }
    }
}

void ScopedTransaction::commit()
{
    connection_.commit();
    done_ = true;
}

void runInTransaction(Connection& connection, const std::function<void()>& corpo)
{
    if (connection.inTransaction()) {
        // Inside a caller's transaction an exception from corpo passes straight up and nothing is
        // rolled back here; the caller decides.
        corpo();
        return;
    }
    ScopedTransaction transacao(connection);
    // If corpo throws, commit is skipped and the destructor rolls back.
    corpo();
    transacao.commit();
}

namespace {

void rollbackIfActive(Connection& connection)
{
    if (connection.inTransaction())
        connection.rollback();
}

} // namespace

void saveRecord(Dataset& dataset, const std::function<void(bool)>& onCommit)
{
    Connection& connection = *dataset.connection();
    try {
        if (!connection.inTransaction())
            connection.startTransaction();
        dataset.post();
        dataset.applyUpdates();
        if (onCommit)
            onCommit(false);
        if (connection.inTransaction())
            connection.commit();
    } catch (...) {
        rollbackIfActive(connection);
        if (dataset.active() && !dataset.isEmpty())
            dataset.edit();
        throw;
    }
    // Marked applied only after the commit: if the commit throws, the cache stays pending and the
    // next save sends it again.
    dataset.commitUpdates();
}

void deleteRecord(Dataset& dataset, const std::function<void(bool)>& onCommit)
{
    Connection& connection = *dataset.connection();
    try {
        if (!connection.inTransaction())
            connection.startTransaction();
        dataset.remove();
        dataset.applyUpdates();
        if (onCommit)
            onCommit(true);
        if (connection.inTransaction())
            connection.commit();
    } catch (...) {
        rollbackIfActive(connection);
        dataset.cancelUpdates();
        throw;
    }
    dataset.commitUpdates();
}

} // namespace korva::db
