// Mother orders, deleting from the list and the theoretical consumption.
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include "db/dberror.h"
#include "db/transaction.h"
#include "framework/C_DetailGrid5.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "scheduling/detalhe_programacao.h"
#include "scheduling/planner/dbweeksource.h"

#include <QDateEdit>
#include <QToolButton>

using korva::module::Dialogs;
using korva::module::MsgType;

// Fills a new mother record. Its number comes from the sequence first. Line, company, process type
// and line description are copied from the list's current row when there is one, and creation time
// and user come from the server.
void TF_ProgramacaoOrdemProducao::Q_TabelaMaeNewRecord()
{
    auto f = [this](const char* nome) { return Q_TabelaMae.fieldByName(QLatin1String(nome)); };
    f("ID_TABELA_PCP_MAE").setValue(
        korva::module::ProximoValorSequencia(connection(), QStringLiteral("korva_pcp.sq_tabela_pcp_mae")));
    // On an inactive or empty list these fields stay as the new record left them.
    if (MainTable.active() && !MainTable.isEmpty()) {
        for (const char* c : {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "TIPO_PROCESSO"})
            f(c).setValue(MainTable.fieldByName(QLatin1String(c)).value());
        f("DESCRICAO_LINHA").setValue(MainTable.fieldByName(QStringLiteral("DESCRICAO_LINHA")).value());
    }
    f("DATA_CRIACAO").setValue(korva::module::DataHoraServidor(connection()));
    f("USUARIO_CRIACAO").setValue(korva::module::RetornaUsuario(connection()));
    // The production-steps flag is copied only when Q_Empresa has a current row.
    if (Q_Empresa.active() && !Q_Empresa.isEmpty())
        f("POSSUI_ETAPAS_PRODUCAO").setValue(Q_Empresa.fieldByName(QStringLiteral("POSSUI_ETAPAS_PRODUCAO")).value());
}

void TF_ProgramacaoOrdemProducao::Q_TabelaMaeBeforeDelete()
{
    // Members survive their mother order: they only lose the link.
    korva::db::Dataset q(&connection(), QStringLiteral("Q_LiberaMembros"));
    q.setSql(QStringLiteral("update korva_pcp.tabela_pcp set id_tabela_pcp_mae = null"
                            " where id_tabela_pcp_mae = :ID_TABELA_PCP_MAE"));
    // The key comes from the list's current row, where a mother row holds the mother's number as
    // ID_TABELA_PCP; B_ExcluiClick opens Q_TabelaMae with that same value before deleting.
    q.param(QStringLiteral("ID_TABELA_PCP_MAE")) = MainTable.fieldByName(QStringLiteral("ID_TABELA_PCP")).value();
    q.execSql();
}

// A mother row is deleted through Q_TabelaMae after its own confirmation. An order goes through
// the detail screen when there is one, otherwise through a plain confirmation and removal from the
// list.
void TF_ProgramacaoOrdemProducao::B_ExcluiClick()
{
    if (!MainTable.active() || MainTable.isEmpty())
        return;
    MainTable.checkBrowseMode();
    const QVariant chave = MainTable.fieldByName(QStringLiteral("ID_TABELA_PCP")).value();
    // TABELA_MAE is 1 only on rows from the mother set of the list query.
    if (MainTable.fieldByName(QStringLiteral("TABELA_MAE")).asInteger() != 0) {
        const QString numero = MainTable.fieldByName(QStringLiteral("ID_TABELA_PCP")).asString();
        if (Dialogs::current().messageDlg(QStringLiteral("Deseja excluir a OP Mãe ") + numero + QStringLiteral("?"),
                                          MsgType::Confirmation, korva::module::Yes | korva::module::No)
            != korva::module::Yes)
            return;
        // Reopening on the key reads the mother as it is stored now, so a mother deleted since the
        // list was read leaves the dataset empty.
        Q_TabelaMae.close();
        Q_TabelaMae.param(QStringLiteral("ID_TABELA_PCP_MAE")) = chave;
        Q_TabelaMae.open();
        // Releasing the members and deleting the mother are one unit.
        try {
            if (Q_TabelaMae.isEmpty())
                throw korva::db::StaleRecord(); // another planner deleted it meanwhile
            korva::db::deleteRecord(Q_TabelaMae);
        } catch (...) {
            // The list is reloaded on failure as well as on success, and the error still reaches
            // the caller.
            B_LocalizaClick();
            throw;
        }
        B_LocalizaClick();
        // This path returns before the planner refresh at the end of the method.
        return;
    }
    // Only StaleRecord reloads the list here; any other error from the detail screen propagates
    // with the list as it was.
    if (F_ProgramacaoOrdemProducaoDetalhe) {
        try {
            F_ProgramacaoOrdemProducaoDetalhe->formulario().ExcluiRegistro(MainTable);
        } catch (const korva::db::StaleRecord&) {
            // The list shows the order as another planner left it, or not at all.
            B_LocalizaClick();
            throw;
        }
    } else {
        if (Dialogs::current().messageDlg(QStringLiteral("Deseja excluir registro?"), MsgType::Confirmation,
                                          korva::module::Yes | korva::module::No)
            != korva::module::Yes)
            return;
        MainTable.remove();
        postaEGrava(MainTable);
    }
    DBWeekSource1->refresh();
}

void TF_ProgramacaoOrdemProducao::SpeedButton1Click()
{
    // Does nothing while the button is disabled.
    if (!SpeedButton1->isEnabled())
        return;
    if (Dialogs::current().messageDlg(QStringLiteral("Deseja gerar o Consumo Teórico?"), MsgType::Confirmation,
                                      korva::module::Yes | korva::module::No)
        != korva::module::Yes)
        return;
    // The package procedure generates the theoretical consumption for the selected company from
    // the chosen day at midnight. The success message appears only if execSql returns without
    // throwing, and the list is reloaded afterwards.
    korva::db::Dataset q(&connection(), QStringLiteral("Q_ConsumoTeorico"));
    q.setSql(QStringLiteral("call pkg_ficha_tecnica.consumo_teorico(cast(:P_CODIGO_EMPRESA as numeric),"
                            " cast(:P_DATA_BASE as timestamp))"));
    q.param(QStringLiteral("P_CODIGO_EMPRESA")) = empresaSelecionada();
    q.param(QStringLiteral("P_DATA_BASE")) = QDateTime(cxDatePeriodo->date(), QTime(0, 0));
    q.execSql();
    Dialogs::current().messageDlg(QStringLiteral("Consumo Teórico gerado com sucesso!"), MsgType::Information,
                                  korva::module::Ok);
    B_LocalizaClick();
}
