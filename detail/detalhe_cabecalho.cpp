// The order's header: line, family, operation, programming date, product
// reception and the lot-on-label flag, with their searches.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "detail/detalhe_regras.h"
#include "detail/detalhe_sql.h"
#include "framework/dbcontrols.h"
#include "lookups/pesquisa_campo.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"
#include "scheduling/ordem_producao.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::module::BoxIcon;
using korva::module::Dialogs;
using korva::module::MsgType;
namespace regras = korva::detail;
namespace sql = korva::detail::sql;

namespace {

// The warning texts are UTF-8 literals. aviso and the messageDlg calls convert them with fromUtf8
// so their accented letters display correctly.
const char* const linhaDesativada = "Linha desativada!";
const char* const linhaNaoCadastrada = "Linha não Cadastrada no  Sistema!";
const char* const familiaNaoCadastrada = "Atenção! Família de rendimento não cadastrada no Sistema, ou não pertence ao "
                                         "tipo de processo da linha de produção!";
const char* const familiaInativa = "Atenção! Família Rendimento Inativa no sistema!";
const char* const familiaComItens =
    "Operação não valida ! Exclua os dados dos Itens a produzir para localizar uma Famíla";
const char* const recepcaoNaoCadastrada =
    "Ordem de Recebimento não cadastrada ou não pertence a Empresa da Ordem de Produção!";

// Shows a warning box titled "Atenção" with only an Ok button.
void aviso(const char* texto)
{
    Dialogs::current().messageBox(QString::fromUtf8(texto), QStringLiteral("Atenção"), BoxIcon::Warning,
                                  korva::module::Ok);
}

} // namespace

// --- line

void TF_ProgramacaoOrdemProducaoDetalhe::DBEdit6Exit()
{
    // vid_linha_producao holds the line to compare against, and 0 means none is remembered, so the
    // first exit takes the current line. A changed line resets it to 0 below, which makes the next
    // exit start over from the new line.
    if (vid_linha_producao == 0)
        vid_linha_producao = idLinha();
    if (!cabecalhoEditando())
        return;
    // A header with no line skips the checks and copies, but the input tabs are still re-evaluated
    // at the end.
    if (!cab("ID_LINHA_PRODUCAO").isNull()) {
        Dataset q(&connection(), QStringLiteral("Q_LinhaProducao"));
        q.setSql(sql::linhaDoUsuario());
        q.param(QStringLiteral("id_linha_producao")) = cab("ID_LINHA_PRODUCAO").value();
        q.open();
        const auto linha = [&q](const char* campo) { return q.fieldByName(QLatin1String(campo)); };
        // A line with no row and an inactive line are handled the same way: both clear the line
        // fields and return focus to the editor. Only the message differs.
        if (q.isEmpty() || linha("ATIVA").asInteger() != 1) {
            aviso(q.isEmpty() ? linhaNaoCadastrada : linhaDesativada);
            cab("ID_LINHA_PRODUCAO").clear();
            cab("DESCRICAO_LINHA").clear();
            DBEdit6->setFocus();
            korva::module::abortSilently();
        }
        // Each pair copies a line column into a header field. Most names match, but the line's
        // DESCRICAO fills DESCRICAO_LINHA and its CODIGO_EMPRESA fills CODIGO_EMPRESA_LINHA.
        const struct {
            const char *cabecalho, *linha;
        } copias[] = {{"DESCRICAO_LINHA", "DESCRICAO"},
                      {"TIPO_PROCESSO", "TIPO_PROCESSO"},
                      {"CODIGO_EMPRESA_LINHA", "CODIGO_EMPRESA"},
                      {"PESAGEM", "PESAGEM"},
                      {"CODIGO_ALMOXARIFADO_INSUMO", "CODIGO_ALMOXARIFADO_INSUMO"},
                      {"CODIGO_OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO"},
                      {"FORMA_ENTRADA_PADRAO", "FORMA_ENTRADA_PADRAO"},
                      {"DATA_PRODUCAO_IGUAL_PROGRAM", "DATA_PRODUCAO_IGUAL_PROGRAM"},
                      {"VALIDA_DATA_ENCERRAMENTO_OP", "VALIDA_DATA_ENCERRAMENTO_OP"},
                      {"PRODUCAO_CONJUNTA", "PRODUCAO_CONJUNTA"},
                      {"OBRIGA_ORDEM_RECEBIMENTO_OP", "OBRIGA_ORDEM_RECEBIMENTO_OP"}};
        // An order being shown takes its line's data for showing only: what
        // it holds is written when the planner changes it, not by looking.
        const bool mostrando = exibindo_ && cabecalho().state() == DatasetState::Edit;
        // One rule covers every copied field and ORIGEM: setDerived while an edited order is only
        // being shown, setValue otherwise.
        const auto poe = [mostrando](korva::db::Field campo, const QVariant& valor) {
            mostrando ? campo.setDerived(valor) : campo.setValue(valor);
        };
        for (const auto& c : copias)
            poe(cab(c.cabecalho), linha(c.linha).value());
        vFormaEntradaPadrao = linha("FORMA_ENTRADA_PADRAO").value();
        // ORIGEM is worked out from the line's process type through regras, not copied.
        poe(cab("ORIGEM"), regras::origemDaLinha(linha("TIPO_PROCESSO").asString()));
        // The tab rules run after the copies because they read TIPO_PROCESSO, PESAGEM and
        // DATA_PROGRAMACAO from the header. The scale rule runs second because it can hide raw
        // material.
        HabilitaTabMateriaPrima();
        HabilitaTabEscala();
        if (idLinha() != vid_linha_producao) {
            cab("PRIORIDADE").setValue(korva::scheduling::proximaPrioridade(connection(), idLinha()));
            vid_linha_producao = 0;
        }
    }
    HabilitaTabInsumos();
}

