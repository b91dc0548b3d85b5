// Whether a raw-material line may be saved: the rules run, in order, when
// the raw-material dataset posts. Each refusal shows its own message and
// ends the post silently; the save's transaction then rolls back, the
// slaughter date already written into the order's items included.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "db/connection.h"
#include "detail/detalhe_regras_comum.h"
#include "detail/detalhe_sql.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheMateria.h"
#include "framework/dbcontrols.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include <QDate>

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::module::BoxIcon;
using korva::module::Dialogs;
using korva::module::MsgType;
namespace sql = korva::detail::sql;
using namespace korva::detail::regras;

namespace {

// Title shared by every information box raised in regrasDaProcedenciaMateria, including those
// raised through its exige lambda.
const QString informacao = QStringLiteral(".:: Informação ::.");

} // namespace

// True only while the raw-material row is being inserted; the "new or changed" checks below pair
// this with materiaMudou, because an inserted row has no saved value to compare against.
bool TF_ProgramacaoOrdemProducaoDetalhe::materiaNova() const
{
    return Q_MateriaPrima.state() == DatasetState::Insert;
}

// Compares the field's current value with its old value through sameFieldValue, so a field the
// user retyped to the same value does not count as changed.
bool TF_ProgramacaoOrdemProducaoDetalhe::materiaMudou(const char* campo)
{
    const auto f = materia(campo);
    return !korva::framework::sameFieldValue(f.value(), f.oldValue());
}

// The order matters here: the slaughter-date checks run first, then OBSERVACAO_REDUZIDA is filled,
// then the date is written into the items. The origin, product, lot, process, reception and
// tracing checks run after that update, so a refusal in any of them relies on the save's rollback
// to restore the items.
void TF_ProgramacaoOrdemProducaoDetalhe::Q_MateriaPrimaBeforePost()
{
    regrasDaDataAbateMateria();
    // OBSERVACAO_REDUZIDA keeps at most the first 250 characters of OBSERVACAO, so a 300-character
    // note is cut to 250; an empty note leaves it null.
    poe(materia("OBSERVACAO_REDUZIDA"),
        vazio(materia("OBSERVACAO")) ? QVariant() : QVariant(materia("OBSERVACAO").asString().left(250)));
    DataAbateParaItens();
    regrasDaProcedenciaMateria();
    regrasDoProdutoMateria();
    regrasDoLoteMateria();
    // The two "ignore" flags exclude each other: only both at 1 refuses, and every other
    // combination passes.
    if (materia("IGNORA_PESAGEM_CONFERENCIA").asInteger() == 1 && materia("IGNORA_LEITURA_ETIQUETA").asInteger() == 1)
        recusa(QStringLiteral("Operação não Permitida! É Necessário informar somente um dos campos \"Ignorar Pesagem "
                              "Conferência\" ou \"Ignorar Leitura Etiqueta\"!"),
               MsgType::Warning);
    // Runs only with the parameter at 1, an order of origin P, and a new row or a changed product
    // code.
    if (valorDe(Q_Parametros, "LOCALIZA_MATERIA_PRIMA_DESOSSA").toDouble() == 1
        && cab("ORIGEM").asString() == QLatin1String("P") && (materiaNova() || materiaMudou("CODIGO_PRODUTO"))) {
        Dataset ativo(&connection(), QStringLiteral("Q_ControleProducao"));
        abre(ativo, sql::controleProducaoAtivo(), {{"id_tabela_pcp", idOrdem()}});
        // The first column is read as a count, so any positive value means the order is already
        // running and the save is refused.
        if (ativo.field(0).asInteger() > 0)
            recusa(QStringLiteral("Operação não Permitida! Esta O.P. esta Ativa no Controle de Produção."),
                   MsgType::Error);
    }
    regrasDoProcessoMateria();
    regrasDaRecepcaoMateria();
    regrasDoRastreamentoMateria();
}

