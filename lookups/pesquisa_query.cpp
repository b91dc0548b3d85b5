#include "lookups/pesquisa_query.h"

#include "db/query.h"
#include "module/errors.h"

#include <QTimer>

#include <atomic>

namespace korva::lookups {

namespace {

// Every opening gets a cursor (and savepoint) name of its own, so that a
// list that is still being read never meets another one's.
QString novoCursor()
{
    static std::atomic<quint64> contador{0};
    return QStringLiteral("korva_pesquisa_%1").arg(++contador);
}

} // namespace

PesquisaQuery::PesquisaQuery(Conexao conexao, const QString& name, QObject* parent)
    : QObject(parent), conexao_(std::move(conexao))
{
    setObjectName(name);
}

PesquisaQuery::~PesquisaQuery()
{
    try {
        finish(false);
    } catch (...) {
        // The session is gone with the host; there is nothing left to close.
    }
}

db::Connection& PesquisaQuery::connection()
{
    return *connection_;
}

int PesquisaQuery::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant PesquisaQuery::value(int row, int column) const
{
    return rows_.at(size_t(row)).at(size_t(column));
}

void PesquisaQuery::open()
{
    finish(false);
    ++generation_;
    rows_.clear();
    connection_ = &conexao_();
    cursor_ = novoCursor();
    active_ = true;
    try {
        declare();
        std::vector<QString> names = describe();
        fetchBatch(&names);
    } catch (...) {
        fail();
        throw;
    }
    emit listReset();
    scheduleNext();
}

void PesquisaQuery::declare()
{
    ownTransaction_ = !connection().inTransaction();
    if (ownTransaction_)
        connection().startTransaction();
    else
        connection().exec(("savepoint " + cursor_).toStdString());
    cursorOpen_ = true;
    const auto translated =
        db::translateParameters(QStringLiteral("declare %1 no scroll cursor for\n").arg(cursor_) + sql_.join(QLatin1Char('\n')));
    connection().exec(translated.text, db::bindValues(translated, [this](const QString& name) {
                          return params_.value(name);
                      }));
}

// The names as the server spells them: the dataset layer knows them only
// in capitals, but a quoted name in the statement must match exactly.
std::vector<QString> PesquisaQuery::describe()
{
    const db::Result description = connection().exec(("fetch forward 0 from " + cursor_).toStdString());
    std::vector<QString> names;
    for (int c = 0; c < PQnfields(description.get()); ++c)
        names.push_back(QString::fromUtf8(PQfname(description.get(), c)));
    return names;
}

// Appends the next batch; the cursor is closed once a batch comes short.
// The columns of a new opening replace the old ones only with their first
// batch, so a list that failed to open keeps the columns it had.
void PesquisaQuery::fetchBatch(std::vector<QString>* newNames)
{
    db::Dataset lote(connection_, QStringLiteral("lote"));
    lote.setSql(QStringLiteral("fetch forward %1 from %2").arg(tamanhoLote).arg(cursor_));
    lote.open();
    if (newNames) {
        names_ = std::move(*newNames);
        types_.clear();
        for (int c = 0; c < lote.fieldCount(); ++c)
            types_.push_back(lote.fieldType(c));
    }
    const int count = lote.recordCount();
    for (int r = 0; r < count; ++r) {
        std::vector<QVariant> row;
        row.reserve(size_t(lote.fieldCount()));
        for (int c = 0; c < lote.fieldCount(); ++c)
            row.push_back(lote.value(r, c));
        rows_.push_back(std::move(row));
    }
    if (count < tamanhoLote)
        finish(false);
}

void PesquisaQuery::fetchNext()
{
    if (!cursorOpen_)
        return;
    const int first = recordCount();
    try {
        fetchBatch();
    } catch (...) {
        fail();
        throw;
    }
    if (recordCount() > first)
        emit rowsAppended(first, recordCount() - 1);
    scheduleNext();
}

void PesquisaQuery::fetchAll()
{
    while (cursorOpen_)
        fetchNext();
}

void PesquisaQuery::scheduleNext()
{
    if (!cursorOpen_)
        return;
    // A batch read after the list was reopened or closed would belong to
    // another cursor.
    const quint64 generation = generation_;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == generation_)
            module::guardSlot([this] { fetchNext(); });
    });
}

// Ends the cursor's transaction, or gives back the caller's one as it was.
void PesquisaQuery::finish(bool failed)
{
    if (!cursorOpen_)
        return;
    cursorOpen_ = false;
    const std::string savepoint = cursor_.toStdString();
    if (failed) {
        if (ownTransaction_) {
            connection().rollback();
        } else {
            connection().exec("rollback to savepoint " + savepoint);
            connection().exec("release savepoint " + savepoint);
        }
        return;
    }
    connection().exec("close " + savepoint);
    if (ownTransaction_)
        connection().commit();
    else
        connection().exec("release savepoint " + savepoint);
}

// After a failure the list is empty and the session as it was before the
// opening; the error handler, which asks the database for the user's
// wording, finds it usable.
void PesquisaQuery::fail()
{
    ++generation_;
    try {
        finish(true);
    } catch (...) {
        // The error being reported says more than this one.
    }
    rows_.clear();
    emit listReset();
}

void PesquisaQuery::close()
{
    ++generation_;
    const bool wasActive = active_;
    rows_.clear();
    names_.clear();
    types_.clear();
    active_ = false;
    if (wasActive)
        emit listReset();
    finish(false);
}

} // namespace korva::lookups