void TF_ProgramacaoOrdemProducaoDetalhe::b_linhaClick()
{
    korva::lookups::OpcoesPesquisa opcoes;
    // The configuration flag is passed to the search as a double parameter, beside the company
    // chosen on the programming screen.
    opcoes.params[QStringLiteral("PCP_CENTRALIZADO")] = double(configuracao("PCP_CENTRALIZADO"));
    opcoes.params[QStringLiteral("CODIGO_EMPRESA")] = programacao_.empresaSelecionada();
    // The line before the search is captured so the callback can restore it into
    // vid_linha_producao. DBEdit6Exit then compares the chosen line with it, even if vid had been
    // reset to 0.
    const double anterior = idLinha();
    korva::lookups::pesquisaCampo(cabecalho(), QStringLiteral("ID_LINHA_PRODUCAO"), sql::pesquisaLinha(), opcoes,
                                  [this, anterior] {
                                      vid_linha_producao = anterior;
                                      DBEdit6Exit();
                                  });
}

// --- family

void TF_ProgramacaoOrdemProducaoDetalhe::DBEdit1Exit()
{
    if (!cabecalhoEditando())
        return;
    Dataset q(&connection(), QStringLiteral("Q_Familia"));
    q.setSql(sql::familia());
    // The family is looked up by code within the header's process type, so a family of another
    // process type counts as not registered.
    q.param(QStringLiteral("codigo_familia")) = cab("CODIGO_FAMILIA").asString();
    q.param(QStringLiteral("tipo_processo")) = cab("TIPO_PROCESSO").asString();
    q.open();
    if (q.isEmpty()) {
        Dialogs::current().messageDlg(QString::fromUtf8(familiaNaoCadastrada), MsgType::Warning, korva::module::Ok);
        // A family that is not found clears every family field, including its id. An inactive
        // family clears only the code and description and refocuses the editor.
        for (const char* c : {"DESCRICAO_FAMILIA", "PESO_MEDIO", "RENDIMENTO_TOTAL", "ID_FAMILIA", "CODIGO_FAMILIA"})
            cab(c).clear();
        korva::module::abortSilently();
    }
    if (q.fieldByName(QStringLiteral("ATIVO")).asInteger() == 0) {
        Dialogs::current().messageDlg(QString::fromUtf8(familiaInativa), MsgType::Warning, korva::module::Ok);
        cab("CODIGO_FAMILIA").clear();
        cab("DESCRICAO_FAMILIA").clear();
        DBEdit1->setFocus();
        korva::module::abortSilently();
    }
    // The description comes from the family's DESCRICAO column. The other three fields are copied
    // from columns of the same name.
    cab("DESCRICAO_FAMILIA").setValue(q.fieldByName(QStringLiteral("DESCRICAO")).value());
    for (const char* c : {"PESO_MEDIO", "RENDIMENTO_TOTAL", "ID_FAMILIA"})
        cab(c).setValue(q.fieldByName(QLatin1String(c)).value());
    AtualizaTotalPeso();
}

