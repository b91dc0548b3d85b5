/*
 * Shows, in a read-only grid, the inputs one query returns with the quantity required, today's
 * stock and the difference, and lets the user export that grid to a spreadsheet. The constructor
 * gives the query its SQL, wraps it in a data source that feeds the grid, and connects the toolbar
 * button to the export through a guarded slot. VerificaInsumosSemEstoque reruns the query for the
 * given order id and reports whether any row came back. The export acts only while that query is
 * open and has rows, so it depends on VerificaInsumosSemEstoque having run first.
 */
#include "detail/U_ProgramacaoOrdemProducaoInsumosSemEstoque.h"

#include "detail/detalhe_grades.h"
#include "detail/detalhe_sql.h"
#include "framework/dataaware.h"
#include "framework/forms_toolbar.h"
#include "module/errors.h"
#include "module/exportagrid.h"

#include <QToolButton>
#include <QVBoxLayout>

using korva::detail::grades::coluna;

TF_ProgramacaoOrdemProducaoInsumosSemEstoque::TF_ProgramacaoOrdemProducaoInsumosSemEstoque(
    korva::db::Connection& connection, QWidget* parent)
    : TF_Single_Form5(parent), Q_InsumosSemEstoque(&connection, QStringLiteral("Q_InsumosSemEstoque"))
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducaoInsumosSemEstoque"));
    setWindowTitle(QStringLiteral("Insumos Sem Estoque"));
    resize(760, 420);
    Q_InsumosSemEstoque.setSql(korva::detail::sql::insumosSemEstoque());
    DS_InsumosSemEstoque = new korva::framework::DataSource(&Q_InsumosSemEstoque, this);

    btnExportarExcel = korva::framework::criaBotao(ToolBar1, QStringLiteral("btnExportarExcel"), 0);
    btnExportarExcel->setText(QStringLiteral("Exportar Dados para o Excel"));
    btnExportarExcel->setToolTip(QStringLiteral("Exportar Dados para o Excel"));
    connect(btnExportarExcel, &QToolButton::clicked, this,
            [this] { korva::module::guardSlot([this] { btnExportarExcelClick(); }); });

    // The three quantity columns share the ",0.00000" display mask, so required, stock and
    // difference line up at five decimals.
    cxGridInsumos = korva::detail::grades::simples(
        "cxGridInsumos", DS_InsumosSemEstoque,
        {coluna("CODIGO_MATERIAL", "Código", 70), coluna("DESCRICAO", "Material", 260),
         coluna("CODIGO_ALMOXARIFADO", "Almoxarifado", 90), coluna("CODIGO_UNIDADE_MEDIDA", "UND", 45),
         coluna("QTDE", "Requisitado", 100, ",0.00000"), coluna("QTDE_ESTOQUE", "Estoque (Hoje)", 100, ",0.00000"),
         coluna("DIFERENCA", "Diferença", 100, ",0.00000")},
        clientArea());
    cxGridInsumos->setReadOnly(true);
    auto* v = new QVBoxLayout(clientArea());
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(cxGridInsumos);
}

bool TF_ProgramacaoOrdemProducaoInsumosSemEstoque::VerificaInsumosSemEstoque(const QVariant& idTabelaPcp)
{
    // Closing first makes a second call with another order id reopen the query with the new
    // parameter instead of keeping the earlier result.
    Q_InsumosSemEstoque.close();
    Q_InsumosSemEstoque.param(QStringLiteral("ID_TABELA_PCP")) = idTabelaPcp;
    Q_InsumosSemEstoque.open();
    return !Q_InsumosSemEstoque.isEmpty();
}

void TF_ProgramacaoOrdemProducaoInsumosSemEstoque::btnExportarExcelClick()
{
    // A click before any check, or after a check that found nothing, does nothing, because there
    // are no rows to export.
    if (Q_InsumosSemEstoque.active() && !Q_InsumosSemEstoque.isEmpty())
        korva::module::ExportaGridExcel(*cxGridInsumos);
}
