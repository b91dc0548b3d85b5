// Creating and changing orders and mother orders through their record
// screens, and what the list does around them.
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include "framework/C_DetailGrid5.h"
#include "framework/dbgrid.h"
#include "scheduling/detalhe_programacao.h"
#include "scheduling/planner/dbweeksource.h"

#include <QTabWidget>

namespace {

// Runs the action, then the clean-up, whether the action failed or not.
template <typename Acao, typename Depois>
void comRecarga(Acao acao, Depois depois)
{
    // depois runs exactly once. If acao throws, it runs in the catch and the exception is rethrown
    // unchanged; otherwise it runs after acao returns.
    try {
        acao();
    } catch (...) {
        depois();
        throw;
    }
    depois();
}

} // namespace

// Either factory may be empty; no screen is then created for it, and the handlers that need that
// screen return without acting.
void TF_ProgramacaoOrdemProducao::criaDetalhes()
{
    if (auto fabrica = korva::scheduling::detalheFactory())
        F_ProgramacaoOrdemProducaoDetalhe = fabrica(*this);
    if (auto fabrica = korva::scheduling::detalheMaeFactory())
        F_ProgramacaoOrdemProducaoDetalheMae = fabrica(*this);
    // They are windows of their own: whoever closes the application's
    // windows one by one may delete them before this screen.
    if (F_ProgramacaoOrdemProducaoDetalhe)
        connect(&F_ProgramacaoOrdemProducaoDetalhe->formulario(), &QObject::destroyed, this,
                [this] { F_ProgramacaoOrdemProducaoDetalhe = nullptr; });
    if (F_ProgramacaoOrdemProducaoDetalheMae)
        connect(&F_ProgramacaoOrdemProducaoDetalheMae->formulario(), &QObject::destroyed, this,
                [this] { F_ProgramacaoOrdemProducaoDetalheMae = nullptr; });
}

// Deleting a form emits destroyed, and the connections made in criaDetalhes null the matching
// pointer. detalheVisivel and the click handlers then see no screen.
void TF_ProgramacaoOrdemProducao::liberaDetalhes()
{
    // They read this screen's datasets while they go, so they go first;
    // each deletion clears its pointer.
    if (F_ProgramacaoOrdemProducaoDetalhe)
        delete &F_ProgramacaoOrdemProducaoDetalhe->formulario();
    if (F_ProgramacaoOrdemProducaoDetalheMae)
        delete &F_ProgramacaoOrdemProducaoDetalheMae->formulario();
}

bool TF_ProgramacaoOrdemProducao::detalheVisivel() const
{
    return F_ProgramacaoOrdemProducaoDetalhe && F_ProgramacaoOrdemProducaoDetalhe->formulario().isVisible();
}

// Reopening MainTable rereads all three row sets. The planner is then refreshed from it, and on
// the industrialised tab the grid's groups are expanded again.
void TF_ProgramacaoOrdemProducao::recarregaMainTable()
{
    MainTable.close();
    MainTable.open();
    DBWeekSource1->refresh();
    if (PageControl1->currentWidget() == TabIndustrializados)
        cxGrid2DBBandedTableView1->expandAll();
}

void TF_ProgramacaoOrdemProducao::B_NovoClick()
{
    if (!F_ProgramacaoOrdemProducaoDetalhe)
        return;
    // NovoRegistro is not wrapped in comRecarga, so if it throws the list is not reloaded.
    F_ProgramacaoOrdemProducaoDetalhe->formulario().NovoRegistro(MainTable);
    recarregaMainTable();
}

void TF_ProgramacaoOrdemProducao::B_AlteraClick()
{
    if (!MainTable.active() || MainTable.isEmpty())
        return;
    // A mother row is changed through the mother screen on Q_TabelaMae, opened by its number; an
    // order is changed on MainTable itself.
    if (MainTable.fieldByName(QStringLiteral("TABELA_MAE")).asInteger() != 0) {
        if (!F_ProgramacaoOrdemProducaoDetalheMae)
            return;
        comRecarga(
            [this] {
                Q_TabelaMae.close();
                Q_TabelaMae.param(QStringLiteral("ID_TABELA_PCP_MAE")) =
                    MainTable.fieldByName(QStringLiteral("ID_TABELA_PCP")).value();
                Q_TabelaMae.open();
                // The mother screen receives the list's TIPO parameter before the record is opened
                // in it.
                F_ProgramacaoOrdemProducaoDetalheMae->defineTipo(MainTable.param(QStringLiteral("TIPO")).toString());
                F_ProgramacaoOrdemProducaoDetalheMae->formulario().AlteraRegistro(Q_TabelaMae);
            },
            [this] { recarregaMainTable(); });
        return;
    }
    if (!F_ProgramacaoOrdemProducaoDetalhe)
        return;
    comRecarga([this] { F_ProgramacaoOrdemProducaoDetalhe->formulario().AlteraRegistro(MainTable); },
               [this] { recarregaMainTable(); });
}

void TF_ProgramacaoOrdemProducao::btnOPMaeClick()
{
    if (!F_ProgramacaoOrdemProducaoDetalheMae)
        return;
    comRecarga(
        [this] {
            Q_TabelaMae.close();
            // A null key matches no mother, so the new record starts from an empty Q_TabelaMae.
            Q_TabelaMae.param(QStringLiteral("ID_TABELA_PCP_MAE")) = QVariant();
            Q_TabelaMae.open();
            F_ProgramacaoOrdemProducaoDetalheMae->defineTipo(MainTable.param(QStringLiteral("TIPO")).toString());
            F_ProgramacaoOrdemProducaoDetalheMae->formulario().NovoRegistro(Q_TabelaMae);
        },
        [this] { recarregaMainTable(); });
}

// The detail screen's line is locked while the list row is in Edit state and released in every
// other state.
void TF_ProgramacaoOrdemProducao::DS_MainTableStateChange()
{
    if (F_ProgramacaoOrdemProducaoDetalhe)
        F_ProgramacaoOrdemProducaoDetalhe->bloqueiaLinha(MainTable.state() == korva::db::DatasetState::Edit);
}
