#pragma once

#include "db/dataset.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// The list of a search dialog, read through a server-side cursor in
// batches: the first batch comes with open(), the others one per turn of
// the event loop, so that the order search over every order of the
// database shows its first rows at once and the dialog answers while the
// rest arrives.
//
// The cursor lives in a transaction: its own when the session has none (it
// ends with the list), otherwise under a savepoint of the caller's, which a
// failure rolls back to so that the caller's transaction goes on.
namespace korva::lookups {

class PesquisaQuery : public QObject {
    Q_OBJECT
public:
    static constexpr int tamanhoLote = 500;

    // The connection is asked for at each opening: the session may have
    // been handed over since the last one.
    using Conexao = std::function<db::Connection&()>;
    explicit PesquisaQuery(Conexao conexao, const QString& name, QObject* parent = nullptr);
    ~PesquisaQuery() override;

    QStringList& sql() { return sql_; }
    const QStringList& sql() const { return sql_; }
    db::Params& params() { return params_; }

    // Declares the cursor and reads the first batch; the rest follows by
    // itself. On a database error the transaction is undone, the list is
    // empty (the columns of the last opening stay) and the error is thrown.
    void open();
    // Ends the reading, closes the cursor and forgets rows and columns.
    void close();
    bool active() const { return active_; }
    // More rows are still to be read.
    bool loading() const { return cursorOpen_; }
    // Reads the next batch now; nothing when everything has arrived.
    void fetchNext();
    // Reads whatever is still missing.
    void fetchAll();

    // Columns with the names and types the server reported.
    int fieldCount() const { return int(names_.size()); }
    const QString& fieldName(int column) const { return names_.at(size_t(column)); }
    db::FieldType fieldType(int column) const { return types_.at(size_t(column)); }
    int fieldIndex(const QString& name) const;

    int recordCount() const { return int(rows_.size()); }
    QVariant value(int row, int column) const;

signals:
    // The list was opened, closed or emptied: columns and rows start over.
    void listReset();
    // Rows first..last (from 0) arrived at the end of the list.
    void rowsAppended(int first, int last);

private:
    db::Connection& connection();
    void declare();
    std::vector<QString> describe();
    void fetchBatch(std::vector<QString>* newNames = nullptr);
    void scheduleNext();
    void finish(bool failed);
    void fail();

    Conexao conexao_;
    db::Connection* connection_ = nullptr;
    QStringList sql_;
    db::Params params_;
    QString cursor_;
    std::vector<QString> names_;
    std::vector<db::FieldType> types_;
    std::vector<std::vector<QVariant>> rows_;
    bool active_ = false;
    bool cursorOpen_ = false;
    bool ownTransaction_ = false;
    quint64 generation_ = 0;
};

} // namespace korva::lookups
