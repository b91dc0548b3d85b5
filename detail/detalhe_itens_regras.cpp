// Whether an item may be saved: the rules run, in order, when the items
// dataset posts (the item editor's save, a shift cell of the grid). Each
// refusal shows its own message and ends the post silently; the save's
// transaction then rolls back, so a refused item leaves nothing written.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "core/rounding.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "detail/detalhe_regras_comum.h"
#include "detail/detalhe_sql.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheItem.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include <QDate>

#include <stdexcept>

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::module::Dialogs;
using korva::module::MsgType;
namespace sql = korva::detail::sql;
using namespace korva::detail::regras;

namespace {

// Caption for the message boxes shown by the registration-rule refusals that go through
// recusaCaixa.
const QString atencao = QStringLiteral("Atenção");
// Caption for the message boxes of the language, sales-order and pre-payment refusals.
const QString advertencia = QStringLiteral(".:: Advertência ::.");

} // namespace

// Must run before any item is posted: until it runs, the items dataset has no beforePost handler
// and none of the rules below take part in a save.
void TF_ProgramacaoOrdemProducaoDetalhe::ligaRegrasItem()
{
    // The lambda captures this, so the handler is only valid while this screen exists; the Dataset
    // argument is ignored because the handler always reads Q_ItemTabelaPCP.
    Q_ItemTabelaPCP.events.beforePost = [this](Dataset&) { Q_ItemTabelaPCPBeforePost(); };
}

// The item editor counts as shown only when it exists and reports exibindo(); a null editorItem_
// gives false without calling into it.
bool TF_ProgramacaoOrdemProducaoDetalhe::editorItemExibido() const
{
    return editorItem_ && editorItem_->exibindo();
}

