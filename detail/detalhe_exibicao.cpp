// Showing the order: what is opened, in which order, and what the order's
// situation lets the planner do; pausing and reactivating production.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "detail/detalhe_grades.h"
#include "detail/detalhe_regras.h"
#include "detail/detalhe_sql.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/forms_toolbar.h"
#include "module/controles.h"
#include "module/janelas.h"
#include "module/rotinas.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using korva::db::Dataset;
using korva::db::DatasetState;
namespace regras = korva::detail;
namespace sql = korva::detail::sql;

namespace {

// Sets only the Base role, which fills an edit box's text area; every other role of the widget's
// palette keeps its value.
void pinta(QWidget* w, const QColor& cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
}

// The widget's Button colour, passed to pinta to grey out a field that is read-only.
QColor corDeFundo(const QWidget* w)
{
    return w->palette().color(QPalette::Button);
}

} // namespace

// Later steps read what earlier ones set. leEstadoDaLinha sets v_versao_controle_estoque, which
// aplicaLayoutDaLinha and aplicaColunasDaMateriaPrima read. abreDatasetsDaOrdem opens
// Q_Parametros, which aplicaColunasDaMateriaPrima and aplicaParametrosDaEmpresa read.
// aplicaLegendas sets the closing caption that b_encerrarOpTendal copies. aplicaLayoutDaLinha
// decides whether PageControl1 is hidden.
void TF_ProgramacaoOrdemProducaoDetalhe::FormShow()
{
    TF_DetailGrid5::FormShow();
    // Each order opens on its own line: no line of an order shown before
    // counts as "the line before the user changed it".
    vid_linha_producao = idLinha();
    // exibindo_ stays true for the whole body. The destructor of fim clears it on every way out,
    // including an exception from any step below.
    exibindo_ = true;
    struct Fim {
        bool& exibindo;
        ~Fim() { exibindo = false; }
    } fim{exibindo_};
    Q_Linha.close();
    Q_Linha.param(QStringLiteral("ID_LINHA_PRODUCAO")) = idLinha();
    Q_Linha.open();
    ExibeOperacao();
    mostraAba(TabMateriaPrima, true);
    leEstadoDaLinha();
    // Only a header still being inserted records its current situation as the previous one.
    if (cabecalho().state() == DatasetState::Insert)
        situacao_anterior = cab("SITUACAO").asString();
    DBEdit6Exit();
    abreDatasetsDaOrdem();
    HabilitaTabMateriaPrima();
    HabilitaTabEscala();
    aplicaLegendas();
    programacao_.setarCaptionBotaoFechar(B_Fechar);
    HabilitaBotoes();
    aplicaDireitosDoCabecalho();
    VerificaSituacao();
    // Reset on every show, so nothing carries over from the order shown before.
    distribuiProducaoOrdemVenda = 0;
    VerificaReprocesso();
    // Hidden by default. aplicaLayoutDaLinha shows it again, in place of the raw-material tab,
    // when the line does processing.
    mostraAba(tb_BeneficiamentoEx, false);
    aplicaLayoutDaLinha();
    abreInsumosEFechamento();
    aplicaColunasDaMateriaPrima();
    // Copies the caption aplicaLegendas gave the main closing button. This second closing button
    // is visible only when aplicaLayoutDaLinha has hidden the page control.
    b_encerrarOpTendal->setText(b_EncerrarFechamento->text());
    b_encerrarOpTendal->setVisible(PageControl1->isHidden());
    OrdenaAbas();
    ExibeTurnoProducao();
    AjustaQntdTurnos();
    aplicaCorSituacao();
    cxDBRadioGroup1Exit();
    aplicaLiberacao();
    korva::module::OrganizaBarraFerramentas(ToolBar1);
    aplicaParametrosDaEmpresa();
    // Q_MixCorte and Q_Status are reopened last, each filtered by the current order.
    for (Dataset* d : {&Q_MixCorte, &Q_Status}) {
        d->close();
        d->param(QStringLiteral("id_tabela_pcp")) = idOrdem();
        d->open();
    }
}