// The slaughter date: locked by deboning weighings and slaughter lots, one
// for all the items, and inside the window of a tendal line.
void TF_ProgramacaoOrdemProducaoDetalhe::regrasDaDataAbateMateria()
{
    const QVariant id = materia("ID_ORDEM_PRODUCAO").value();
    // Only an edited row whose date changed is locked; an insert that carries a date is not
    // checked against deboning weighings or slaughter lots here.
    if (Q_MateriaPrima.state() == DatasetState::Edit && materiaMudou("DATA_ABATE")) {
        if (existePesagemDesossa(id))
            recusa(QStringLiteral("Atenção! A Data de Abate da Pesagem Matéria-Prima não pode ser alterada, existe "
                                  "pesagem da Desossa!"),
                   MsgType::Warning);
        if (ExisteLoteAbateMateriaPrima(id))
            recusa(QStringLiteral("Não é permitido alterar a Data de Abate, existem lotes de abate informados!"),
                   MsgType::Warning);
    }
    // Without a date, or when the current item has produced nothing (quantity zero or negative),
    // the comparison with the items is skipped.
    if (vazio(materia("DATA_ABATE")) || valorDe(Q_ItemTabelaPCP, "QUANTIDADE_PRODUZIDA").toDouble() <= 0)
        return;
    Dataset datas(&connection(), QStringLiteral("Q_DataAbateItem"));
    abre(datas, sql::dataAbateItem(), {{"id_tabela_pcp", idOrdem()}});
    // An empty result leaves nothing to compare against, so the date is accepted.
    if (datas.isEmpty())
        return;
    const QString titulo = QStringLiteral(".:: Advertência ::.");
    // A QUANTIDADE_DATAS above 1 refuses outright, before the first column is ever read as the
    // items' single date.
    if (datas.fieldByName(QStringLiteral("QUANTIDADE_DATAS")).asInteger() > 1)
        recusaCaixa(QStringLiteral("Existem itens à produzir com \"data de abate\" diferentes.\rAcerte os itens para "
                                   "deixar com uma data de abate única!"),
                    titulo, BoxIcon::Error);
    // Only the date part is compared, so a time of day on either side never makes the two dates
    // differ.
    const QDate dosItens = datas.field(0).asDateTime().date();
    if (materia("DATA_ABATE").asDateTime().date() != dosItens)
        recusaCaixa(QStringLiteral("A \"data de abate\" informada é diferente da cadastrada nos itens à serem "
                                   "produzidos.\rTodos os itens possuem data de abate \"")
                        + dosItens.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\"!"),
                    titulo, BoxIcon::Error);
}

void TF_ProgramacaoOrdemProducaoDetalhe::DataAbateParaItens()
{
    // A leftover row (SOBRA = 1) is treated like a row without a date: it cannot satisfy
    // ExigeDataAbate, and its date is never copied to the items.
    const bool sobra = materia("SOBRA").asInteger() == 1;
    // When the order requires a slaughter date, an empty date or a leftover row refuses with an
    // information box.
    if ((vazio(materia("DATA_ABATE")) || sobra) && ExigeDataAbate(idOrdem()))
        recusaCaixa(QStringLiteral("Operação não realizada! Data Abate não foi informada. Por favor Verifique!"),
                    QStringLiteral(".:: Advertência  ::."), BoxIcon::Information);
    if (!vazio(materia("DATA_ABATE")) && !sobra) {
        // In the save's transaction: a later refusal leaves the items as they were.
        Dataset itens(&connection(), QStringLiteral("Q_DataAbateParaItens"));
        // Binds the row's date and SIF and the order id, then runs the statement directly instead
        // of writing through the items dataset.
        itens.setSql(sql::dataAbateParaItens());
        itens.param(QStringLiteral("data_abate")) = materia("DATA_ABATE").value();
        itens.param(QStringLiteral("sif")) = materia("SIF").value();
        itens.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
        itens.execSql();
    }
    // The items dataset is refreshed only while it is open, and it keeps its current record, so
    // the grid shows the dates just written.
    if (Q_ItemTabelaPCP.active())
        AtualizaMantendoPosicao(Q_ItemTabelaPCP);
}