// Moves focus to a named control of the item editor when it is on screen. When the editor is
// hidden (for example a post from a grid cell), this does nothing, so callers may call it
// unconditionally before aborting.
void TF_ProgramacaoOrdemProducaoDetalhe::focaEditorItem(const QString& controle)
{
    if (!editorItemExibido())
        return;
    // The control is looked up by object name. A missing, disabled or non-focusable control is
    // skipped rather than focused, and no error is raised.
    if (auto* w = editorItem_->findChild<QWidget*>(controle); w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
        w->setFocus();
}

// Each rule group may end the post, so the order decides which message the user sees first when
// several rules fail. Groups placed later never run for an item that an earlier group refuses.
void TF_ProgramacaoOrdemProducaoDetalhe::Q_ItemTabelaPCPBeforePost()
{
    regrasDoCadastroItem();
    // Sets vIdOrdemVenda as well as checking the language, so it must run before the test below
    // that reads vIdOrdemVenda.
    regrasDoIdiomaItem();
    // Without a sales order the item goes straight to its traceability code.
    if (vIdOrdemVenda != 0) {
        // Both sales-order groups rely on vIdOrdemVenda being non-zero; regrasDaOrdemVendaItem
        // also sets distribuiProducaoOrdemVenda, which its own later checks read.
        regrasDaOrdemVendaItem();
        regrasDaProducaoItem();
    } else {
        // Resets the distribution flag so a value left by a previous item that had a sales order
        // does not reach the checks of this one.
        distribuiProducaoOrdemVenda = 0;
    }
    // Runs for every post, with or without a sales order, and only fills RASTREABILIDADE when it
    // is empty and a slaughter date exists.
    RastreabilidadeItem();
    // Rules that only make sense while the editor is open (lot kind, layouts, retroactive date)
    // are skipped for posts from the grid.
    if (editorItemExibido())
        regrasDoEditorItem();
    // The layout, process, destination and order groups below run for every post, whether it comes
    // from the editor or the grid.
    regrasDoLayoutSecundario();
    regrasDoProcessoItem();
    regrasDoDestinoItem();
    regrasDoPedidoItem();
}

// Refuses the item when the query returns a row for the same order, product and priority. The
// item's own id is passed as well; any returned row refuses, whatever the item's state.
void TF_ProgramacaoOrdemProducaoDetalhe::ExistePrioridadeDuplicada(const QVariant& prioridade,
                                                                   const QVariant& sequencialProduto,
                                                                   const QVariant& idItemTabelaPcp, double idTabelaPcp)
{
    Dataset q(&connection(), QStringLiteral("Q_PrioridadeDuplicada"));
    // The order id arrives as a double and goes to the query as it is; the other three values are
    // taken unchanged from the item's fields.
    abre(q, sql::prioridadeDuplicada(),
                         {{"id_tabela_pcp", idTabelaPcp},
                          {"sequencial_produto", sequencialProduto},
                          {"prioridade_producao", prioridade},
                          {"id_item_tabela_pcp", idItemTabelaPcp}});
    // The first two columns of the returned row are shown in the message as the product and the
    // priority already in use.
    if (!q.isEmpty())
        recusa(QStringLiteral("ATENÇÃO! Já existe um produto \"") + q.field(0).asString()
                   + QStringLiteral("\" com a prioridade \"") + q.field(1).asString()
                   + QStringLiteral("\" cadastrado para está ordem de produção. Por favor verifique."),
               MsgType::Error);
}

// Marks, priority, limits, dates, pallet, address, quantity and label date.
void TF_ProgramacaoOrdemProducaoDetalhe::regrasDoCadastroItem()
{
    // A contra-mark is required only when the item's EXIGE_CONTROLE_CONTRA_MARCA is exactly 1.
    // Both zero and empty count as not informed.
    if (item("EXIGE_CONTROLE_CONTRA_MARCA").asInteger() == 1 && zeroOuVazio(item("ID_OV_CONTRA_MARCA_ITEM")))
        recusa(QStringLiteral("ATENÇÃO!  É necessário informar a Contra Marca. Por favor verifique."), MsgType::Warning);
    // Priority is required only when the item editor is shown; a grid post with no priority passes
    // this rule and also skips the duplicate test below.
    if (zeroOuVazio(item("PRIORIDADE_PRODUCAO")) && editorItemExibido())
        recusa(QStringLiteral("ATENÇÃO!  É necessário informar a prioridade de produção. Por favor verifique."),
               MsgType::Warning);
    // The duplicate test runs for any non-zero priority, including one set by a grid post.
    if (item("PRIORIDADE_PRODUCAO").asFloat() != 0)
        ExistePrioridadeDuplicada(item("PRIORIDADE_PRODUCAO").value(), item("SEQUENCIAL_PRODUTO").value(),
                                  item("ID_ITEM_TABELA_PCP").value(), idOrdem());
    // Each pair is a field and the message given when that field reads as zero. The first field
    // found at zero refuses, so the user sees one message per save attempt.
    const std::pair<const char*, const char*> limites[] = {
        {"QTD_MINIMA_PECAS", "Atenção! Quantidade mínima peças não informada na Aba Parâmetros Adicionais"},
        {"QTD_MAXIMA_PECAS", "Atenção! Quantidade máxima peças não informada na Aba Parâmetros Adicionais"},
        {"LIMITE_MINIMO_PESO", "Atenção! Limite Peso Mínimo não informado na Aba Parâmetros Adicionais."},
        {"LIMITE_MAXIMO_PESO", "Atenção! Limite Peso Máximo não informado na Aba Parâmetros Adicionais."}};
    // Because asFloat is used, an empty field also reads as zero here, so an empty limit is
    // refused in the same way as a zero limit.
    for (const auto& [campo, texto] : limites)
        if (item(campo).asFloat() == 0)
            recusaCaixa(QString::fromUtf8(texto), atencao);
    // Both date checks compare full date-times and run only when both dates are present. A label
    // or production date that equals the slaughter date passes.
    const auto abate = item("DATA_ABATE");
    if (!abate.isNull() && !item("DATA_ETIQUETA").isNull() && abate.asDateTime() > item("DATA_ETIQUETA").asDateTime())
        recusaCaixa(QStringLiteral("Atenção! Data Etiqueta inválida! A Data deve ser igual ou maior que a Data de Abate."),
                    atencao);
    if (!abate.isNull() && !item("DATA_PRODUCAO").isNull() && abate.asDateTime() > item("DATA_PRODUCAO").asDateTime())
        recusaCaixa(
            QStringLiteral("Atenção! Data de Produção inválida! A Data deve ser igual ou maior que a Data de Abate."),
            atencao);
    // The pallet-label rules apply only when IMPRIME_ETIQUETA_PALLET is 1; any other value skips
    // both of them.
    if (item("IMPRIME_ETIQUETA_PALLET").asInteger() == 1) {
        // The dialog's own line query has no such column: the screen's has.
        if (Q_Linha.active() && !Q_Linha.isEmpty()
            && Q_Linha.fieldByName(QStringLiteral("LOTE_ABATE_ETIQUETA")).asInteger() == 1)
            recusaCaixa(QStringLiteral("Atenção! Não é possível utilizar impressão de etiqueta Pallet em uma Linha de "
                                       "Produção com o Controle de Lote Abate ativo!"),
                        atencao);
        // The pallet production quantity is required only in this case, and zero counts the same
        // as empty.
        if (zeroOuVazio(item("QUANTIDADE_PRODUZIDA_PALLET")))
            recusaCaixa(QStringLiteral("Atenção! Foi marcado para gerar Etiqueta Pallet porém não foi informado a "
                                       "quantidade de produção!"),
                        atencao);
    }
    // The address flag and the address must agree. Flag 1 with no address is refused, and flag 0
    // with an address is refused. Other flag values with any address pass both tests.
    const bool temEndereco = !vazio(item("ID_ENDERECO_ALMOXARIFADO"));
    if (item("ENDERECAR_AUTOMATICAMENTE").asInteger() == 1 && !temEndereco)
        recusaCaixa(QStringLiteral("Atenção! Foi marcado para Endereçar Automaticamente porém não foi informado o Endereço!"),
                    atencao);
    // This is the mirror of the previous rule: an address typed without the automatic-addressing
    // flag is refused as well.
    if (item("ENDERECAR_AUTOMATICAMENTE").asInteger() == 0 && temEndereco)
        recusaCaixa(QStringLiteral("Atenção! Foi informado o Endereço porém não foi marcado para Endereçar Automaticamente!"),
                    atencao);
    // The deboning share replaces what was typed before any quantity check,
    // so the quantity saved is the one the checks below approved.
    const double desossa = item("PERCENTUAL_DESOSSA").asFloat();
    // The recalculation happens only when both percentages are non-zero. Otherwise the typed
    // QUANTIDADE_PRODUZIR is kept and checked as it stands.
    const double rendimento = item("RENDIMENTO_PRODUTO").asFloat();
    if (desossa != 0 && rendimento != 0)
        item("QUANTIDADE_PRODUZIR").setValue((desossa / 100) * (cab("PESO_TOTAL").asFloat() * rendimento / 100));
    // Zero, negative and empty quantities are all refused, including a computed one when the
    // header weight is zero.
    if (item("QUANTIDADE_PRODUZIR").asFloat() <= 0)
        recusaCaixa(QStringLiteral("Atenção! Informe valor maior que zero no campo \"Quantidade a Produzir\"!"), atencao);
    // The block query is opened only when an address is set. A refusal happens only when the first
    // row's TIPO is "B", and its DESCRICAO is quoted in the message.
    if (temEndereco) {
        Dataset bloqueio(&connection(), QStringLiteral("Q_BloqueioEndereco"));
        abre(bloqueio, sql::bloqueioEndereco(),
                                    {{"id_endereco_almoxarifado", item("ID_ENDERECO_ALMOXARIFADO").value()}});
        if (!bloqueio.isEmpty() && bloqueio.fieldByName(QStringLiteral("TIPO")).asString() == QLatin1String("B"))
            recusa(QStringLiteral("ATENÇÃO!  Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: \"")
                       + bloqueio.fieldByName(QStringLiteral("DESCRICAO")).asString() + QStringLiteral("\" !"),
                   MsgType::Warning);
    }
    const auto etiqueta = item("DATA_ETIQUETA");
    // The rest of the method checks only the label date's distance from production, so without a
    // label date there is nothing left to check.
    if (etiqueta.isNull())
        return;
    // The number of future days allowed is read from the scheduling screen's Q_Empresa. When that
    // query is closed or empty, zero days are allowed.
    auto& linha = programacao_.Q_Empresa;
    const int dias = linha.active() && !linha.isEmpty()
                         ? linha.fieldByName(QStringLiteral("DIAS_FUTURO_DATA_ETIQUETA")).asInteger()
                         : 0;
    const auto producao = item("DATA_PRODUCAO");
    // The base is the item's production date, or the header's programming date when the item has
    // none.
    const QDate base = producao.isNull() ? cab("DATA_PROGRAMACAO").asDateTime().date() : producao.asDateTime().date();
    // The label may be at most dias days after the base. With dias 2, base + 2 passes and base + 3
    // is refused. If the base is not a valid date, the check is skipped.
    if (base.isValid() && etiqueta.asDateTime().date() > base.addDays(dias))
        recusaCaixa(QStringLiteral("Data Etiqueta não pode ser maior que ( ") + QString::number(dias)
                        + QStringLiteral(") dias da Data Produção, conforme parametrizado na Linha de Produção. Verifique! "),
                    atencao);
}

void TF_ProgramacaoOrdemProducaoDetalhe::regrasDoIdiomaItem()
{
    // The header's sales order takes precedence; the item's own sales order is used only when the
    // header's reads as zero.
    const double daOrdem = cab("ID_ORDEM_VENDA").asFloat();
    vIdOrdemVenda = daOrdem != 0 ? daOrdem : item("ID_ORDEM_VENDA").asFloat();
    // The language is required; an empty ID_IDIOMA is refused before the product query runs.
    if (vazio(item("ID_IDIOMA")))
        recusa(QStringLiteral("Atenção! Informe o Idioma na aba \"Layout Etiquetas\""), MsgType::Warning);
    Dataset idioma(&connection(), QStringLiteral("Q_IdiomaProduto"));
    // The query is keyed by product and language. A first column that reads 0 refuses, with the
    // language id named in the message.
    abre(idioma, sql::idiomaDoProduto(),
                              {{"sequencial_produto", item("SEQUENCIAL_PRODUTO").value()},
                               {"id_idioma", item("ID_IDIOMA").value()}});
    if (idioma.field(0).asInteger() == 0)
        recusaCaixa(QStringLiteral(" Operação não permitida!\rÉ necessário cadastrar o idioma ")
                        + item("ID_IDIOMA").asString() + QStringLiteral(" no cadastro de produtos."),
                    advertencia);
}

void TF_ProgramacaoOrdemProducaoDetalhe::regrasDaOrdemVendaItem()
{
    // The company of the sales order is looked up by the sales order's id, as the arguments name
    // them, and kept in a member for the parameter lookup that follows.
    vEmpresaOrdemVenda = korva::module::BuscaValor(connection(), QStringLiteral("korva_ven.ordem_venda"),
                                                   QStringLiteral("codigo_empresa"), QStringLiteral("id_ordem_venda"),
                                                   vIdOrdemVenda)
                             .toString();
    // The query already turns a missing flag into 0; a null result, where no parameter row was
    // found, is also treated as 0 on the line below.
    const QVariant distribui = korva::module::BuscaValor(
        connection(), QStringLiteral("korva_ven.parametro_exportacao"),
        QStringLiteral("coalesce(distribui_producao_encomendada, 0)"), QStringLiteral("codigo_empresa"),
        vEmpresaOrdemVenda);
    // Any value other than 1 leaves production undistributed, and the distribution checks below
    // are then skipped.
    distribuiProducaoOrdemVenda = distribui.isNull() ? 0 : int(distribui.toDouble());
    if (distribuiProducaoOrdemVenda == 1) {
        const QString empresaLinha = cab("CODIGO_EMPRESA_LINHA").asString();
        Dataset distribuicao(&connection(), QStringLiteral("Q_DistribuicaoProducao"));
        // The distribution is looked up for the order, the header line's company and the product.
        // Having no row refuses, naming the company in the message.
        abre(distribuicao, sql::distribuicaoProducao(),
                                        {{"id_ordem_venda", vIdOrdemVenda},
                                         {"codigo_empresa", cab("CODIGO_EMPRESA_LINHA").value()},
                                         {"sequencial_produto", item("SEQUENCIAL_PRODUTO").value()}});
        if (distribuicao.isEmpty())
            recusaCaixa(QStringLiteral("Não existe Distribuição de Produção cadastrada para a empresa (") + empresaLinha
                            + QStringLiteral(")\r")
                            + QStringLiteral("Acesse os cadastros de \"Ordem de Venda\" e \"Distribuição de Produção de "
                                             "Venda\" para poder continuar."),
                        advertencia);
        // The first column is the quantity distributed to this company. Producing more than it
        // refuses; for example, 120 to produce against 100 distributed is refused.
        const double distribuida = distribuicao.field(0).asFloat();
        if (item("QUANTIDADE_PRODUZIR").asFloat() > distribuida)
            recusaCaixa(QStringLiteral("A quantidade distribuida na Ordem de Venda (") + numero(distribuida)
                            + QStringLiteral(") é menor do que a quantidade a produzir informada(")
                            + numero(item("QUANTIDADE_PRODUZIR").asFloat()) + QStringLiteral(")"),
                        advertencia);
    }
    // The pre-payment and contra-mark checks run for every item with a sales order, whether or not
    // production is distributed.
    validaPrePagamento();
    if (!zeroOuVazio(item("ID_OV_CONTRA_MARCA_ITEM")))
        validaContraMarca();
    // The balance test below reads SALDO_CONTRATO after this call.
    AtualizaValoresItem();
    // A negative balance refuses only when distribution is on. The amount still to schedule is
    // shown as the quantity plus the balance; for example, 120 + (−20) = 100.
    if (distribuiProducaoOrdemVenda == 1 && item("SALDO_CONTRATO").asFloat() < 0)
        recusa(QStringLiteral("A quantidade a produzir ultrapassou a quantidade programada para esta Ordem de Venda!\r"
                              "Programado: ")
                   + numero(item("TOTAL_ALOCADO").asFloat()) + QStringLiteral(" A Programar: ")
                   + numero(item("QUANTIDADE_PRODUZIR").asFloat() + item("SALDO_CONTRATO").asFloat()),
               MsgType::Information);
}

// All three queries are opened before any test. A missing payment-order link refuses first, and
// only then are the amounts compared.
void TF_ProgramacaoOrdemProducaoDetalhe::validaPrePagamento()
{
    Dataset forma(&connection(), QStringLiteral("Q_ValidaFormaPgtoOvDestino"));
    abre(forma, sql::validaFormaPgtoOvDestino(),
                             {{"ID_ORDEM_VENDA", vIdOrdemVenda}});
    Dataset adiantamento(&connection(), QStringLiteral("Q_ValidaValorAdiantamento"));
    abre(adiantamento, sql::validaValorAdiantamento(),
                 {{"id_ordem_venda", vIdOrdemVenda}, {"sequencial_produto", item("SEQUENCIAL_PRODUTO").value()}});
    Dataset pago(&connection(), QStringLiteral("Q_ValidaValorAdPago"));
    abre(pago, sql::validaValorAdPago(),
                            {{"id_ordem_venda", vIdOrdemVenda}});
    // With no row, the order uses production pre-payment without a linked advance payment order,
    // and the item is refused.
    if (forma.isEmpty())
        recusaCaixa(QStringLiteral("Ordem Venda (") + numero(vIdOrdemVenda)
                        + QStringLiteral(") está utilizando o Pré-Pagamento como \"Produção\" e a mesma não possui uma "
                                         "ordem de pagamento de adiantamento vinculada!"),
                    advertencia);
    // With no advance computed for this product, there is nothing to compare and the item passes.
    if (adiantamento.isEmpty())
        return;
    const auto vinculado = pago.fieldByName(QStringLiteral("TOTAL_VALOR_VINCULADO"));
    // The item passes when the computed advance does not exceed the amount already linked. For
    // example, 500 computed against 300 linked is refused, while 300 against 300 passes.
    if (adiantamento.fieldByName(QStringLiteral("TOTAL_ITEM_ADIANTAMENTO")).asFloat() <= vinculado.asFloat())
        return;
    recusaCaixa(QStringLiteral("Ordem Venda de Destino, esta utilizando o Pré-Pagamento como \"Produção\" e o valor "
                               "referente ao Adiantamento pago não corresponde aos ")
                    + numero(adiantamento.fieldByName(QStringLiteral("PERCENTUAL_ADIANTAMENTO")).asFloat())
                    + QStringLiteral("% conforme condição de pagamento! Valor Adiantamento Calculado R$")
                    + adiantamento.fieldByName(QStringLiteral("TOTAL_ITEM_MASC")).asString()
                    + QStringLiteral(" Valor Adiantamento Pago R$")
                    + (vinculado.isNull() ? QStringLiteral("0")
                                          : pago.fieldByName(QStringLiteral("TOTAL_MASCARA")).asString()),
                advertencia);
}

// Checks the item against its contra-mark. It is called only when ID_OV_CONTRA_MARCA_ITEM is set,
// and it passes silently when the contra-mark query returns no row.
void TF_ProgramacaoOrdemProducaoDetalhe::validaContraMarca()
{
    Dataset marca(&connection(), QStringLiteral("Q_ContraMarcaItem"));
    abre(marca, sql::contraMarcaItem(),
                             {{"id_ov_contra_marca_item", item("ID_OV_CONTRA_MARCA_ITEM").value()},
                              {"id_item_tabela_pcp", item("ID_ITEM_TABELA_PCP").value()}});
    if (marca.isEmpty())
        return;
    // TIPO_UNIDADE_MEDIDA "P" shows quantities in Kg; any other value shows them in boxes.
    const QString unidade =
        item("TIPO_UNIDADE_MEDIDA").asString() == QLatin1String("P") ? QStringLiteral("Kg") : QStringLiteral("Caixas");
    const double quantidade = marca.fieldByName(QStringLiteral("QUANTIDADE")).asFloat();
    // The quantity already produced for the contra-mark is added to this item's quantity. Example:
    // contra-mark 1000, already produced 900, this item 150 gives 1050 > 1000, so the item is
    // refused.
    const double soma = marca.fieldByName(QStringLiteral("TOTAL_ITEM_PRODUZIDO")).asFloat()
                        + item("QUANTIDADE_PRODUZIR").asFloat();
    if (quantidade < soma)
        recusa(QStringLiteral("Atenção! A Soma dos Itens a Produzir ") + comCasas(soma, 2) + QLatin1Char(' ') + unidade
                   + QStringLiteral(", não pode ser maior que ") + comCasas(quantidade, 2) + QLatin1Char(' ') + unidade
                   + QStringLiteral(" Informado na contra marca! "),
               MsgType::Error);
    // Product and sales order must both match the contra-mark's; they are compared as string and
    // as number respectively.
    if (marca.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString() != item("CODIGO_PRODUTO").asString())
        recusa(QStringLiteral("Atenção! Produto informado no item é diferente do produto da contra marca! "),
               MsgType::Error);
    if (marca.fieldByName(QStringLiteral("ID_ORDEM_VENDA")).asFloat() != item("ID_ORDEM_VENDA").asFloat())
        recusa(QStringLiteral("Atenção! Ordem de Venda informada no item é diferente do produto da contra marca! "),
               MsgType::Error);
}

// Production already recorded, the product register and the sales order's shipment.
void TF_ProgramacaoOrdemProducaoDetalhe::regrasDaProducaoItem()
{
    // On insert, the state is not Edit, so the sales-order-change rules below never apply to a new
    // item.
    const bool alterando = Q_ItemTabelaPCP.state() == DatasetState::Edit;
    // The current and stored sales-order ids are compared as QVariants; any difference counts as a
    // change of order.
    const bool outraOrdemVenda = alterando && item("ID_ORDEM_VENDA").value() != item("ID_ORDEM_VENDA").oldValue();
    // This refusal is thrown as std::runtime_error with its text rather than going through recusa.
    if (outraOrdemVenda && item("QUANTIDADE_PRODUZIDA").asFloat() > 0)
        throw std::runtime_error(
            "Não é possível alterar a \"Ordem de Venda\", pois já existem itens Produzidos !!!");
    // The editor's product query is reused: it is put on this screen's connection and reopened for
    // the item's product and the header's company. regrasDoEditorItem later reads what this query
    // holds.
    auto& editor = editorItem();
    editor.Q_Produto.setConnection(&connection());
    editor.Q_Produto.close();
    editor.Q_Produto.param(QStringLiteral("CODIGO_PRODUTO")) = item("CODIGO_PRODUTO").asString();
    editor.Q_Produto.param(QStringLiteral("CODIGO_EMPRESA")) = cab("CODIGO_EMPRESA").value();
    editor.Q_Produto.open();
    // An unknown product shows an error, focuses the product control when the editor is open, and
    // ends the post.
    if (editor.Q_Produto.isEmpty()) {
        Dialogs::current().messageDlg(
            QStringLiteral("Produto não cadastrado. Informe um produto para inclusão da ordem de produção."),
            MsgType::Error, korva::module::Ok);
        focaEditorItem(QStringLiteral("edtProduto"));
        korva::module::abortSilently();
    }
    Dataset bloqueio(&connection(), QStringLiteral("Q_BloqueioMaterial"));
    // The block is looked up by the sequential number of the product just found, not the item's
    // field. A first column of "B" refuses.
    abre(bloqueio, sql::bloqueioMaterial(),
                                {{"sequencial_produto", editor.Q_Produto.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value()}});
    if (!bloqueio.isEmpty() && bloqueio.field(0).asString() == QLatin1String("B"))
        recusa(QStringLiteral("Operação não permitida. Este produto esta bloqueado: \r\nVerifique o cadastro de produtos."),
               MsgType::Error);
    // Both quantities are rounded before the comparison, so differences below the rounding step do
    // not refuse. This applies only to edits, where something may already have been produced.
    if (alterando
        && korva::core::roundQuantity(item("QUANTIDADE_PRODUZIDA").asFloat())
               > korva::core::roundQuantity(item("QUANTIDADE_PRODUZIR").asFloat())) {
        Dialogs::current().messageDlg(QStringLiteral(" Atenção: Quantidade à produzir menor que Quantidade produzida! "),
                                      MsgType::Information, korva::module::Ok);
        focaEditorItem(QStringLiteral("edtQuantidadeProduzir"));
        korva::module::abortSilently();
    }
    // Without a sales order on the item itself, the shipment checks are skipped, even when the
    // header supplied vIdOrdemVenda.
    if (zeroOuVazio(item("ID_ORDEM_VENDA")))
        return;
    Dataset expedicao(&connection(), QStringLiteral("Q_ExpedicaoOrdemVenda"));
    abre(expedicao, sql::expedicaoOrdemVenda(),
                                 {{"id_ordem_venda", item("ID_ORDEM_VENDA").value()},
                                  {"sequencial_produto", item("SEQUENCIAL_PRODUTO").value()}});
    // The product must appear in the item's sales order; a missing row refuses.
    if (expedicao.isEmpty())
        recusa(QStringLiteral("Produto inexistente nesta ordem de venda !"), MsgType::Error);
    // A first column of 1, which the message calls a shipped order, blocks moving the item to
    // another sales order; the item's edits are cancelled.
    if (expedicao.field(0).asInteger() == 1 && outraOrdemVenda) {
        Dialogs::current().messageDlg(QStringLiteral("Operação não Permitida!\r\nOrdem de Venda Expedida."),
                                      MsgType::Warning, korva::module::Ok);
        Q_ItemTabelaPCP.cancel();
        // After the cancel, the header is put back into edit if it is not already, before the post
        // is ended.
        if (!cabecalhoEditando())
            cabecalho().edit();
        korva::module::abortSilently();
    }
}

void TF_ProgramacaoOrdemProducaoDetalhe::RastreabilidadeItem()
{
    // Without a slaughter date, any traceability code is removed, so a cleared date never keeps a
    // stale code.
    if (item("DATA_ABATE").isNull()) {
        item("RASTREABILIDADE").clear();
        return;
    }
    // A code already present is kept; only an empty one is generated.
    if (!vazio(item("RASTREABILIDADE")))
        return;
    // The code is printed on labels: company and lot come from this item and
    // its order, never from whatever the editor bound last.
    Dataset lote(&connection(), QStringLiteral("Q_LoteAbateRastreabilidade"));
    // The lot comes from the first column of a query keyed by this order. No row, or a null value,
    // sends a null lot to the traceability query.
    abre(lote, sql::loteAbateRastreabilidade(),
                            {{"id_tabela_pcp", idOrdem()}});
    // The editor's traceability query is reused, reconnected and reopened each time, with
    // parameters from this item's own fields only.
    auto& q = editorItem().Q_Rastreabilidade;
    q.setConnection(&connection());
    q.close();
    q.param(QStringLiteral("codigo_empresa")) = item("CODIGO_EMPRESA").value();
    q.param(QStringLiteral("sif")) = item("SIF").value();
    q.param(QStringLiteral("data_abate")) = item("DATA_ABATE").value();
    q.param(QStringLiteral("numero_lote")) =
        lote.isEmpty() || lote.field(0).isNull() ? QVariant() : QVariant(lote.field(0).asString());
    q.open();
    // The first column of the reopened query becomes the item's code; if that column is null, the
    // code is null as well.
    item("RASTREABILIDADE").setValue(q.field(0).value());
}

namespace {

// Whether a field differs from what the database holds for the item.
bool mudou(const korva::db::Field& f)
{
    // Null and non-null differ, while two nulls are equal. Other values are compared as text; for
    // example, an old 5 and a new 5 are unchanged, and an old null with a new 5 is a change.
    const QVariant antes = f.oldValue();
    const QVariant agora = f.value();
    if (antes.isNull() || agora.isNull())
        return antes.isNull() != agora.isNull();
    return antes.toString() != agora.toString();
}

} // namespace

// Checks that the item's lot belongs to the header's operation: production needs a PR lot,
// reprocess an RP lot, and reclassification an RC lot.
void TF_ProgramacaoOrdemProducaoDetalhe::Q_Lote()
{
    const QString operacao = cab("OPERACAO").asString();
    // Any operation other than P or R queries RC lots; only C is then enforced by the loop below.
    const QString tipo = operacao == QLatin1String("P")   ? QStringLiteral("PR")
                         : operacao == QLatin1String("R") ? QStringLiteral("RP")
                                                          : QStringLiteral("RC");
    // The lot's company is the first column of the editor's line query, reopened here for this
    // screen's line. An empty line sends a null company.
    auto& linhaEditor = editorItem().Q_Linha;
    linhaEditor.setConnection(&connection());
    linhaEditor.close();
    linhaEditor.param(QStringLiteral("ID_LINHA_PRODUCAO")) = idLinha();
    linhaEditor.open();
    Dataset lote(&connection(), QStringLiteral("Q_Lote"));
    abre(lote, sql::loteDaOperacao(),
                            {{"numero_lote", item("NUMERO_LOTE").value()},
                             {"codigo_empresa", linhaEditor.isEmpty() ? QVariant() : linhaEditor.field(0).value()},
                             {"operacao", tipo},
                             {"sobra", 0.0}});
    // When no lot is found, the kind is empty, so the check below refuses the lot for P, R and C
    // alike.
    const QString doLote = lote.isEmpty() ? QString() : lote.fieldByName(QStringLiteral("OPERACAO")).asString();
    const std::pair<const char*, const char*> exigidos[] = {
        {"P", "PR"}, {"R", "RP"}, {"C", "RC"}};
    const char* const nomes[] = {"Produção", "Reprocesso", "Reclassificação"};
    // For example, operation R with a lot whose OPERACAO is PR fails the second pair and shows
    // "Reprocesso". For an operation outside P, R and C, no pair matches and the lot is accepted.
    for (int i = 0; i < 3; ++i)
        if (operacao == QLatin1String(exigidos[i].first) && doLote != QLatin1String(exigidos[i].second)) {
            Dialogs::current().messageDlg(QStringLiteral("Lote não permitido! Utilize lotes que sejam do tipo \"")
                                              + QString::fromUtf8(nomes[i]) + QStringLiteral("\"."),
                                          MsgType::Warning, korva::module::Ok);
            focaEditorItem(QStringLiteral("edtLote"));
            korva::module::abortSilently();
        }
}

// Runs the clearing query for this item and takes the record version it returns. It must run
// inside the save's transaction, since it registers a callback for when that transaction ends.
void TF_ProgramacaoOrdemProducaoDetalhe::limpaQuantidadeProduzida()
{
    const QVariant chave = item("ID_ITEM_TABELA_PCP").value();
    // oldValue is the version read from the database; the clearing query is keyed by it and fails
    // to match once someone else has saved the item.
    const QVariant lida = item("VERSAO_REGISTRO").oldValue();
    Dataset limpa(&connection(), QStringLiteral("Q_LimpaQuantidadeProduzida"));
    limpa.setSql(sql::limpaQuantidadeProduzida());
    limpa.param(QStringLiteral("ID_ITEM_TABELA_PCP")) = chave;
    limpa.param(QStringLiteral("VERSAO_REGISTRO")) = lida;
    limpa.open();
    // Another planner changed the item meanwhile: its save would be refused too.
    if (limpa.isEmpty())
        throw korva::db::StaleRecord();
    // The item's own update follows in this transaction, against the version
    // the clearing left; a rollback takes the item back to the one read.
    item("VERSAO_REGISTRO").setDerived(limpa.field(0).value());
    // On commit nothing is undone. On rollback, the version read earlier is put back, but only
    // while the items dataset is still open and still positioned on the same item.
    connection().whenTransactionEnds(&editorItem_, [this, chave, lida](bool gravou) {
        if (gravou || !Q_ItemTabelaPCP.active() || Q_ItemTabelaPCP.isEmpty())
            return;
        if (item("ID_ITEM_TABELA_PCP").value() == chave)
            item("VERSAO_REGISTRO").setDerived(lida);
    });
}

// What only the item editor asks: lot kind, logistics code, reprocess flag,
// retroactive production, product change, layouts and pallet grouping.
void TF_ProgramacaoOrdemProducaoDetalhe::regrasDoEditorItem()
{
    // The lot-kind check runs first, so a wrong lot is reported before any other editor rule.
    Q_Lote();
    const double logistica = item("CODIGO_LOGISTICA").asFloat();
    // Only values outside the range 0 to 9 are refused; the check uses a floating comparison, so
    // the bounds themselves pass.
    if (logistica < 0 || logistica > 9)
        recusa(QStringLiteral("O valor do Campo Código Logística só pode assumir os valores de 0 à 9! "),
               MsgType::Information);
    AtualizaValoresItem();
    const bool alterando = Q_ItemTabelaPCP.state() == DatasetState::Edit;
    const double produzida = item("QUANTIDADE_PRODUZIDA").asFloat();
    // Once any pieces have been produced, the reprocess slaughter-date flag can no longer be
    // changed from its stored value.
    if (produzida > 0 && mudou(item("IMPRIMIR_DATA_ABATE_REPROCESSO")))
        recusa(QStringLiteral("Não é permitido alterar o parâmetro \"Imprime data abate na saída da produção para ordens "
                              "de reprocesso\" , pois existem  ")
                   + numero(produzida) + QStringLiteral(" peças produzidas."),
               MsgType::Warning);
    auto& parametros = programacao_.Q_Parametros;
    // The retroactive-date rule applies only with online stock and a production date present.
    if (programacao_.v_estoque_on_line && !item("DATA_PRODUCAO").isNull()) {
        // The allowed number of retroactive days comes from the scheduling screen's parameters and
        // defaults to 0 when that query is closed or empty.
        const int dias = parametros.active() && !parametros.isEmpty()
                             ? parametros.fieldByName(QStringLiteral("DIAS_LIMITE_PROD_RETROATIVA")).asInteger()
                             : 0;
        const QDate limite = cab("DATA_PROGRAMACAO").asDateTime().date().addDays(-dias);
        // Example: with 3 days, a date before programming − 3 is refused when SITUACAO is "A", or
        // when the date was changed during an edit; an unchanged old date on an item in another
        // situation passes.
        if (item("DATA_PRODUCAO").asDateTime().date() < limite
            && (item("SITUACAO").asString() == QLatin1String("A") || (alterando && mudou(item("DATA_PRODUCAO")))))
            recusa(QStringLiteral("Operação não permitida!\r\nInforme uma data de produção maior ou igual a ")
                       + limite.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" (data de programação menos ")
                       + QString::number(dias) + QStringLiteral(" dias)"),
                   MsgType::Warning);
    }
    // A product changed during an edit triggers the clearing and version handling; a stale record
    // ends the post with StaleRecord.
    if (alterando && mudou(item("SEQUENCIAL_PRODUTO")))
        limpaQuantidadeProduzida();
    // Layout failures show an error, focus the matching control when the editor is open, and end
    // the post without a refusal message box.
    const auto falhaLayout = [this](const QString& texto, const QString& controle) {
        Dialogs::current().messageDlg(texto, MsgType::Error, korva::module::Ok);
        focaEditorItem(controle);
        korva::module::abortSilently();
    };
    // When movement is "C" and production movement is "A", the standard layout is required.
    if (item("FORMA_MOVIMENTACAO").asString() == QLatin1String("C")
        && item("MOVIMENTACAO_PRODUCAO").asString() == QLatin1String("A") && vazio(item("ID_LAYOUT_EXP")))
        falhaLayout(QStringLiteral("Atenção! Layout Etiqueta Testeita Padrão não informado! "), QStringLiteral("edtLayoutExp"));
    const std::pair<const char*, const char*> layouts[] = {{"ID_LAYOUT_EXP", "edtLayoutExp"},
                                                           {"ID_LAYOUT_EXP_REPROCESSO", "edtLayoutExpReprocesso"}};
    // Each layout that is set must be active; LayoutAtivo returning 0 refuses and focuses that
    // layout's own control.
    for (const auto& [campo, controle] : layouts)
        if (!vazio(item(campo)) && korva::module::LayoutAtivo(connection(), item(campo).asFloat()) == 0)
            falhaLayout(QStringLiteral("O Layout (") + item(campo).asString()
                            + QStringLiteral(") encontra-se inativo! Por favor, verifique! "),
                        QLatin1String(controle));
    if (!vazio(item("ID_LAYOUT_ETIQUETA_PALLET"))
        && korva::module::LayoutAtivo(connection(), item("ID_LAYOUT_ETIQUETA_PALLET").asFloat()) == 0)
        falhaLayout(QStringLiteral("O Layout Etiqueta Pallet (") + item("ID_LAYOUT_ETIQUETA_PALLET").asString()
                        + QStringLiteral(") encontra-se inativo! Por favor, verifique! "),
                    QStringLiteral("edtLayoutEtiquetaPallet"));
    auto& produto = editorItem().Q_Produto;
    // The product query read here is the one reopened in regrasDaProducaoItem when the item has a
    // sales order. Otherwise it holds what the editor last opened, and the check is skipped when
    // that query is closed or empty.
    if (produto.active() && !produto.isEmpty()
        && produto.fieldByName(QStringLiteral("FORMA_MOVIMENTACAO")).asString() == QLatin1String("L")
        && item("IMPRIME_ETIQUETA_PALLET").asInteger() == 0)
        recusa(QStringLiteral("Atenção! Este produto está configurado para gerar movimentação \"Agrupada por Lote\". "
                              "Obrigatório marcar para gerar etiqueta pallet nos parametros adicionais. Verifique!"),
               MsgType::Warning);
}