// The reception panel, the closing filters and the traced inputs, as the
// company and the line work.
void TF_ProgramacaoOrdemProducaoDetalhe::aplicaParametrosDaEmpresa()
{
    // The reception panel shows only when Q_Parametros is open, has a row and its flag is exactly
    // 1. A closed or empty dataset hides it.
    PanelRecepcao->setVisible(Q_Parametros.active() && !Q_Parametros.isEmpty()
                              && Q_Parametros.fieldByName(QStringLiteral("CERTIFICADO_RECEPCAO_ETIQUETA")).asInteger() == 1);
    // One company flag, taken from the scheduling screen's Q_Empresa, shows or hides both the
    // partial-closing panel and the joint-production closing panel.
    const bool parcial = programacao_.Q_Empresa.active() && !programacao_.Q_Empresa.isEmpty()
                         && programacao_.Q_Empresa.fieldByName(QStringLiteral("PERMITE_FECHAR_OP_ELABORACAO")).asInteger() == 1;
    PanelSituacaoParcial->setVisible(parcial);
    PanelEncerramentoProdConjunta->setVisible(parcial);
    const bool brc = Q_ParametroMateriais.active() && !Q_ParametroMateriais.isEmpty()
                     && Q_ParametroMateriais.fieldByName(QStringLiteral("UTILIZA_NORMATIVA_BRC")).asInteger() == 1;
    // In each input grid, the traced-input column shows only when that grid's tab is visible and
    // the material parameters use the BRC standard.
    korva::detail::grades::mostraColuna(cxGridDBTableView1->datasetModel(), QStringLiteral("INSUMO_RASTREADO"),
                                        abaVisivel(tbInsumos) && brc);
    korva::detail::grades::mostraColuna(cxGridInsumosConjunto->datasetModel(), QStringLiteral("INSUMO_RASTREADO"),
                                        abaVisivel(tbOutrosInsumosConjunto) && brc);
}

void TF_ProgramacaoOrdemProducaoDetalhe::leEstadoDaLinha()
{
    // Also resets alterou_Item and sender_insert, so the order being shown starts with no pending
    // item change or insert origin.
    auto& c = connection();
    v_versao_controle_estoque = configuracao("VERSAO_CONTROLE_ESTOQUE");
    alterou_Item = false;
    vFormaEntradaPadrao = cab("FORMA_ENTRADA_PADRAO").value();
    // Export to the European Union, for the company of the line being planned.
    Dataset ue(&c, QStringLiteral("Q_HabilitadoUE"));
    ue.setSql(sql::habilitadoUe());
    ue.param(QStringLiteral("codigo_empresa")) = programacao_.empresaSelecionada();
    ue.open();
    // An empty result, or any first-column value other than 1, leaves habilitadoUE false.
    habilitadoUE = !ue.isEmpty() && ue.field(0).asInteger() == 1;
    sender_insert.clear();
}

void TF_ProgramacaoOrdemProducaoDetalhe::abreItensDaOrdem()
{
    auto& p = Q_ItemTabelaPCP.params();
    // Skips the reload when the items are already open for this order; the stored parameter is
    // compared as a double.
    if (Q_ItemTabelaPCP.active() && p.value(QStringLiteral("id_tabela_pcp")).toDouble() == idOrdem())
        return;
    Q_ItemTabelaPCP.close();
    p[QStringLiteral("id_tabela_pcp")] = idOrdem();
    p[QStringLiteral("id_linha_producao")] = idLinha();
    // The order type comes from the header dataset's TIPO parameter, not from one of its fields.
    p[QStringLiteral("tipo_ordem")] = cabecalho().param(QStringLiteral("TIPO"));
    Q_ItemTabelaPCP.open();
}

