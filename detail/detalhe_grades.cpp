/*
 * Builds the grid columns, grids, tab buttons and button rows of the order's detail tabs, and
 * adjusts a grid's columns after it is built. Each column change copies the model's column list
 * and edits one entry found by field name. It calls setColumns only when something relevant
 * changed, so an unknown field or a change that does nothing leaves the model untouched. The
 * selection helpers expand every group first, so rows inside collapsed groups take part.
 */
#include "detail/detalhe_grades.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QToolButton>

namespace korva::detail::grades {

using framework::GridColumn;

// Every column built here starts read-only. The header declares the format's default as an empty
// string.
GridColumn coluna(const char* campo, const char* titulo, int largura, const char* formato)
{
    GridColumn c;
    c.fieldName = QLatin1String(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    c.readOnly = true;
    c.displayFormat = QLatin1String(formato);
    return c;
}

GridColumn caixa(const char* campo, const char* titulo, int largura)
{
    GridColumn c = coluna(campo, titulo, largura);
    c.checkBox = true;
    return c;
}

// A hidden column uses its field name as caption and a width of 10.
GridColumn oculta(const char* campo)
{
    GridColumn c = coluna(campo, campo, 10);
    c.visible = false;
    return c;
}

framework::DBGroupedGrid* agrupada(const char* nome, framework::DataSource* fonte, std::vector<GridColumn> colunas,
                                   QWidget* pai)
{
    auto* g = new framework::DBGroupedGrid(pai);
    g->setObjectName(QLatin1String(nome));
    // The grid takes ownership of the model, which receives the columns by move.
    g->setDatasetModel(new framework::DatasetModel(fonte, std::move(colunas), g));
    return g;
}

framework::DBGrid* simples(const char* nome, framework::DataSource* fonte, std::vector<GridColumn> colunas,
                           QWidget* pai)
{
    auto* g = new framework::DBGrid(pai);
    g->setObjectName(QLatin1String(nome));
    g->setDatasetModel(new framework::DatasetModel(fonte, std::move(colunas), g));
    return g;
}

QToolButton* botao(const char* nome, const char* texto, const char* dica, QWidget* pai)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QString::fromUtf8(texto));
    b->setToolTip(QString::fromUtf8(dica));
    // Starts the Tag at 0.
    b->setProperty("Tag", 0);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QBoxLayout* barra(std::initializer_list<QToolButton*> botoes)
{
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    for (QToolButton* b : botoes)
        h->addWidget(b);
    h->addStretch(1);
    return h;
}

namespace {

// Only visible and groupIndex are compared. A change muda makes to any other member of the column
// is dropped, and a field missing from the model (index below 0) does nothing.
template <class Muda>
void mudaColuna(framework::DatasetModel* modelo, const QString& campo, Muda muda)
{
    std::vector<GridColumn> colunas = modelo->columns();
    const int c = modelo->columnOf(campo);
    if (c < 0)
        return;
    GridColumn antes = colunas[size_t(c)];
    muda(colunas[size_t(c)]);
    if (antes.visible == colunas[size_t(c)].visible && antes.groupIndex == colunas[size_t(c)].groupIndex)
        return;
    modelo->setColumns(std::move(colunas));
}

} // namespace

void mostraColuna(framework::DatasetModel* modelo, const QString& campo, bool visivel)
{
    mudaColuna(modelo, campo, [visivel](GridColumn& c) { c.visible = visivel; });
}

// Walks the list from its first row to eof and leaves it there. Column 0 gives the stored value
// and column 1 the text. Identical choices skip setColumns.
void escolhasDaColuna(framework::DatasetModel* modelo, const QString& campo, db::Dataset& lista)
{
    std::vector<std::pair<QVariant, QString>> escolhas;
    for (lista.first(); !lista.eof(); lista.next())
        escolhas.emplace_back(lista.field(0).value(), lista.field(1).asString());
    std::vector<GridColumn> colunas = modelo->columns();
    const int c = modelo->columnOf(campo);
    if (c < 0 || colunas[size_t(c)].choices == escolhas)
        return;
    colunas[size_t(c)].choices = std::move(escolhas);
    modelo->setColumns(std::move(colunas));
}

void agrupaPor(framework::DatasetModel* modelo, const QString& campo, bool agrupa)
{
    // Grouping puts the column at group index 0; ungrouping sets -1.
    mudaColuna(modelo, campo, [agrupa](GridColumn& c) { c.groupIndex = agrupa ? 0 : -1; });
}

void selecionaTodas(framework::DBGroupedGrid* grade)
{
    grade->expandAll();
    grade->selectAll();
}

void inverteSelecao(framework::DBGroupedGrid* grade)
{
    // Does nothing without a grouped model or a selection model. Each dataset row is toggled
    // through the index the grouped model gives for it, and rows with no valid index are skipped.
    auto* modelo = grade->groupedModel();
    auto* selecao = grade->selectionModel();
    if (!modelo || !selecao)
        return;
    grade->expandAll();
    const int linhas = grade->datasetModel()->rowCount();
    for (int r = 0; r < linhas; ++r) {
        const QModelIndex i = modelo->indexOfRow(r);
        if (i.isValid())
            selecao->select(i, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    }
}

} // namespace korva::detail::grades