// Validates the secondary layout for every post; an empty secondary layout has nothing to check.
void TF_ProgramacaoOrdemProducaoDetalhe::regrasDoLayoutSecundario()
{
    const auto secundario = item("ID_LAYOUT_EXP_SECUNDARIO");
    if (vazio(secundario))
        return;
    const auto falha = [this](const QString& texto, const QString& controle) {
        Dialogs::current().messageDlg(texto, MsgType::Error, korva::module::Ok);
        focaEditorItem(controle);
        korva::module::abortSilently();
    };
    // The checks run in order: secondary inactive, then standard missing, then both equal. A
    // missing standard is reported before the equality test.
    if (korva::module::LayoutAtivo(connection(), secundario.asFloat()) == 0)
        falha(QStringLiteral("O Layout (") + secundario.asString()
                  + QStringLiteral(") encontra-se inativo! Por favor, verifique! "),
              QStringLiteral("edtLayoutExpSecundario"));
    if (vazio(item("ID_LAYOUT_EXP")))
        falha(QStringLiteral("Não é permitido informar o Layout Testeira Secundário sem informar o Layout Testeira "
                             "Padrão! Por favor, verifique! "),
              QStringLiteral("edtLayoutExp"));
    // The two ids are compared as numbers, so the same id stored with different text still counts
    // as equal.
    if (item("ID_LAYOUT_EXP").asFloat() == secundario.asFloat())
        falha(QStringLiteral("Não é permitido informar o Layout Testeira Secundário igual ao Layout Testeira Padrão! "
                             "Por favor, verifique! "),
              QStringLiteral("edtLayoutExpSecundario"));
}

