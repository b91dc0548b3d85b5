// The planner's moves and selection, copying, and the final-closing caption.
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include "db/transaction.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "scheduling/planner/dbweeksource.h"
#include "scheduling/planner/weekplanner.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <optional>

using korva::module::Dialogs;
using korva::module::MsgType;

void TF_ProgramacaoOrdemProducao::DBPlanner2ItemMove(const QVariant& chave, const QDate& dia)
{
    if (!MainTable.active() || MainTable.isEmpty())
        return;
    // Picking the item made its row current; a mother order may share the
    // number of an order, so the key alone could find the wrong row.
    const bool atual = MainTable.fieldByName(QStringLiteral("ID_TABELA_PCP")).value() == chave;
    if (!atual && !MainTable.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), {chave, 0.0}))
        return;
    if (linhaMae()) {
        // Mother orders keep their day here; the item goes back.
        DBWeekSource1->refresh();
        return;
    }
    MainTable.edit();
    MainTable.fieldByName(QStringLiteral("DATA_PROGRAMACAO")).setValue(QDateTime(dia, QTime(0, 0)));
    MainTable.post();
}

void TF_ProgramacaoOrdemProducao::DBPlanner2ItemSelect()
{
    if (!vAbrindoQuery)
        setarCaptionBotaoFechar(b_fechar);
}

void TF_ProgramacaoOrdemProducao::setarCaptionBotaoFechar(QAbstractButton* botao)
{
    if (!botao || !MainTable.active() || MainTable.isEmpty())
        return;
    const QVariant chave = MainTable.fieldByName(QStringLiteral("ID_TABELA_PCP")).value();
    const bool parcial = Q_Empresa.active() && !Q_Empresa.isEmpty()
                         && Q_Empresa.fieldByName(QStringLiteral("PERMITE_FECHAR_OP_ELABORACAO")).asInteger() == 1;
    if (parcial) {
        Q_StatusEncerramentoParcial.close();
        Q_StatusEncerramentoParcial.param(QStringLiteral("ID_TABELA_PCP")) = chave;
        Q_StatusEncerramentoParcial.open();
        const bool fechado = !Q_StatusEncerramentoParcial.fieldByName(QStringLiteral("DATA_FECHAMENTO")).isNull();
        const QString tipo = Q_StatusEncerramentoParcial.fieldByName(QStringLiteral("TIPO_ENCERRAMENTO")).asString();
        if (Q_StatusEncerramentoParcial.isEmpty() || (tipo == QLatin1String("E") && !fechado))
            botao->setText(QStringLiteral("&Fechar Parcial"));
        else if (tipo == QLatin1String("E"))
            botao->setText(QStringLiteral("&Reabrir Parcial"));
        else if (tipo == QLatin1String("F") && !fechado)
            botao->setText(QStringLiteral("&Fechar"));
        else
            botao->setText(QStringLiteral("&Reabrir"));
        return;
    }
    // The list may be older than the order: the stored closing counts.
    korva::db::Dataset q(&connection(), QStringLiteral("Q_DataFechamento"));
    q.setSql(QStringLiteral("select /*PRG# 7173*/ data_fechamento from korva_pcp.tabela_pcp where id_tabela_pcp = :ID_TABELA_PCP"));
    q.param(QStringLiteral("ID_TABELA_PCP")) = chave;
    q.open();
    botao->setText(!q.isEmpty() && !q.field(0).isNull() ? QStringLiteral("&Reabrir") : QStringLiteral("&Fechar"));
}

double TF_ProgramacaoOrdemProducao::ordemDoPlanejador() const
{
    // The item's first line is "OP: <number>"; its digits are the order.
    const auto item = DBPlanner2->selectedItem();
    if (!item)
        return 0;
    static const QRegularExpression naoDigito(QStringLiteral("[^0-9]"));
    QString numero = item->text.section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\n'), 0, 0);
    numero.remove(naoDigito);
    return numero.toDouble();
}

void TF_ProgramacaoOrdemProducao::b_copiarClick()
{
    if (PageControl1->currentWidget() == TabProgramada && ordemDoPlanejador() == 0) {
        Dialogs::current().messageDlg(QStringLiteral("Atenção! \r\rSelecione uma OP Válida..."), MsgType::Error,
                                      korva::module::Ok);
        return;
    }
    if (!MainTable.active() || MainTable.isEmpty())
        return;
    if (PageControl1->currentWidget() == TabIndustrializados)
        gravaSelecionadasParaCopia();
    // The copy dialog takes over from here with the planner's order, the
    // current one, or the key-11 list; it comes with its own screen.
}

void TF_ProgramacaoOrdemProducao::gravaSelecionadasParaCopia()
{
    auto& c = connection();
    // The list is replaced as a whole: the copy never sees half of it.
    std::optional<korva::db::ScopedTransaction> unidade;
    if (!c.inTransaction())
        unidade.emplace(c);
    korva::module::LimpaClausulaIn(c, 11);
    // The list is walked on a copy of its keys: moving the current row would
    // post the grid's pending edit through the save checks.
    const int selecionado = MainTable.fieldIndex(QStringLiteral("SELECIONADO"));
    const int id = MainTable.fieldIndex(QStringLiteral("ID_TABELA_PCP"));
    const int mae = MainTable.fieldIndex(QStringLiteral("TABELA_MAE"));
    // A selected mother order is no order to copy.
    for (int linha = 0; linha < MainTable.recordCount(); ++linha)
        if (MainTable.value(linha, selecionado).toInt() == 1 && MainTable.value(linha, mae).toInt() == 0)
            korva::module::InsereClausulaIn(c, 11, MainTable.value(linha, id));
    if (unidade)
        unidade->commit();
}
