/*
 * Multi-row variant of the search dialog: the grid allows several selected rows, a Select All
 * toolbar button fetches and selects the whole result, and Open returns the chosen rows' texts of
 * one column. linhaUnica and antesDaPesquisa adjust the grid's selection around searches.
 */
#include "lookups/C_PesquisaMultiplaSelecao5.h"

#include "framework/dbgrid.h"
#include "framework/forms_toolbar.h"
#include "module/errors.h"

#include <QItemSelectionModel>
#include <QToolButton>

TF_PesquisaMultiplaSelecao5::TF_PesquisaMultiplaSelecao5(korva::lookups::PesquisaQuery::Conexao conexao,
                                                         QWidget* parent)
    : PesquisaDialog(QStringLiteral("QueryConsulta"), std::move(conexao), parent), QueryConsulta(lista())
{
    setObjectName(QStringLiteral("F_PesquisaMultiplaSelecao5"));
    DBGrid1->setMultiSelect(true);
    B_SelecionarTudo = korva::framework::criaBotao(ToolBar1, QStringLiteral("B_SelecionarTudo"), 4);
    B_SelecionarTudo->setText(QStringLiteral("Selecionar &Tudo"));
    B_SelecionarTudo->setFixedWidth(110);
    connect(B_SelecionarTudo, &QToolButton::clicked, this, &TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick);
}

std::optional<QStringList> TF_PesquisaMultiplaSelecao5::Open(const QString& query, int ResultField,
                                                             int DefaultField, int DefaultOperator,
                                                             pgStyleMultiplaSelecao Style, const QString& OrderField,
                                                             const korva::db::Params& params)
{
    abreLista(query, DefaultField, DefaultOperator, Style == pgWordSearchMultiplaSelecao, OrderField, params);
    // nullopt means cancelled; an accepted dialog with no row selected gives an empty list.
    std::optional<QStringList> result;
    if (executa()) {
        result.emplace();
        const std::vector<int> selecionadas = DBGrid1->selectedRows();
        // One row selected is the row the grid stands on, as it always was.
        if (selecionadas.size() == 1)
            result->append(texto(linhaAtual(), ResultField));
        else
            for (int linha : selecionadas)
                result->append(texto(linha, ResultField));
    }
    QueryConsulta.close();
    return result;
}

QString TF_PesquisaMultiplaSelecao5::texto(int linha, int coluna) const
{
    // ResultField counts from 1 while fieldType takes a 0-based index; a column outside
    // 1..fieldCount gives an empty text.
    if (coluna < 1 || coluna > QueryConsulta.fieldCount())
        return {};
    return korva::db::displayText(valor(linha, coluna), QueryConsulta.fieldType(coluna - 1));
}

void TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick()
{
    korva::module::guardSlot([this] {
        {
            korva::lookups::Ampulheta ampulheta;
            QueryConsulta.fetchAll();
        }
        DBGrid1->selectAll();
    });
}

// The row found alone is the one chosen, selected or not before.
void TF_PesquisaMultiplaSelecao5::linhaUnica()
{
    DBGrid1->selectRow(0);
}

void TF_PesquisaMultiplaSelecao5::antesDaPesquisa()
{
    // Selections from an earlier search are dropped so they are not returned with rows of the new
    // one.
    DBGrid1->clearSelection();
}