// An order's items and raw material share one process group: the group
// already in use is named, the items' first.
void TF_ProgramacaoOrdemProducaoDetalhe::recusaOutroGrupoProcesso(Dataset& grupo)
{
    // AGRUPAR is the group of the chosen process, while AGRUPAR_ITEM and AGRUPAR_OP are the groups
    // already used by items and by raw material. A null means nothing of that kind has been added
    // yet.
    const auto agrupar = grupo.fieldByName(QStringLiteral("AGRUPAR"));
    const auto doItem = grupo.fieldByName(QStringLiteral("AGRUPAR_ITEM"));
    const auto daMateria = grupo.fieldByName(QStringLiteral("AGRUPAR_OP"));
    const QString inicio = QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Já foi(ram) incluído(s) ");
    const QString fim = QStringLiteral("\", somente é permitido incluír processos pertencentes a este grupo. Por favor "
                                       "verifique.");
    // The item group is tested first, so when both differ the message names the items' group.
    if (!doItem.isNull() && doItem.asFloat() != agrupar.asFloat())
        recusa(inicio + QStringLiteral("iten(s) a produzir para o Grupo de Processo \"") + doItem.asString() + fim,
               MsgType::Error);
    if (!daMateria.isNull() && daMateria.asFloat() != agrupar.asFloat())
        recusa(inicio + QStringLiteral("matéria(s)-prima(s) para o Grupo de Processo \"") + daMateria.asString() + fim,
               MsgType::Error);
}