// Origin, cost valuation, slaughter lot and slaughter-date window.
void TF_ProgramacaoOrdemProducaoDetalhe::regrasDaProcedenciaMateria()
{
    // The origin is required before any other check in this group; focus moves to its editor
    // before the silent abort, so the user lands on the missing field.
    if (vazio(materia("ID_PROCEDENCIA"))) {
        Dialogs::current().messageBox(QStringLiteral("Operação não realizada! Procedência não foi informada."),
                                      informacao, BoxIcon::Information, korva::module::Ok);
        focaEditorMateria(QStringLiteral("edtProcedencia"));
        korva::module::abortSilently();
    }
    // With no editor open the valuation method is an empty string, so neither of the two
    // method-specific requirements below applies.
    const QString metodo = editorMateria_ ? editorMateria_->descricaoValorizacao() : QString();
    // Shows the message, focuses the named editor control and aborts silently, the same sequence
    // used for the missing origin above.
    const auto exige = [this](const QString& texto, const char* controle) {
        Dialogs::current().messageBox(texto, informacao, BoxIcon::Information, korva::module::Ok);
        focaEditorMateria(QLatin1String(controle));
        korva::module::abortSilently();
    };
    // zeroOuVazio treats a reception id of 0 as missing, just like an empty one.
    if (metodo == QLatin1String("NOTA FISCAL DE COMPRA") && zeroOuVazio(materia("ID_RECEPCAO_PRODUTO")))
        exige(QStringLiteral("Operação não realizada! Ordem de Recebimento deve ser informada."), "edtRecepcao");
    if (metodo == QLatin1String("ABATE DO DIA SELECIONADO") && vazio(materia("DATA_ABATE")))
        exige(QStringLiteral("Operação não realizada! Data do Abate deve ser informada."), "edtDataAbate");

    // An empty lot number clears any slaughter-lot id resolved earlier, so a stale id does not
    // stay on the row.
    if (vazio(materia("NUMERO_LOTE"))) {
        if (!materia("ID_LOTE_ABATE").isNull())
            materia("ID_LOTE_ABATE").clear();
    } else {
        if (vazio(materia("DATA_ABATE")))
            recusa(QStringLiteral("Atenção, informe a data do Abate!"), MsgType::Warning);
        // The lot id is looked up by slaughter line, date and lot number; when nothing matches,
        // null is stored instead of refusing.
        Dataset lote(&connection(), QStringLiteral("Q_LoteAbateNumero"));
        abre(lote, sql::loteAbateDoNumero(),
             {{"id_linha_producao_abate", materia("ID_LINHA_PRODUCAO_ABATE").value()},
              {"data_abate", materia("DATA_ABATE").value()},
              {"numero_lote", materia("NUMERO_LOTE").value()}});
        poe(materia("ID_LOTE_ABATE"), lote.isEmpty() ? QVariant() : lote.field(0).value());
    }
}

