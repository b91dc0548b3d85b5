/*
 * Sorts a dataset's list by one of its fields by editing the SQL text and reopening it, and passes
 * a data grid's title clicks to a handler. ordenaPorCampo first asks nomeColunaServidor for the
 * column name to quote. That function has the server describe the dataset's current statement
 * through libpq, without running it. reescreveOrdenacao then replaces the ORDER BY tail of the SQL
 * lines, and the dataset is closed and opened again. CliqueTituloGrade is a QObject parented to
 * the grid that forwards the grid's titleClicked signal to the handler.
 */
#include "framework/forms_sort.h"

#include "db/dataset.h"

#include <QApplication>
#include <QCursor>

#include <libpq-fe.h>

namespace korva::framework {

namespace {

// The hourglass while the list reloads; restored however the reload ends.
class CursorAmpulheta {
public:
    CursorAmpulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorAmpulheta() { QApplication::restoreOverrideCursor(); }
    CursorAmpulheta(const CursorAmpulheta&) = delete;
    CursorAmpulheta& operator=(const CursorAmpulheta&) = delete;
};

// Lets unique_ptr free each PGresult with PQclear on every way out, including the throws below.
struct ResultadoLivre {
    void operator()(PGresult* r) const { PQclear(r); }
};

// Column names of a statement as the server would return them; empty when
// the server cannot describe it.
QStringList colunasDescritas(db::Connection& conexao, const QStringList& sql)
{
    QStringList nomes;
    // The lines are joined with newlines and their parameters translated, so the server is given
    // the same text the dataset runs.
    const db::TranslatedSql traduzido = db::translateParameters(sql.join(QLatin1Char('\n')));
    // Preparing a statement that fails would abort an open transaction.
    try {
        conexao.guarded([&] {
            std::unique_ptr<PGresult, ResultadoLivre> preparado(
                PQprepare(conexao.handle(), "", traduzido.text.c_str(), 0, nullptr));
            if (PQresultStatus(preparado.get()) != PGRES_COMMAND_OK)
                throw std::runtime_error(PQresultErrorMessage(preparado.get()));
            std::unique_ptr<PGresult, ResultadoLivre> descricao(PQdescribePrepared(conexao.handle(), ""));
            if (PQresultStatus(descricao.get()) != PGRES_COMMAND_OK)
                throw std::runtime_error(PQresultErrorMessage(descricao.get()));
            for (int c = 0; c < PQnfields(descricao.get()); ++c)
                nomes << QString::fromUtf8(PQfname(descricao.get(), c));
        });
    } catch (const std::exception&) {
        // Any failure gives an empty list, so the caller falls back to the field's own name.
        nomes.clear();
    }
    return nomes;
}

} // namespace

void reescreveOrdenacao(QStringList& sql, const QString& coluna, const QString& sufixo, bool whereSoSemOrderBy)
{
    const QString orderBy = QLatin1String(marcadorOrderBy);
    qsizetype ultima = -1;
    for (qsizetype i = 0; i < sql.size(); ++i)
        if (sql.at(i).contains(orderBy))
            ultima = i;
    if (ultima >= 0)
        sql.erase(sql.begin() + ultima, sql.end());
    const bool temWhere = sql.join(QLatin1Char('\n')).contains(QLatin1String(marcadorWhere));
    // With whereSoSemOrderBy set and an ORDER BY marker found, no WHERE marker is added, even when
    // the text has none.
    if (!temWhere && !(whereSoSemOrderBy && ultima >= 0))
        sql << QLatin1String(marcadorWhere);
    // The column is quoted, so its case must match the server's name exactly.
    QString clausula = QStringLiteral("ORDER BY \"%1\"").arg(coluna);
    if (!sufixo.isEmpty())
        clausula += QLatin1Char(' ') + sufixo;
    sql << orderBy << clausula;
}

QString nomeColunaServidor(db::Dataset& dataset, const QString& campo)
{
    const int indice = dataset.fieldIndex(campo);
    if (indice >= 0 && dataset.connection()) {
        // The field's position in the dataset is taken as its position among the described result
        // columns.
        const QStringList nomes = colunasDescritas(*dataset.connection(), dataset.sql());
        if (indice < nomes.size())
            return nomes.at(indice);
    }
    return campo.toLower();
}

void ordenaPorCampo(db::Dataset& dataset, const QString& campo, const QString& sufixo, bool whereSoSemOrderBy)
{
    // Its destructor restores the cursor even when the reopen throws.
    CursorAmpulheta ampulheta;
    const QString coluna = nomeColunaServidor(dataset, campo);
    reescreveOrdenacao(dataset.sql(), coluna, sufixo, whereSoSemOrderBy);
    dataset.close();
    dataset.open();
}

} // namespace korva::framework

#include "module/errors.h"

#include <QAbstractItemView>

namespace korva::framework {

bool CliqueTituloGrade::liga(QAbstractItemView* grade, Handler handler)
{
    // By name, so that forms need not know the grid's class.
    if (grade->metaObject()->indexOfSignal("titleClicked(int,QString)") < 0)
        return false;
    // Parented to the grid, so Qt deletes the bridge together with the grid; no bridge is made
    // when the signal is missing.
    auto* ponte = new CliqueTituloGrade(grade, std::move(handler));
    return connect(grade, SIGNAL(titleClicked(int,QString)), ponte, SLOT(titleClicked(int,QString)));
}

void CliqueTituloGrade::titleClicked(int, const QString& fieldName)
{
    // The column number is ignored; only the field name reaches the handler.
    module::guardSlot([&] { handler_(fieldName); });
}

} // namespace korva::framework