void TF_ProgramacaoOrdemProducaoDetalhe::regrasDoProcessoItem()
{
    // Only lines made of steps know processes; elsewhere the item keeps none.
    if (!Q_Linha.active() || Q_Linha.isEmpty()
        || Q_Linha.fieldByName(QStringLiteral("POSSUI_ETAPAS_PRODUCAO")).asInteger() != 1) {
        if (!item("ID_PROCESSO").isNull())
            item("ID_PROCESSO").clear();
        return;
    }
    // On a line with steps, a process is required; it is then looked up for this line, order and
    // item.
    if (vazio(item("ID_PROCESSO")))
        recusa(QStringLiteral("Operação não permitida! É obrigatório informar o Processo. Por favor verifique."),
               MsgType::Warning);
    Dataset grupo(&connection(), QStringLiteral("Q_GrupoProcesso"));
    abre(grupo, sql::grupoProcesso(),
                             {{"id_processo", item("ID_PROCESSO").value()},
                              {"id_linha_producao", idLinha()},
                              {"id_tabela_pcp", idOrdem()},
                              {"id_item_tabela_pcp", item("ID_ITEM_TABELA_PCP").value()}});
    // A process not configured on the line returns no row and is refused before the group
    // comparison runs.
    if (grupo.isEmpty())
        recusa(QStringLiteral("ATENÇÃO! Processo não localizado ou não parametrizado na Linha de Produção. Por favor "
                              "verifique."),
               MsgType::Warning);
    recusaOutroGrupoProcesso(grupo);
    Dataset anterior(&connection(), QStringLiteral("Q_EtapaAnterior"));
    abre(anterior, sql::etapaAnteriorAutomatica(),
                                {{"id_processo", item("ID_PROCESSO").value()}, {"id_linha_producao", idLinha()}});
    // When the first column reads 0, the process has no automatic previous step, and the
    // raw-material count is not checked.
    if (anterior.field(0).asInteger() == 0)
        return;
    Dataset ficha(&connection(), QStringLiteral("Q_MateriasPrimasFicha"));
    abre(ficha, sql::materiasPrimasDaFicha(),
                             {{"sequencial_produto", item("SEQUENCIAL_PRODUTO").value()}});
    const int materias = ficha.field(0).asInteger();
    const QString produto = QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Produto ") + item("CODIGO_PRODUTO").asString()
                            + QStringLiteral(" - ") + item("NOME_PRODUTO").asString();
    // Exactly one raw material must be in the product's technical sheet; both 0 and more than 1
    // refuse, each with its own message.
    if (materias == 0)
        recusa(produto + QStringLiteral(" não possui nenhum item configurado como \"Matéria-Prima\" dentro da Ficha "
                                        "Técnica. Por favor verifique."),
               MsgType::Error);
    if (materias > 1)
        recusa(produto + QStringLiteral(" possui mais de um item configurado como \"Matéria-Prima\" dentro da Ficha "
                                        "Técnica. Por favor verifique."),
               MsgType::Error);
}