// Product required, its data, and once per order (per slaughter lot where
// the front label prints it).
void TF_ProgramacaoOrdemProducaoDetalhe::regrasDoProdutoMateria()
{
    // The product becomes mandatory either through the parameter or whenever the stock control
    // version is 2.
    if ((valorDe(Q_Parametros, "EXIGE_PRODUTO_MATERIA_PRIMA_OP").toDouble() == 1 || v_versao_controle_estoque == 2)
        && vazio(materia("CODIGO_PRODUTO")))
        recusa(QStringLiteral("É Necessário Informar o Produto!"), MsgType::Warning);
    if (!vazio(materia("CODIGO_PRODUTO"))) {
        Dataset produto(&connection(), QStringLiteral("Q_ProdutoMateria"));
        abre(produto, sql::produtoDaMateria(), {{"codigo_produto", materia("CODIGO_PRODUTO").asString().trimmed()}});
        // When the lookup finds the product, the sequential is refreshed. The unit of measure is
        // set only on a new row or when the sequential changed, so a unit picked by hand survives
        // an edit that keeps the same product.
        if (!produto.isEmpty()) {
            poe(materia("SEQUENCIAL_PRODUTO"), produto.field(0).value());
            if (materiaNova() || materiaMudou("SEQUENCIAL_PRODUTO"))
                poe(materia("CODIGO_UNIDADE_MEDIDA"), produto.field(1).value());
        }
        // When the line does not use the input unit of measure, the unit is blanked, overriding
        // whatever the lookup just set.
        if (valorDe(Q_Linha, "UTILIZA_UN_MEDIDA_INSUMO_CONS").toDouble() == 0)
            poe(materia("CODIGO_UNIDADE_MEDIDA"), QVariant());
    } else {
        poe(materia("SEQUENCIAL_PRODUTO"), QVariant());
    }
    const bool porLote = valorDe(Q_Parametros, "IMPRIME_LOTE_ABATE_TESTEIRA").toDouble() == 1;
    const auto lote = materia("ID_LOTE_ABATE");
    // A null lot counts as 0 before the comparison: clearing a lot whose old id was 5 is a change
    // (0 against 5), while null to null is not.
    const bool outroLote = (lote.isNull() ? 0.0 : lote.asFloat()) != lote.oldValue().toDouble();
    // The duplicate check runs only when something relevant moved: a new row, a different product,
    // or, with per-lot printing on, a different slaughter lot.
    if (!(materiaNova() || materiaMudou("SEQUENCIAL_PRODUTO") || (porLote && outroLote)))
        return;
    Dataset repetido(&connection(), QStringLiteral("Q_ProdutoRepetido"));
    // por_lote_abate is passed as 1.0 or 0.0 so that the query can take the slaughter lot into
    // account only when per-lot printing is on.
    abre(repetido, sql::produtoRepetidoNaOrdem(),
         {{"id_tabela_pcp", idOrdem()},
          {"sequencial_produto", materia("SEQUENCIAL_PRODUTO").value()},
          {"id_ordem_producao", materia("ID_ORDEM_PRODUCAO").value()},
          {"por_lote_abate", porLote ? 1.0 : 0.0},
          {"id_lote_abate", lote.value()}});
    if (repetido.field(0).asInteger() > 0)
        recusa(QStringLiteral("Produto Informado já Cadastrado para Esta O.P."), MsgType::Warning);
}

// The production lot: of the order's family where yield counts, of the
// order's operation, required with stock control version 2.
void TF_ProgramacaoOrdemProducaoDetalhe::regrasDoLoteMateria()
{
    // Maps the order's operation to a lot type: P gives PR, R gives RP, and any other code, C
    // included, gives RC.
    const QString operacao = cab("OPERACAO").asString();
    const QString tipo = operacao == QLatin1String("P")   ? QStringLiteral("PR")
                         : operacao == QLatin1String("R") ? QStringLiteral("RP")
                                                          : QStringLiteral("RC");
    Dataset lote(&connection(), QStringLiteral("Q_Lote"));
    abre(lote, sql::loteDaOperacao(),
         {{"numero_lote", materia("NUMERO_LOTE_PRODUCAO").value()},
          {"codigo_empresa", cab("CODIGO_EMPRESA").value()},
          {"operacao", tipo},
          {"sobra", materia("SOBRA").asInteger() == 1 ? 1.0 : 0.0}});
    // When no lot is found, the save is refused only under stock control version 2; otherwise the
    // remaining lot checks are skipped.
    if (lote.isEmpty()) {
        if (v_versao_controle_estoque == 2)
            recusa(QStringLiteral("É Necessário Informar o Lote!"), MsgType::Warning);
        return;
    }
    // Family membership is checked only when yield is used and the order's origin is not T; a
    // first column of 0 refuses.
    if (configuracao("UTILIZA_RENDIMENTO") == 1 && cab("ORIGEM").asString() != QLatin1String("T")) {
        Dataset familia(&connection(), QStringLiteral("Q_LoteFamilia"));
        abre(familia, sql::loteDaFamilia(),
             {{"id_familia", cab("ID_FAMILIA").value()},
              {"codigo_empresa", cab("CODIGO_EMPRESA").value()},
              {"numero_lote", materia("NUMERO_LOTE_PRODUCAO").value()}});
        if (familia.field(0).asInteger() == 0)
            recusa(QStringLiteral("Este Lote não pertence à Família ") + cab("DESCRICAO_FAMILIA").asString()
                       + QStringLiteral("!"),
                   MsgType::Error);
    }
    const QString doLote = lote.fieldByName(QStringLiteral("OPERACAO")).asString();
    // Pairs each order operation with the lot type it requires and the name shown in the message;
    // an operation other than P, R or C matches no entry and passes.
    const std::pair<const char*, const char*> exigidos[] = {{"P", "PR"}, {"R", "RP"}, {"C", "RC"}};
    const char* const nomes[] = {"Produção", "Reprocesso", "Reclassificação"};
    for (int i = 0; i < 3; ++i)
        if (operacao == QLatin1String(exigidos[i].first) && doLote != QLatin1String(exigidos[i].second))
            recusa(QStringLiteral("Lote não permitido! Utilize lotes que sejam do tipo \"") + QString::fromUtf8(nomes[i])
                       + QStringLiteral("\"."),
                   MsgType::Warning);
}