void TF_ProgramacaoOrdemProducaoDetalhe::abreDatasetsDaOrdem()
{
    // Q_Parametros and Q_ParametroMateriais use the company RetornaEmpresa returns for the
    // connection. Q_Retorno and Q_Remessa use the order's own CODIGO_EMPRESA.
    const double empresa = korva::module::RetornaEmpresa(connection());
    for (Dataset* d : {&Q_Parametros, &Q_ParametroMateriais}) {
        d->close();
        d->param(QStringLiteral("codigo_empresa")) = empresa;
        d->open();
    }
    abreMateriaPrima(false);
    // Closing first forces abreItensDaOrdem to reload, even when the items are open for this same
    // order.
    Q_ItemTabelaPCP.close();
    abreItensDaOrdem();
    for (Dataset* d : {&Q_Retorno, &Q_Remessa}) {
        d->close();
        d->param(QStringLiteral("id_tabela_pcp")) = idOrdem();
        d->param(QStringLiteral("codigo_empresa")) = cab("CODIGO_EMPRESA").value();
        d->open();
    }
    // Their items come with them.
    for (Dataset* d : {&Q_RemessaItens, &Q_RetornoItens}) {
        d->close();
        d->param(QStringLiteral("ID_TABELA_PCP")) = idOrdem();
        d->open();
    }
    // These lookup datasets are reopened through reabre without setting any parameters here.
    for (Dataset* d : {&Q_TipoRetorno, &Q_TipoCusto, &Q_TurnoProducao})
        reabre(*d);
}

void TF_ProgramacaoOrdemProducaoDetalhe::abreMateriaPrima(bool sobra)
{
    Q_MateriaPrima.close();
    Q_MateriaPrima.param(QStringLiteral("ID_TABELA_PCP")) = idOrdem();
    Q_MateriaPrima.param(QStringLiteral("ID_LINHA_PRODUCAO")) = idLinha();
    // The flag goes to the query as 1.0 or 0.0. The call from abreDatasetsDaOrdem passes false, so
    // it loads 0.
    Q_MateriaPrima.param(QStringLiteral("SOBRA")) = sobra ? 1.0 : 0.0;
    Q_MateriaPrima.open();
}

// An argument of 0 is the filter used when the order is shown. cmbSituacaoParcialCloseUp passes
// the chosen closing's id instead. Both grids are expanded after every reload.
void TF_ProgramacaoOrdemProducaoDetalhe::abreInsumos(double encerramento)
{
    Q_Insumos.close();
    Q_Insumos.param(QStringLiteral("ID_TABELA_PCP")) = idOrdem();
    Q_Insumos.param(QStringLiteral("ID_TABELA_PCP_ENCERRAMENTO")) = encerramento;
    Q_Insumos.open();
    cxGridDBTableView1->expandAll();
    cxGridInsumosConjunto->expandAll();
}

void TF_ProgramacaoOrdemProducaoDetalhe::aplicaLegendas()
{
    // legendasSituacao may leave either caption unset. An unset caption leaves its button's
    // current text in place.
    const regras::Legendas l = regras::legendasSituacao(cab("SITUACAO").asString());
    if (l.pausar)
        B_Pausar->setText(*l.pausar);
    if (l.encerrar)
        b_EncerrarFechamento->setText(*l.encerrar);
}

void TF_ProgramacaoOrdemProducaoDetalhe::aplicaDireitosDoCabecalho()
{
    const QColor branco(Qt::white);
    // A header in Edit state locks the situation choice and the programming date. In any other
    // state, all four header controls are enabled and the three edits are painted white.
    if (cabecalho().state() == DatasetState::Edit) {
        // The family of an existing order is chosen once.
        const bool semFamilia = cab("CODIGO_FAMILIA").asString().isEmpty();
        DBEdit1->setEnabled(semFamilia);
        b_familia->setEnabled(semFamilia);
        pinta(DBEdit1, semFamilia ? branco : corDeFundo(DBEdit1));
        cxDBRadioGroup1->setEnabled(false);
        edtDataProgramacao->setEnabled(false);
        // The line edit is only greyed here. aplicaLayoutDaLinha disables it later in FormShow.
        pinta(DBEdit6, corDeFundo(DBEdit6));
        return;
    }
    for (QWidget* w : {static_cast<QWidget*>(cxDBRadioGroup1), static_cast<QWidget*>(DBEdit1),
                       static_cast<QWidget*>(b_familia), static_cast<QWidget*>(edtDataProgramacao)})
        w->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit6),
                       static_cast<QWidget*>(edtDataProgramacao)})
        pinta(w, branco);
}