void TF_ProgramacaoOrdemProducaoDetalhe::regrasDoDestinoItem()
{
    // Without automatic consumption, that is any value other than 1, both destination fields are
    // cleared so no stale destination is saved.
    if (item("GERA_CONSUMO_AUTO_OP_DESTINO").asInteger() != 1) {
        for (const char* campo : {"ID_PROCESSO_DESTINO", "ID_LINHA_PRODUCAO_DESTINO"})
            if (!item(campo).isNull())
                item(campo).clear();
    } else {
        if (vazio(item("ID_LINHA_PRODUCAO_DESTINO")))
            recusa(QStringLiteral("Operação não permitida! É obrigatório informar a Linha Produção Destino. Por favor "
                                  "verifique."),
                   MsgType::Warning);
        if (vazio(item("ID_PROCESSO_DESTINO")))
            recusa(QStringLiteral("Operação não permitida! É obrigatório informar o Processo Destino. Por favor "
                                  "verifique."),
                   MsgType::Warning);
        // The destination line's processes are reopened, and the chosen process must be found
        // among them with PESAGEM_ENTRADA "A". A process that is not found refuses the same way as
        // one that is not automatic.
        auto& destino = editorItem().Q_ProcessoDestino;
        destino.setConnection(&connection());
        destino.close();
        destino.param(QStringLiteral("ID_LINHA_PRODUCAO")) = item("ID_LINHA_PRODUCAO_DESTINO").value();
        destino.open();
        if (!destino.locate(QStringLiteral("ID_PROCESSO"), {item("ID_PROCESSO_DESTINO").value()})
            || destino.fieldByName(QStringLiteral("PESAGEM_ENTRADA")).asString() != QLatin1String("A"))
            recusa(QStringLiteral("Operação não permitida! O Processo Destino informado não está configurado como "
                                  "Entrada Automática. Por favor verifique."),
                   MsgType::Warning);
    }
    // The active-production check runs only on edits that change the product, the
    // automatic-consumption flag or the process; inserts and other edits skip it.
    if (Q_ItemTabelaPCP.state() != DatasetState::Edit
        || !(mudou(item("SEQUENCIAL_PRODUTO")) || mudou(item("GERA_CONSUMO_AUTO_OP_DESTINO"))
             || mudou(item("ID_PROCESSO"))))
        return;
    Dataset ativa(&connection(), QStringLiteral("Q_ControleProducao"));
    abre(ativa, sql::controleProducaoAtivo(),
                             {{"id_tabela_pcp", idOrdem()}});
    // A first column above zero means the order is active in production control, and the change is
    // refused.
    if (ativa.field(0).asInteger() > 0)
        recusa(QStringLiteral("Operação não Permitida! Esta O.P. esta Ativa no Controle de Produção."), MsgType::Error);
}