// The production step, as for the items, against the order's other lines
// and all its items.
void TF_ProgramacaoOrdemProducaoDetalhe::regrasDoProcessoMateria()
{
    // A line without production steps, or a leftover row, carries no process, so ID_PROCESSO is
    // cleared instead of checked.
    if (valorDe(Q_Linha, "POSSUI_ETAPAS_PRODUCAO").toDouble() != 1 || materia("SOBRA").asInteger() == 1) {
        poe(materia("ID_PROCESSO"), QVariant());
    } else {
        if (vazio(materia("ID_PROCESSO")))
            recusa(QStringLiteral("Operação não permitida! É obrigatório informar o Processo. Por favor verifique."),
                   MsgType::Warning);
        Dataset grupo(&connection(), QStringLiteral("Q_GrupoProcesso"));
        abre(grupo, sql::grupoProcessoMateria(),
             {{"id_processo", materia("ID_PROCESSO").value()},
              {"id_linha_producao", idLinha()},
              {"id_tabela_pcp", idOrdem()},
              {"id_ordem_producao", materia("ID_ORDEM_PRODUCAO").value()}});
        if (grupo.isEmpty())
            recusa(QStringLiteral("ATENÇÃO! Processo não localizado ou não parametrizado na Linha de Produção. Por "
                                  "favor verifique."),
                   MsgType::Warning);
        recusaOutroGrupoProcesso(grupo);
    }
    // The slaughter-date window of a tendal line, only for a date typed now.
    const auto abate = materia("DATA_ABATE");
    // A date counts as typed now when the row is new, had no date before, or the date changed; an
    // unchanged existing date is not rechecked against the window.
    const bool novaData = materiaNova() || abate.oldValue().isNull() || materiaMudou("DATA_ABATE");
    if (vazio(abate) || !novaData || cab("ORIGEM").asString() != QLatin1String("T"))
        return;
    Dataset limite(&connection(), QStringLiteral("Q_LimiteDataAbate"));
    // The limit comes from a query given the company's DIAS_LIMITE_DATA_ABATE; only date parts are
    // compared, and a date equal to the limit passes.
    abre(limite, sql::limiteDataAbate(), {{"dias", valorDe(programacao_.Q_Empresa, "DIAS_LIMITE_DATA_ABATE")}});
    const QDate l = limite.field(0).asDateTime().date();
    if (abate.asDateTime().date() < l)
        recusa(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! A Data do Abate tem que ser maior ou igual a ")
                   + l.toString(QStringLiteral("dd/MM/yyyy")),
               MsgType::Error);
}

