#pragma once

#include "db/dataset.h"
#include "framework/dbgrid.h"

#include <QString>

#include <vector>

class QBoxLayout;
class QToolButton;
class QWidget;

// The pieces the tabs of the order's detail are built from.
namespace korva::detail::grades {

// A read-only column; a display format such as ",0.000" when given.
framework::GridColumn coluna(const char* campo, const char* titulo, int largura, const char* formato = "");
// A check-box column storing 1 and 0.
framework::GridColumn caixa(const char* campo, const char* titulo, int largura = 60);
// A column kept only for the screen's rules.
framework::GridColumn oculta(const char* campo);

framework::DBGroupedGrid* agrupada(const char* nome, framework::DataSource* fonte,
                                   std::vector<framework::GridColumn> colunas, QWidget* pai);
framework::DBGrid* simples(const char* nome, framework::DataSource* fonte, std::vector<framework::GridColumn> colunas,
                           QWidget* pai);

// A command button of a tab. It carries a Tag so that read-only mode
// disables it with the toolbar's buttons.
QToolButton* botao(const char* nome, const char* texto, const char* dica, QWidget* pai);
// A row of buttons at the left of a tab.
QBoxLayout* barra(std::initializer_list<QToolButton*> botoes);

// Shows or hides a column of a grid's model; the grids keep it across reloads.
void mostraColuna(framework::DatasetModel* modelo, const QString& campo, bool visivel);
// The stored values a lookup column offers, each with the text it shows:
// the two columns of the dataset's rows.
void escolhasDaColuna(framework::DatasetModel* modelo, const QString& campo, db::Dataset& lista);
// Groups a grid by one of its columns (or stops grouping by it).
void agrupaPor(framework::DatasetModel* modelo, const QString& campo, bool agrupa);

// Select all rows, none, or each row the other way.
void selecionaTodas(framework::DBGroupedGrid* grade);
void inverteSelecao(framework::DBGroupedGrid* grade);

} // namespace korva::detail::grades
