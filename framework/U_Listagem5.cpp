/*
 * Builds a listing report from a grid at run time. It finds the DatasetModel behind the grid and
 * binds its dataset. For each grid column, in display order, it places a bold title in the header
 * band and a data field in the detail band. Columns are laid left to right, each 10 mm past the
 * rightmost title so far. The first column that overflows a portrait band turns the page to
 * landscape and moves the footer items, and any column that still overflows is skipped.
 */
#include "framework/U_Listagem5.h"

#include "framework/dbgrid.h"
#include "framework/gridmodel.h"

#include <QAbstractItemView>
#include <QHeaderView>

using namespace korva::framework;
using korva::report::Item;

namespace {

// Title and row heights: the header band is 6.5 tall with titles at 0.5, and the detail band is
// 5.0 tall with fields at 0.25.
constexpr double alturaTitulo = 5.5, alturaLinha = 4.5;

struct ColunaListada {
    int coluna;     // in the DatasetModel
    double largura; // pixels
};

// The grid classes are asked first, then the view's own model; a grouped model gives its source.
// Any other grid yields null, and CriaRelatorio then lists nothing.
DatasetModel* modeloDe(QAbstractItemView* grade)
{
    if (auto* dados = qobject_cast<DBGrid*>(grade))
        return dados->datasetModel();
    if (auto* agrupada = qobject_cast<DBGroupedGrid*>(grade))
        return agrupada->datasetModel();
    if (auto* modelo = qobject_cast<DatasetModel*>(grade->model()))
        return modelo;
    if (auto* agrupado = qobject_cast<GroupedDatasetModel*>(grade->model()))
        return agrupado->sourceModel();
    return nullptr;
}

// The header section showing a model column, -1 when the grid has none
// (a grouping column of a grouped grid).
int secaoDe(QAbstractItemView* grade, const DatasetModel& modelo, int coluna)
{
    if (auto* agrupada = qobject_cast<DBGroupedGrid*>(grade))
        return agrupada->groupedModel()->columnFromSource(coluna);
    return grade->model() == &modelo ? coluna : -1;
}

// Only table and tree views have a header. Without one, widths come from the model's column
// definitions and the order follows the model.
QHeaderView* cabecalhoDe(QAbstractItemView* grade)
{
    if (auto* tabela = qobject_cast<QTableView*>(grade))
        return tabela->horizontalHeader();
    if (auto* arvore = qobject_cast<QTreeView*>(grade))
        return arvore->header();
    return nullptr;
}

// The columns in the grid's order: the plain grid and the banded view as the
// user arranged them, the table view in its columns' own order; the banded
// view without its hidden columns.
std::vector<ColunaListada> colunasDaGrade(QAbstractItemView* grade, const DatasetModel& modelo, TF_Listagem5::Grade tipo)
{
    QHeaderView* cabecalho = cabecalhoDe(grade);
    std::vector<std::pair<int, ColunaListada>> ordenadas;
    for (int c = 0; c < modelo.columnCount(); ++c) {
        const int secao = secaoDe(grade, modelo, c);
        const bool escondida = !modelo.column(c).visible || (cabecalho && secao >= 0 && cabecalho->isSectionHidden(secao));
        if (tipo == TF_Listagem5::Grade::Bandas && escondida)
            continue;
        double largura = modelo.column(c).width;
        // A visible section's current width wins over the model's width; a hidden or zero-width
        // section keeps the model's width.
        if (cabecalho && secao >= 0 && !escondida && cabecalho->sectionSize(secao) > 0)
            largura = cabecalho->sectionSize(secao);
        // Plain and banded grids sort by visual index, tables by model index. Example: with model
        // columns 0, 1 and 2 and column 2 dragged to the front, the visual indexes 1, 2, 0 give
        // the order 2, 0, 1. The stable sort keeps model order on ties.
        int ordem = c;
        if (tipo != TF_Listagem5::Grade::Tabela && cabecalho && secao >= 0)
            ordem = cabecalho->visualIndex(secao);
        ordenadas.push_back({ordem, {c, largura}});
    }
    std::stable_sort(ordenadas.begin(), ordenadas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ColunaListada> colunas;
    for (const auto& [ordem, coluna] : ordenadas)
        colunas.push_back(coluna);
    return colunas;
}

Qt::Alignment alinhamento(korva::db::FieldType tipo, TF_Listagem5::Grade grade)
{
    using korva::db::FieldType;
    // Floats are right-aligned in every grid. In the table and banded grids, strings, dates and
    // date-times are right-aligned too.
    bool direita = tipo == FieldType::Float;
    if (grade != TF_Listagem5::Grade::Dados)
        direita = direita || tipo == FieldType::String || tipo == FieldType::Date || tipo == FieldType::DateTime;
    return (direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

} // namespace

TF_Listagem5::TF_Listagem5(korva::db::Connection* conexao)
    : TF_Relatorio_Default5(conexao), ColumnHeaderBand1(columnHeader()), DetailBand1(detail())
{
    QRShape2->setVisible(false);
    ShapeRodape->setVisible(false);
    ColumnHeaderBand1.height(alturaTitulo + 1).background(QColor(192, 192, 192));
    DetailBand1.height(alturaLinha + 0.5).background(Qt::white);
}

// Rightmost edge of the header items, or 0 when there are none. It is recomputed for each column
// and marks where the next column starts.
double TF_Listagem5::direitaDoCabecalho() const
{
    double direita = 0;
    for (const auto& item : ColumnHeaderBand1.items())
        direita = std::max(direita, item->geometry().right());
    return direita;
}

void TF_Listagem5::viraPaisagem()
{
    setOrientation(QPageLayout::Landscape);
    for (Item* item : std::initializer_list<Item*>{QRLabel5, QRSysData1, QRLabel6, QRSysData2})
        item->setGeometry(item->geometry().translated(mm(DeslocamentoPaisagem), 0));
}

int TF_Listagem5::CriaRelatorio(QAbstractItemView* grade, Grade tipo)
{
    DatasetModel* modelo = grade ? modeloDe(grade) : nullptr;
    korva::db::Dataset* dataset = modelo ? modelo->dataset() : nullptr;
    if (!dataset)
        return 0;
    setDataset(*dataset);
    int listadas = 0;
    for (const ColunaListada& coluna : colunasDaGrade(grade, *modelo, tipo)) {
        const GridColumn& definicao = modelo->column(coluna.coluna);
        const int campo = dataset->fieldIndex(definicao.fieldName);
        // A column whose field the dataset lacks is laid out as a string.
        const auto tipoCampo = campo >= 0 ? dataset->fieldType(campo) : korva::db::FieldType::String;
        const Qt::Alignment alinha = alinhamento(tipoCampo, tipo);
        const QRectF lugar(direitaDoCabecalho() + mm(10), 0.5, mm(coluna.largura), alturaTitulo);
        // Only a portrait page turns, so landscape is taken at most once per report. A skipped
        // column does not advance the right edge, so a narrower later column may still fit.
        if (lugar.right() > larguraFaixa() && pageLayout().orientation() == QPageLayout::Portrait)
            viraPaisagem();
        // Still too wide: the column is left out, the next ones may fit.
        if (lugar.right() > larguraFaixa())
            continue;
        const QString titulo = modelo->headerData(coluna.coluna, Qt::Horizontal, Qt::DisplayRole).toString();
        ColumnHeaderBand1.label(titulo, lugar).bold().size(8).align(alinha);
        // The data field shares the title's left edge and width, so values sit under their titles.
        DetailBand1.field(definicao.fieldName, QRectF(lugar.left(), 0.25, lugar.width(), alturaLinha))
            .size(8)
            .align(alinha)
            .format(definicao.displayFormat);
        ++listadas;
    }
    return listadas;
}