void TF_ProgramacaoOrdemProducaoDetalhe::aplicaLayoutDaLinha()
{
    Dataset q(&connection(), QStringLiteral("Q_TipoProcesso"));
    q.setSql(sql::tipoProcessoLinha());
    q.param(QStringLiteral("id_linha_producao")) = idLinha();
    q.open();
    // A line with no process type gives layoutDaLinha an empty string.
    const QString tipo = q.isEmpty() ? QString() : q.field(0).asString();
    const regras::LayoutLinha l = regras::layoutDaLinha(tipo, int(v_versao_controle_estoque));
    PageControl1->setVisible(l.pageControl);
    mostraAba(tbFechamento, true);
    DBEdit5->setVisible(l.prioridade);
    lblPrioridade->setVisible(l.prioridade);
    posicionaFamiliaELinha(l.prioridade);
    PanelCabecalho->setMaximumHeight(l.alturaCabecalho);
    // With the page control hidden, the form's height shrinks by the page control's height. The
    // size goes through cabeNaTela before resize.
    const int altura = l.pageControl ? l.alturaFormulario : l.alturaFormulario - PageControl1->height();
    resize(korva::module::cabeNaTela(this, QSize(width(), altura)));
    // For a processing line, the processing tab takes the raw-material tab's place, is shown and
    // made current, and the situation choice is locked.
    if (l.beneficiamento) {
        cxDBRadioGroup1->setEnabled(false);
        // The index is read before the raw-material tab is hidden.
        const int lugar = PageControl1->indexOf(TabMateriaPrima);
        mostraAba(TabMateriaPrima, false);
        mostraAba(tb_BeneficiamentoEx, true);
        posicionaAba(tb_BeneficiamentoEx, lugar);
        ativaAba(tb_BeneficiamentoEx);
    }
    // The line of an order being shown is not changed here.
    DBEdit6->setEnabled(false);
    b_linha->setEnabled(false);
}

void TF_ProgramacaoOrdemProducaoDetalhe::abreInsumosEFechamento()
{
    // Reopening the species runs its afterOpen handler from ligaInsumos, which reloads the ESPECIE
    // choices in both input grids.
    reabre(Q_EspecieEmbalagem);
    HabilitaTabInsumos();
    // The closings list opens only while the partial-closing panel is visible. It is then
    // positioned on the entry whose id is 0.
    if (!PanelSituacaoParcial->isHidden()) {
        Q_TabelaPcpEncerramento.close();
        Q_TabelaPcpEncerramento.param(QStringLiteral("ID_TABELA_PCP")) = idOrdem();
        Q_TabelaPcpEncerramento.open();
        Q_TabelaPcpEncerramento.locate(QStringLiteral("ID_TABELA_PCP_ENCERRAMENTO"), {0.0});
    }
    abreInsumos(0);
    HabilitaLoteAbateEtiqueta();
    if (abaVisivel(tbFechamento))
        CarregaAbaFechamento();
}

void TF_ProgramacaoOrdemProducaoDetalhe::aplicaColunasDaMateriaPrima()
{
    // Acts only while the raw-material tab is current.
    if (PageControl1->currentWidget() != TabMateriaPrima)
        return;
    bool produto = true;
    // Under stock-control version 1, the product columns follow the EXIGE_PRODUTO_MATERIA_PRIMA_OP
    // flag. Under any other version they always show.
    if (v_versao_controle_estoque == 1)
        produto = Q_Parametros.active() && !Q_Parametros.isEmpty()
                  && Q_Parametros.fieldByName(QStringLiteral("EXIGE_PRODUTO_MATERIA_PRIMA_OP")).asInteger() == 1;
    for (const char* campo : {"CODIGO_PRODUTO", "DESCRICAO_PRODUTO"})
        korva::detail::grades::mostraColuna(cxGridMateriaPrima->datasetModel(), QLatin1String(campo), produto);
}

