#pragma once

#include "db/dataset.h"

#include <functional>

namespace korva::db {

// Rolls back on destruction unless committed: for screens that change
// several tables as one unit.
class ScopedTransaction {
public:
    explicit ScopedTransaction(Connection& connection);
    ~ScopedTransaction();
    void commit();

private:
    Connection& connection_;
    bool done_ = false;
};

// Runs `corpo` inside the active transaction, or in one of its own that is
// committed when it succeeds and rolled back when it fails: several writes
// of one user action land together or not at all, and a caller's
// transaction stays the caller's to commit.
void runInTransaction(Connection& connection, const std::function<void()>& corpo);

// The save sequence of every editable screen: a transaction is started only
// when none is active; post, apply the cache, run the screen's commit hook
// (false), commit whatever transaction is active, the caller's included; only
// then is the cache marked applied. On failure everything is rolled back and
// the record is back in edit mode with the user's values.
void saveRecord(Dataset& dataset, const std::function<void(bool deleting)>& onCommit = {});

// The delete sequence: as the save, deleting the current record and calling
// the hook with true; on failure the pending changes are cancelled.
void deleteRecord(Dataset& dataset, const std::function<void(bool deleting)>& onCommit = {});

} // namespace korva::db
