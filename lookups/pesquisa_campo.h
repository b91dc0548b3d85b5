#pragma once

#include "db/dataset.h"

#include <QString>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QToolButton;
class QWidget;

namespace korva::framework {
class DBEdit;
}

// What a code field of a screen does with the search dialog: open it on
// the field's query and, when the user chose a row, put the value into the
// field and run the field's exit handler, so that choosing a code and
// typing it go through the same checks. Cancelling leaves the field as it
// was and runs nothing.
namespace korva::lookups {

// How the search starts; the screens' usual one: return column 1, search
// column 2 with "Contendo". Searches on a code column start on column 1
// with "Iniciado" ({.DefaultField = 1, .DefaultOperator = 1}).
struct OpcoesPesquisa {
    int ResultField = 1;
    int DefaultField = 2;
    int DefaultOperator = 3;
    db::Params params; // values of the query's :NAMES
};

// Into the edit's field (the record goes into edit mode when it is not),
// then the edit's onExit. True when a row was chosen.
bool pesquisaCampo(framework::DBEdit& campo, const QString& consulta, const OpcoesPesquisa& opcoes = {});
// Into the dataset's field of that name, then aoSair.
bool pesquisaCampo(db::Dataset& dataset, const QString& campo, const QString& consulta,
                   const OpcoesPesquisa& opcoes = {}, const std::function<void()>& aoSair = {});
// Into an edit without a field, as its text, then aoSair.
bool pesquisaCampo(QLineEdit& campo, const QString& consulta, const OpcoesPesquisa& opcoes = {},
                   const std::function<void()>& aoSair = {});

// F3 in the field clicks its search button; a disabled button does nothing.
void teclaPesquisa(QWidget& campo, QAbstractButton& botao);

// The small "..." button beside a code field that opens its search. The
// mouse or the field's F3 presses it, so it is no Tab stop of its own.
QToolButton* botaoPesquisa(const char* nome, QWidget* pai);

} // namespace korva::lookups
