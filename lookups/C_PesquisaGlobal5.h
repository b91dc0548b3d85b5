#pragma once

#include "lookups/pesquisa_dialog.h"

// The module's search dialog: one instance, built at library load and freed
// by LibExit, through which every code field is filled. Open shows the
// caller's query and gives back the chosen row's value of one column.
enum pgStyle { pgSingle, pgWordSearch };

class TF_PesquisaGlobal5 : public korva::lookups::PesquisaDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(korva::lookups::PesquisaQuery::Conexao conexao = korva::lookups::conexaoSessao,
                                QWidget* parent = nullptr);

    // The list; its text is built by Open.
    korva::lookups::PesquisaQuery& Query;

    // Shows the query's rows, titled with its column labels, and returns
    // the chosen row's value of column ResultField (from 1), or null when
    // the user cancels or the list is empty. DefaultField (from 1) and
    // DefaultOperator (from 1: 1 "Iniciado", 3 "Contendo"...) start the word
    // search; OrderField is a column label to sort by, empty for none.
    // params carries the values of the query's :NAMES. A database error of
    // the first opening is thrown without showing the dialog.
    QVariant Open(const QString& query, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField, const korva::db::Params& params = {});
};

namespace korva::lookups {

// Makes library load build the search dialog. The module's shared library
// does it when the host loads it; a test that wants the dialog does it
// before it loads the library.
void instalaPesquisaGlobal();

// The search dialog of the loaded library. Throws std::logic_error when
// library load built none (instalaPesquisaGlobal was not called).
TF_PesquisaGlobal5& F_PesquisaGlobal5();

} // namespace korva::lookups