void TF_ProgramacaoOrdemProducaoDetalhe::AtualizaTotalPeso()
{
    // RENDIMENTO_TOTAL is a percentage of the total weight. For example, QUANTIDADE 100 with
    // PESO_MEDIO 2.5 gives PESO_TOTAL 250, and a RENDIMENTO_TOTAL of 80 then gives PESO_LIQUIDO
    // 200.
    const double total = cab("QUANTIDADE").asFloat() * cab("PESO_MEDIO").asFloat();
    cab("PESO_TOTAL").setValue(total);
    cab("PESO_LIQUIDO").setValue(cab("RENDIMENTO_TOTAL").asFloat() / 100 * total);
}

void TF_ProgramacaoOrdemProducaoDetalhe::b_familiaClick()
{
    // The items were planned for the family they have.
    if (Q_ItemTabelaPCP.active() && !Q_ItemTabelaPCP.isEmpty() && !cab("CODIGO_FAMILIA").isNull()) {
        Dialogs::current().messageBox(QString::fromUtf8(familiaComItens), QStringLiteral(".:: Advertência ::."),
                                      BoxIcon::Error, korva::module::Ok);
        korva::module::abortSilently();
    }
    korva::lookups::OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("tipo_processo")] = cab("TIPO_PROCESSO").asString();
    // The search is limited to the header's process type, the same filter DBEdit1Exit checks
    // against.
    korva::lookups::pesquisaCampo(*DBEdit1, sql::pesquisaFamilia(), opcoes);
}

// --- operation

void TF_ProgramacaoOrdemProducaoDetalhe::ExibeOperacao()
{
    auto& linha = programacao_.Q_Empresa;
    // The offered operations come from the selected company's flags. A closed or empty company
    // query counts as all flags 0.
    const auto flag = [&linha](const char* campo) {
        return linha.active() && !linha.isEmpty() ? linha.fieldByName(QLatin1String(campo)).asInteger() : 0;
    };
    const std::vector<regras::Operacao> operacoes = regras::operacoesDaLinha(
        flag("OPERACAO_PRODUCAO"), flag("OPERACAO_REPROCESSO"), flag("OPERACAO_RECLASSIFICACAO"));
    QStringList textos;
    QVariantList valores;
    for (const auto& o : operacoes) {
        textos << o.texto;
        valores << o.valor;
    }
    cxDBRadioGroup1->setItems(textos, valores);
    // A new record takes the first offered operation as its value. An existing order keeps its own
    // value, and the first item is selected only when the group shows no selection.
    if (cabecalho().state() == DatasetState::Insert && !operacoes.empty()) {
        cab("OPERACAO").setValue(operacoes.front().valor);
        cxDBRadioGroup1->setItemIndex(0);
        return;
    }
    if (cxDBRadioGroup1->itemIndex() < 0 && !operacoes.empty())
        cxDBRadioGroup1->setItemIndex(0);
}

void TF_ProgramacaoOrdemProducaoDetalhe::cxDBRadioGroup1Exit()
{
    // Both captions are reset before the rules run. They are renamed to Origem and Destino below
    // only for operations other than P and R.
    PageControl1->setTabText(PageControl1->indexOf(TabMateriaPrima), QStringLiteral("&Matéria-Prima"));
    PageControl1->setTabText(PageControl1->indexOf(TabItensProduzir), QStringLiteral("I&tens a Produzir"));
    HabilitaTabMateriaPrima();
    HabilitaTabEscala();
    HabilitaTabInsumos();
    const QString operacao = cab("OPERACAO").asString();
    const QString situacao = cab("SITUACAO").asString();
    const bool semFechamento = cab("DATA_ENCERRAMENTO").isNull() && cab("DATA_FECHAMENTO").isNull();
    const bool workflow = configuracao("UTILIZA_WF_PRODUCAO") == 1;
    const bool reprocesso = operacao == QLatin1String("R");
    DBMemo1->setVisible(reprocesso);
    lblJustificativa->setVisible(reprocesso);
    const bool aguardando = operacao == QLatin1String("P") && situacao == QLatin1String("W");
    // Showing an order applies the rules of its operation without writing
    // a situation the planner did not choose.
    const bool mostrando = exibindo_ && cabecalho().state() == DatasetState::Edit;
    // The situation is recomputed only while the order has neither closing date, is not P waiting
    // in W, and is not merely being shown. An empty result or the same situation leaves the field
    // alone.
    if (semFechamento && !aguardando && !mostrando) {
        const auto nova = regras::situacaoPelaOperacao(operacao, situacao, workflow,
                                                       cabecalho().state() == DatasetState::Insert);
        if (nova && *nova != situacao)
            cab("SITUACAO").setValue(*nova);
    }
    if (reprocesso) {
        // Under the production workflow an order already running keeps the
        // justification it was approved with.
        const bool livre =
            regras::regraReprocesso(operacao, cab("SITUACAO").asString(), workflow).justificativaHabilitada;
        DBMemo1->setEnabled(livre);
        QPalette p = DBMemo1->palette();
        p.setColor(QPalette::Base, livre ? QColor(Qt::white) : p.color(QPalette::Window));
        DBMemo1->setPalette(p);
    }
    if (semFechamento && aguardando) {
        OrdenaAbas();
        return;
    }
    if (operacao != QLatin1String("P") && !reprocesso) {
        PageControl1->setTabText(PageControl1->indexOf(TabMateriaPrima), QStringLiteral("Origem"));
        PageControl1->setTabText(PageControl1->indexOf(TabItensProduzir), QStringLiteral("Destino"));
    }
    OrdenaAbas();
}