void TF_ProgramacaoOrdemProducaoDetalhe::aplicaCorSituacao()
{
    Dataset& c = cabecalho();
    const auto campo = c.active() ? c.findField(QStringLiteral("SITUACAO_TABELA_PCP")) : std::nullopt;
    // The text is empty when the header is closed, lacks the SITUACAO_TABELA_PCP field, or has no
    // current row.
    const QString texto = campo && c.currentRow() >= 0 ? campo->asString() : QString();
    lblCor->setText(texto);
    QPalette p = lblCor->palette();
    // A text corSituacao does not know resets the label to a default palette.
    if (const auto cores = regras::corSituacao(texto)) {
        p.setColor(QPalette::Window, cores->fundo);
        p.setColor(QPalette::WindowText, cores->texto);
    } else {
        p = QPalette();
    }
    lblCor->setPalette(p);
}

void TF_ProgramacaoOrdemProducaoDetalhe::aplicaLiberacao()
{
    // The release button's caption and tooltip both follow the header's LIBERADO value.
    const auto [legenda, dica] = regras::legendaLiberacao(cab("LIBERADO").asInteger());
    B_LiberarProgramacao->setText(legenda);
    B_LiberarProgramacao->setToolTip(dica);
}

// --- what the order allows

void TF_ProgramacaoOrdemProducaoDetalhe::HabilitaBotoes()
{
    // VerificaSituacao, called later in FormShow, disables both buttons again when the order is
    // not editable.
    const regras::BotoesSituacao b =
        regras::botoesSituacao(cabecalho().state() == DatasetState::Edit, cab("SITUACAO").asString());
    B_Pausar->setEnabled(b.pausar);
    b_EncerrarFechamento->setEnabled(b.encerrar);
}