// Export lines, the slaughter destination and the customer order.
void TF_ProgramacaoOrdemProducaoDetalhe::regrasDoPedidoItem()
{
    // The export query is reopened only when the item has a product code. Otherwise, its previous
    // contents, if any, are what the export test reads.
    auto& exportacao = editorItem().Q_Valida_Produto;
    if (!vazio(item("CODIGO_PRODUTO"))) {
        exportacao.setConnection(&connection());
        exportacao.close();
        exportacao.param(QStringLiteral("CODIGO_PRODUTO")) = item("CODIGO_PRODUTO").asString();
        exportacao.open();
    }
    // An export product needs a sales order; a blank or whitespace-only order id counts as
    // missing.
    if (exportacao.active() && !exportacao.isEmpty()
        && exportacao.fieldByName(QStringLiteral("PRODUTO_EXPORTACAO")).asInteger() == 1
        && item("ID_ORDEM_VENDA").asString().trimmed().isEmpty()) {
        Dialogs::current().messageDlg(QStringLiteral("O Produto ") + item("CODIGO_PRODUTO").asString()
                                          + QStringLiteral(" pertence a uma linha de exportação, sendo obrigatório "
                                                           "informar a Ordem de Venda para produção!"),
                                      MsgType::Warning, korva::module::Ok);
        focaEditorItem(QStringLiteral("edtOrdemVenda"));
        korva::module::abortSilently();
    }
    // The destination check uses the item's own sales order and is skipped when that order reads
    // as zero.
    if (item("ID_ORDEM_VENDA").asFloat() != 0)
        validaDestinoOP(item("ID_ORDEM_VENDA").asFloat());
    // The customer-order rules apply only to a positive SEQUENCIAL_PEDIDO.
    if (item("SEQUENCIAL_PEDIDO").asFloat() <= 0)
        return;
    Dataset pedido(&connection(), QStringLiteral("Q_PedidoEncomenda"));
    abre(pedido, sql::pedidoEncomenda(),
                              {{"sequencial_pedido", item("SEQUENCIAL_PEDIDO").value()},
                               {"sequencial_produto", item("SEQUENCIAL_PRODUTO").value()}});
    // An order not found clears the customer name on the item and then ends the post.
    if (pedido.isEmpty()) {
        Dialogs::current().messageDlg(QStringLiteral("ATENÇÃO! Pedido não localizado. Por favor verifique."),
                                      MsgType::Warning, korva::module::Ok);
        item("RAZAO_SOCIAL_CLIENTE").clear();
        korva::module::abortSilently();
    }
    auto& editor = editorItem();
    editor.Q_Produto.setConnection(&connection());
    // Available equals the quantity ordered minus what QuantidadeProduzirEncomenda returns for
    // this order, item and product. Example: 500 ordered and 350 returned leave 150, so 200 to
    // produce is refused.
    const double disponivel = pedido.fieldByName(QStringLiteral("QUANTIDADE")).asFloat()
                              - editor.QuantidadeProduzirEncomenda(item("SEQUENCIAL_PEDIDO").value(),
                                                                   item("ID_ITEM_TABELA_PCP").value(),
                                                                   item("SEQUENCIAL_PRODUTO").value());
    if (item("QUANTIDADE_PRODUZIR").asFloat() > disponivel)
        recusa(QStringLiteral("ATENÇÃO! A quantidade a produzir não pode ser maior que a quantidade encomenda do pedido (")
                   + comCasas(disponivel, 3) + QStringLiteral("). Por favor verifique."),
               MsgType::Warning);
}
