/*
 * Single-choice search dialog over the shared PesquisaDialog: Open fills the list, runs the dialog
 * and reads one column of the chosen row, and the library factory builds the dialog at load.
 */
#include "lookups/C_PesquisaGlobal5.h"

#include "module/library.h"

#include <stdexcept>

// Query can bind to lista() because the base part that owns the list is built first.
TF_PesquisaGlobal5::TF_PesquisaGlobal5(korva::lookups::PesquisaQuery::Conexao conexao, QWidget* parent)
    : PesquisaDialog(QStringLiteral("Query"), std::move(conexao), parent), Query(lista())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

QVariant TF_PesquisaGlobal5::Open(const QString& query, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField, const korva::db::Params& params)
{
    abreLista(query, DefaultField, DefaultOperator, Style == pgWordSearch, OrderField, params);
    QVariant result;
    if (executa())
        result = valor(linhaAtual(), ResultField);
    // The list is closed whether the user chose a row or cancelled.
    Query.close();
    return result;
}

namespace korva::lookups {

namespace {

QWidget* criaPesquisaGlobal()
{
    return new TF_PesquisaGlobal5;
}

} // namespace

void instalaPesquisaGlobal()
{
    module::setSearchDialogFactory(&criaPesquisaGlobal);
}

TF_PesquisaGlobal5& F_PesquisaGlobal5()
{
    auto* dialog = qobject_cast<TF_PesquisaGlobal5*>(module::searchDialog());
    if (!dialog)
        throw std::logic_error("pesquisa: a biblioteca foi carregada sem o diálogo de pesquisa");
    return *dialog;
}

} // namespace korva::lookups