// --- programming date

void TF_ProgramacaoOrdemProducaoDetalhe::edtDataProgramacaoExit()
{
    // Under stock version 1 a date change reruns both rules. Otherwise only the scale rule runs,
    // and it is skipped for lines of process type "T"; a line with no row counts as not "T".
    if (v_versao_controle_estoque == 1) {
        HabilitaTabMateriaPrima();
        HabilitaTabEscala();
        return;
    }
    Dataset q(&connection(), QStringLiteral("Q_TipoProcesso"));
    q.setSql(sql::tipoProcessoLinha());
    q.param(QStringLiteral("id_linha_producao")) = idLinha();
    q.open();
    if (q.isEmpty() || q.field(0).asString() != QLatin1String("T"))
        HabilitaTabEscala();
}

// --- product reception

void TF_ProgramacaoOrdemProducaoDetalhe::DBEditRecepcaoProdiutoExit()
{
    // An empty reception id skips the lookup and leaves the supplier name unchanged.
    if (!cabecalhoEditando() || cab("ID_RECEPCAO_PRODUTO").isNull())
        return;
    Dataset q(&connection(), QStringLiteral("Q_Recepcao"));
    q.setSql(sql::fornecedorRecepcao());
    q.param(QStringLiteral("id_recepcao_produto")) = cab("ID_RECEPCAO_PRODUTO").value();
    // The reception must belong to the header's company. When none is found, the warning shows and
    // the supplier name is cleared, but the entered id stays.
    q.param(QStringLiteral("codigo_empresa")) = cab("CODIGO_EMPRESA").value();
    q.open();
    if (!q.isEmpty()) {
        cab("NOME_FORNECEDOR").setValue(q.field(0).value());
        return;
    }
    aviso(recepcaoNaoCadastrada);
    cab("NOME_FORNECEDOR").clear();
}

void TF_ProgramacaoOrdemProducaoDetalhe::b_pesquisarecepcaoClick()
{
    // The search is refused while the reception editor is disabled.
    if (!DBEditRecepcaoProdiuto->isEnabled())
        korva::module::abortSilently();
    korva::lookups::OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("codigo_empresa")] = cab("CODIGO_EMPRESA").value();
    DBEditRecepcaoProdiuto->setFocus();
    korva::lookups::pesquisaCampo(*DBEditRecepcaoProdiuto, sql::pesquisaRecepcao(), opcoes);
}

// --- lot on label

void TF_ProgramacaoOrdemProducaoDetalhe::DBCheckBoxObrigatorioLoteAbateClick()
{
    if (!cabecalhoEditando())
        return;
    // The checkbox writes 1.0 or 0.0 with setValue, and only when the stored value differs. This
    // holds even for existing orders, where HabilitaLoteAbateEtiqueta would use setDerived.
    const double marcado = DBCheckBoxObrigatorioLoteAbate->isChecked() ? 1.0 : 0.0;
    if (cab("LOTE_ABATE_ETIQUETA").asFloat() != marcado)
        cab("LOTE_ABATE_ETIQUETA").setValue(marcado);
}