// The reception the order demands, one for all its lines, and the traced
// item of a finished-product reception.
void TF_ProgramacaoOrdemProducaoDetalhe::regrasDaRecepcaoMateria()
{
    // The reception rules apply only when the header flag is exactly 1.
    if (cab("OBRIGA_ORDEM_RECEBIMENTO_OP").asInteger() != 1)
        return;
    if (zeroOuVazio(materia("ID_RECEPCAO_PRODUTO")))
        recusa(QStringLiteral("Necessário informar o campo Ordem Recebimento!"), MsgType::Error);
    Dataset outra(&connection(), QStringLiteral("Q_OutraRecepcao"));
    abre(outra, sql::outraRecepcaoNaOrdem(),
         {{"id_tabela_pcp", idOrdem()},
          {"id_ordem_producao", materia("ID_ORDEM_PRODUCAO").value()},
          {"id_recepcao_produto", materia("ID_RECEPCAO_PRODUTO").value()}});
    // Any row returned refuses, and the message quotes its first column as the conflicting
    // reception.
    if (!outra.isEmpty())
        recusa(QStringLiteral("Operação não Permitida! Esta O.P já possui uma Matéria-Prima com a Ordem de "
                              "Recebimento ( ")
                   + numero(outra.field(0).asFloat()) + QStringLiteral(" ), divergente da que esta inserindo!"),
               MsgType::Warning);
    Dataset recepcao(&connection(), QStringLiteral("Q_RastreabilidadeRecepcao"));
    abre(recepcao, sql::rastreabilidadeRecepcao(), {{"id_recepcao_produto", materia("ID_RECEPCAO_PRODUTO").value()}});
    // A tracing id is required only when the reception's first column is 1 and its second is P; an
    // empty result skips the requirement.
    if (!recepcao.isEmpty() && recepcao.field(0).asInteger() == 1
        && recepcao.field(1).asString() == QLatin1String("P") && zeroOuVazio(materia("ID_RECEPCAO_ITEM_RASTREADO")))
        recusa(QStringLiteral("Atenção é Obrigatório informar o ID Rastreamento para Ordens de Recebimento com "
                              "Rastreabilidade Produto Acabado! Verifique."),
               MsgType::Error);
}

void TF_ProgramacaoOrdemProducaoDetalhe::regrasDoRastreamentoMateria()
{
    const auto rastreado = materia("ID_RECEPCAO_ITEM_RASTREADO");
    // An empty or zero tracing id skips every tracing check.
    if (zeroOuVazio(rastreado))
        return;
    if (materiaNova() || materiaMudou("ID_RECEPCAO_ITEM_RASTREADO")) {
        Dataset saldo(&connection(), QStringLiteral("Q_SaldoRastreado"));
        abre(saldo, sql::saldoRastreado(), {{"id_recepcao_item_rastreado", rastreado.value()}});
        // No row, or a balance of 0 or less, refuses; a balance of 0.5 passes.
        if (saldo.isEmpty() || saldo.field(0).asFloat() <= 0)
            recusa(QStringLiteral("Atenção! O ID Rastreamento não possui saldo a produzir"), MsgType::Error);
    }
    Dataset outro(&connection(), QStringLiteral("Q_OutroRastreado"));
    abre(outro, sql::outroRastreadoNaOrdem(),
         {{"id_tabela_pcp", idOrdem()}, {"id_ordem_producao", materia("ID_ORDEM_PRODUCAO").value()}});
    // Compares, as numbers, against the tracing id the order already holds; when the order has
    // none yet, any id passes.
    if (!outro.isEmpty() && outro.field(0).asFloat() != rastreado.asFloat())
        recusa(QStringLiteral("ID Rastreamento não pode ser diferente do Inserido Inicialmente ( ")
                   + numero(outro.field(0).asFloat()) + QStringLiteral(" ) ! Verifique."),
               MsgType::Error);
    Dataset item(&connection(), QStringLiteral("Q_RastreadoDaRecepcao"));
    abre(item, sql::rastreadoDaRecepcao(),
         {{"id_recepcao_item_rastreado", rastreado.value()},
          {"id_recepcao_produto", materia("ID_RECEPCAO_PRODUTO").value()}});
    if (item.isEmpty())
        recusa(QStringLiteral("ID Rastreamento não cadastrado para a Ordem Recebimento Informado! Verifique."),
               MsgType::Error);
    // Product codes are compared as exact strings here, so trailing spaces make a difference, even
    // though the product lookup above trims the code.
    if (item.field(0).asString() != materia("CODIGO_PRODUTO").asString())
        recusa(QStringLiteral("Produto informado no Rastreamento divergênte do produto da Matéria-Prima! Verifique."),
               MsgType::Error);
}