void TF_ProgramacaoOrdemProducaoDetalhe::habilitaEdicao(bool e)
{
    PanelCabecalho->setEnabled(e);
    // Toggles each listed command, including the shift check boxes.
    for (QWidget* w : std::initializer_list<QWidget*>{
             B_Novo, B_Grava, b_addItem, btnAlterarTara, b_excluiItem, b_imprime_etiqueta, b_addMateria,
             b_modificaMateria, b_excluiMateria, b_AtualizaInsumos, b_adicionarInsumo, b_excluirInsumo,
             b_AtualizaInsumosConjunto, b_adicionarInsumoConjunto, b_excluirInsumoConjunto, B_AtualizaMateriaPrima,
             btnAdicionaMateriaPrimaManual, btnExcluiMateriaPrimaManual, SpeedButton1, SpeedButton3, SpeedButton5,
             SpeedButton7, chkTurno1, chkTurno2, chkTurno3, chkTurno4, btnAdicionaSobra, btnAlteraSobra,
             btnExcluiSobra})
        w->setEnabled(e);
    // The grids stay enabled and become read-only instead.
    for (auto* grade : {cxGrid1DBBandedTableView1, cxGridFechamentoAutomatico, cxGridDBTableView1, cxGridInsumosConjunto})
        grade->setReadOnly(!e);
    // Only direct children of the cut-mix tab are toggled; nested widgets follow their parent.
    for (QWidget* w : TabMixCorte->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->setEnabled(e);
}

void TF_ProgramacaoOrdemProducaoDetalhe::VerificaSituacao()
{
    const QString situacao = cab("SITUACAO").asString();
    // One rule decides editability from the situation and LIBERADO. A non-editable order also
    // loses pause and close.
    const bool editavel = regras::ordemEditavel(situacao, cab("LIBERADO").asInteger());
    habilitaEdicao(editavel);
    if (editavel) {
        OrdenaAbas();
    } else {
        B_Pausar->setEnabled(false);
        b_EncerrarFechamento->setEnabled(false);
    }
    // The manual-closing grid follows its own rule, which depends on the situation alone.
    cxTableViewFechamentoManual->setReadOnly(!regras::fechamentoManualEditavel(situacao));
}

void TF_ProgramacaoOrdemProducaoDetalhe::botoesItensMateria(bool habilitados)
{
    for (QToolButton* b : {b_addItem, btnAlterarTara, b_excluiItem, b_addMateria, b_excluiMateria})
        b->setEnabled(habilitados);
}

void TF_ProgramacaoOrdemProducaoDetalhe::botoesMateria(bool habilitados)
{
    for (QToolButton* b : {b_addMateria, b_modificaMateria, b_excluiMateria})
        b->setEnabled(habilitados);
}

void TF_ProgramacaoOrdemProducaoDetalhe::VerificaReprocesso()
{
    const QString situacao = cab("SITUACAO").asString();
    // The reprocess rule depends on the operation, the situation and whether the production
    // workflow setting is 1.
    const regras::Reprocesso r =
        regras::regraReprocesso(cab("OPERACAO").asString(), situacao, configuracao("UTILIZA_WF_PRODUCAO") == 1);
    DBMemo1->setVisible(r.justificativaVisivel);
    lblJustificativa->setVisible(r.justificativaVisivel);
    if (r.justificativaVisivel) {
        DBMemo1->setEnabled(r.justificativaHabilitada);
        // A visible but disabled justification is painted in the memo's Window colour.
        pinta(DBMemo1, r.justificativaHabilitada ? QColor(Qt::white) : DBMemo1->palette().color(QPalette::Window));
    }
    // An order that cannot be edited does not get its commands back here.
    if (r.botoesItensMateria)
        botoesItensMateria(*r.botoesItensMateria && regras::ordemEditavel(situacao, cab("LIBERADO").asInteger()));
    // Runs after the item buttons are set, so a completed material disables b_addMateria and
    // b_excluiMateria even when they were just enabled.
    if (r.materiaConcluida)
        botoesMateria(false);
}

// --- pausing

void TF_ProgramacaoOrdemProducaoDetalhe::B_PausarClick()
{
    if (!korva::framework::visivel(B_Pausar))
        return;
    // Pending header edits are saved first, before the situation is changed.
    if (cabecalhoEditando())
        Grava();
    // The caption picks the direction: exactly "&Pausar" pauses. Any other caption reactivates,
    // which first reactivates the order's items.
    const bool pausando = B_Pausar->text() == QLatin1String("&Pausar");
    auto& c = connection();
    // The items and the header change together or not at all: the save
    // sequence joins the transaction opened here and commits it.
    const bool propria = !c.inTransaction();
    // A transaction is started, and rolled back on failure, only when none was already open on the
    // connection.
    if (propria)
        c.startTransaction();
    // The situation is kept so the header can be restored if a step throws.
    const QVariant situacao = cab("SITUACAO").value();
    try {
        if (!pausando) {
            Dataset q(&c, QStringLiteral("Q_ReativaItens"));
            q.setSql(sql::reativaItens());
            q.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
            q.execSql();
        }
        cabecalho().edit();
        cab("SITUACAO").setValue(pausando ? QStringLiteral("P") : QStringLiteral("A"));
        Grava();
    } catch (...) {
        if (propria && c.inTransaction())
            c.rollback();
        // The screen shows the order as the database still holds it.
        if (cabecalhoEditando())
            cab("SITUACAO").setValue(situacao);
        throw;
    }
    // Runs only after success. The items reload, the caption flips, the close button is enabled
    // only when reactivating, and the header goes back into edit before the rules are applied
    // again.
    reabre(Q_ItemTabelaPCP);
    B_Pausar->setText(pausando ? QStringLiteral("&Reativar Produção") : QStringLiteral("&Pausar"));
    b_EncerrarFechamento->setEnabled(!pausando);
    cabecalho().edit();
    VerificaSituacao();
    VerificaReprocesso();
}
