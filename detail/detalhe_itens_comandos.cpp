// The commands of the items tab: adding and changing an item through the
// item editor, the defaults of a new item, deleting the selected items and
// setting their box tare.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "detail/detalhe_sql.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheItem.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheTara.h"
#include "framework/dbgrid.h"
#include "framework/numedit.h"
#include "lookups/pesquisa_campo.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QToolButton>

#include <set>

using korva::db::Dataset;
using korva::module::Dialogs;
using korva::module::MsgType;
namespace sql = korva::detail::sql;

namespace {

// Only informs the user; unlike an aborting error, the caller decides whether to go on.
void informa(const QString& texto)
{
    Dialogs::current().messageDlg(texto, MsgType::Information, korva::module::Ok);
}

// Returns the first column of the first row as an integer; with a null parameter name the query
// runs without parameters, as for statements that read ids placed earlier in the IN-clause table.
int contagem(korva::db::Connection& c, const QString& texto, const char* parametro, const QVariant& valor)
{
    Dataset q(&c, QStringLiteral("Q_Contagem"));
    q.setSql(texto);
    if (parametro)
        q.param(QLatin1String(parametro)) = valor;
    q.open();
    return q.field(0).asInteger();
}

// The dataset rows of the grid's selected rows, group rows left out.
std::vector<int> linhasSelecionadas(korva::framework::DBGroupedGrid* grade)
{
    // A set, so several selected cells of one row give that row once, and the rows come back in
    // ascending order.
    std::set<int> linhas;
    if (grade->selectionModel())
        for (const QModelIndex& i : grade->selectionModel()->selectedIndexes()) {
            const QVariant linha = i.data(korva::framework::DatasetRowRole);
            // Rows with no valid, non-negative dataset row (group rows) are skipped.
            if (linha.isValid() && linha.toInt() >= 0)
                linhas.insert(linha.toInt());
        }
    return {linhas.begin(), linhas.end()};
}

} // namespace

// Built once and kept for the form's life; the callbacks below let the editor read the header,
// company, line and raw material, and write back into this form's state, so they capture this and
// rely on the form outliving the editor.
TF_ProgramacaoOrdemProducaoDetalheItem& TF_ProgramacaoOrdemProducaoDetalhe::editorItem()
{
    if (!editorItem_) {
        korva::editors::ItemDaOrdem ordem;
        const auto valorDe = [](const Dataset& q, const char* campo) {
            // A closed or empty dataset, or one without the column, gives a null value; otherwise
            // the current row's value is read.
            const int coluna = q.active() && !q.isEmpty() ? q.fieldIndex(QLatin1String(campo)) : -1;
            return coluna >= 0 ? q.value(q.currentRow(), coluna) : QVariant();
        };
        ordem.ordem = [this](const char* campo) {
            // A field the header lacks gives a null value.
            return cabecalho().fieldIndex(QLatin1String(campo)) >= 0 ? cab(campo).value() : QVariant();
        };
        ordem.empresa = [this, valorDe](const char* campo) { return valorDe(programacao_.Q_Empresa, campo); };
        ordem.linha = [this, valorDe](const char* campo) { return valorDe(Q_Linha, campo); };
        // Asks the database, so it reports stored items, not pending rows in the grid.
        ordem.temItensSalvos = [this] {
            Dataset salvos(&connection(), QStringLiteral("Q_Verifica_Item"));
            salvos.setSql(sql::verificaItem());
            salvos.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
            salvos.open();
            return !salvos.isEmpty();
        };
        ordem.sifMateriaPrima = [this, valorDe] { return valorDe(Q_MateriaPrima, "SIF"); };
        ordem.habilitadoUE = [this] { return habilitadoUE; };
        ordem.geraPrioridadeProducao = [this](const QVariant& produto, const QVariant& item, double o) {
            return geraPrioridadeProducao(produto, item, o);
        };
        // Marks the insert as coming from the add button, so Q_ItemTabelaPCPAfterInsert accepts an
        // insert started from inside the editor.
        ordem.insereItem = [this] { sender_insert = QStringLiteral("b_addItem"); };
        // Lets the editor set the baseline that the allocation total and the label-registration
        // audit compare against.
        ordem.valoresAnteriores = [this](const QVariant& quantidade, const QString& registro) {
            quantidade_anterior = quantidade;
            Registro_Rotulo_Anterior = registro;
        };
        editorItem_ = std::make_unique<TF_ProgramacaoOrdemProducaoDetalheItem>(DS_ItemTabelaPCP, std::move(ordem), this);
        editorItem_->setConnection(&connection());
    }
    return *editorItem_;
}

// Applies only when the header's LOTE_ABATE_ETIQUETA is 1. If the order has no slaughter lot at
// all, it warns and refuses. Otherwise it refuses at the first raw material whose
// ID_ORDEM_PRODUCAO is among those still lacking a lot.
bool TF_ProgramacaoOrdemProducaoDetalhe::ValidaLoteAbateMateriaPrima()
{
    if (cab("LOTE_ABATE_ETIQUETA").asInteger() != 1)
        return true;
    const QString falta = QStringLiteral("Atenção! Para esta OP é obrigatório informar Lote Abate na Aba \"Matéria Prima\"");
    if (contagem(connection(), sql::loteAbateDaOrdem(), "id_tabela_pcp", idOrdem()) == 0) {
        Dialogs::current().messageDlg(falta, MsgType::Warning, korva::module::Ok);
        return false;
    }
    Dataset semLote(&connection(), QStringLiteral("Q_LinhasSemLoteAbate"));
    semLote.setSql(sql::linhasSemLoteAbate());
    semLote.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
    semLote.open();
    // The ids are compared as doubles, the same way they are read from Q_MateriaPrima below.
    std::set<double> faltam;
    for (semLote.first(); !semLote.eof(); semLote.next())
        faltam.insert(semLote.field(0).asFloat());
    // The loop leaves Q_MateriaPrima on the offending row, so the edit button clicked below opens
    // that raw material.
    for (Q_MateriaPrima.first(); !Q_MateriaPrima.eof(); Q_MateriaPrima.next()) {
        if (!faltam.count(Q_MateriaPrima.fieldByName(QStringLiteral("ID_ORDEM_PRODUCAO")).asFloat()))
            continue;
        const int resposta = Dialogs::current().messageDlg(
            falta + QStringLiteral("\rDeseja informar Lote Abate para a Matéria-Prima ")
                + Q_MateriaPrima.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString() + QStringLiteral("-")
                + Q_MateriaPrima.fieldByName(QStringLiteral("DESCRICAO_PRODUTO")).asString() + QStringLiteral(" ?"),
            MsgType::Confirmation, korva::module::Yes | korva::module::No);
        // The answer only decides whether the edit opens; the item command is refused either way.
        if (resposta == korva::module::Yes && b_modificaMateria->isEnabled())
            b_modificaMateria->click();
        return false;
    }
    return true;
}

// A UE line without production stages, for a production operation of process type T or D, needs
// its raw material first; the add is refused while Q_MateriaPrima is empty.
void TF_ProgramacaoOrdemProducaoDetalhe::b_addItemClick()
{
    const QString tipo = cab("TIPO_PROCESSO").asString();
    if (habilitadoUE && Q_Linha.active() && !Q_Linha.isEmpty()
        && Q_Linha.fieldByName(QStringLiteral("POSSUI_ETAPAS_PRODUCAO")).asInteger() == 0
        && cab("OPERACAO").asString() == QLatin1String("P") && Q_MateriaPrima.isEmpty()
        && (tipo == QLatin1String("T") || tipo == QLatin1String("D"))) {
        Dialogs::current().messageBox(
            QStringLiteral("Para esta linha  de Produção é Necessário Primeiro informar a Matéria-Prima"), QString(),
            korva::module::BoxIcon::Warning, korva::module::Ok);
        return;
    }
    if (!ValidaLoteAbateMateriaPrima())
        return;
    gravaCabecalhoAntes();
    HabilitaBotoes();
    // Set before the editor creates the row so Q_ItemTabelaPCPAfterInsert accepts it, and cleared
    // on both exits so a later insert from the grid alone is still refused.
    sender_insert = QStringLiteral("b_addItem");
    try {
        editorItem().liberaProdutoELote();
        editorItem().NovoRegistro(Q_ItemTabelaPCP);
    } catch (...) {
        // Cleared before rethrowing, so a failing editor does not leave grid inserts open.
        sender_insert.clear();
        throw;
    }
    sender_insert.clear();
    AtualizaMantendoPosicao(Q_ItemTabelaPCP);
}

void TF_ProgramacaoOrdemProducaoDetalhe::b_modificaItemClick()
{
    if (!ValidaLoteAbateMateriaPrima())
        return;
    HabilitaBotoes();
    editorItem().liberaProdutoELote();
    editorItem().AlteraRegistro(Q_ItemTabelaPCP);
}

// The priority is whatever the first column of the query returns for this order, product
// sequential and item id.
int TF_ProgramacaoOrdemProducaoDetalhe::geraPrioridadeProducao(const QVariant& sequencialProduto,
                                                               const QVariant& idItemTabelaPcp, double idTabelaPcp)
{
    Dataset q(&connection(), QStringLiteral("Q_PrioridadeProducao"));
    q.setSql(sql::prioridadeProducao());
    q.param(QStringLiteral("id_tabela_pcp")) = idTabelaPcp;
    q.param(QStringLiteral("sequencial_produto")) = sequencialProduto;
    q.param(QStringLiteral("id_item_tabela_pcp")) = idItemTabelaPcp;
    q.open();
    return q.field(0).asInteger();
}

void TF_ProgramacaoOrdemProducaoDetalhe::Q_ItemTabelaPCPAfterInsert()
{
    // Items come in through the add button only, never by the grid alone.
    if (sender_insert != QLatin1String("b_addItem")) {
        // Cancelling before the silent abort drops the row, so none of the defaults below are set.
        Q_ItemTabelaPCP.cancel();
        korva::module::abortSilently();
    }
    auto poe = [this](const char* campo, const QVariant& valor) { item(campo).setValue(valor); };
    // The id comes from the sequence at insert time, so it is known before saving and can be
    // passed to the priority query below.
    poe("ID_ITEM_TABELA_PCP",
        korva::module::ProximoValorSequencia(connection(), QStringLiteral("korva_pcp.sq_item_tabela_pcp")));
    poe("ID_TABELA_PCP", idOrdem());
    poe("CODIGO_EMPRESA", cab("CODIGO_EMPRESA").value());
    poe("SITUACAO", QStringLiteral("A"));
    for (const char* zero : {"LIMITE_MINIMO_PESO", "LIMITE_MAXIMO_PESO", "PERCENTUAL_VARIACAO_EMBALAGEM", "PALLET_DISTINTO",
                             "TOLERANCIA", "PERCENTUAL_DESOSSA", "IMPRIMIR_DATA_ABATE_REPROCESSO",
                             "GERA_CONSUMO_AUTO_OP_DESTINO", "IMPRIME_ETIQUETA_PALLET", "ENDERECAR_AUTOMATICAMENTE"})
        poe(zero, 0.0);
    for (const char* um : {"IMPRIME_VALIDADE", "IMPRIME_DATA_PRODUCAO", "IMPRIME_RASTREABILIDADE"})
        poe(um, 1.0);
    poe("TIPO_UNIDADE_MEDIDA", QStringLiteral("P"));
    poe("UNIDADE_PRODUZIDA_PALLET", QStringLiteral("C"));
    poe("FORMATO_DATA_ETIQUETA", QStringLiteral("DD/MM/YYYY"));
    const bool pecas = Q_Linha.active() && !Q_Linha.isEmpty()
                       && Q_Linha.fieldByName(QStringLiteral("INFORMAR_QTDE_PECAS")).asInteger() != 0;
    // A line that asks for piece counts gets a range of 0 up to the same ceiling used for the
    // quantity; any other line is fixed at exactly 1 piece.
    poe("QTD_MINIMA_PECAS", pecas ? 0.0 : 1.0);
    poe("QTD_MAXIMA_PECAS", pecas ? 999999999.0 : 1.0);
    poe("QUANTIDADE_PRODUZIR", 999999999.0);

    // When the order already has a stored item, the new one starts from that item's product, lot,
    // process, language and layouts.
    Dataset anterior(&connection(), QStringLiteral("Q_Verifica_Item"));
    anterior.setSql(sql::verificaItem());
    anterior.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
    anterior.open();
    if (!anterior.isEmpty()) {
        auto copia = [&](const char* campo) { poe(campo, anterior.fieldByName(QLatin1String(campo)).value()); };
        for (const char* campo : {"NUMERO_LOTE", "ID_PARAMETRO_LOTE", "ID_IDIOMA", "ID_LAYOUT_EXP", "CODIGO_PRODUTO",
                                  "SEQUENCIAL_PRODUTO", "ID_PROCESSO", "DESCRICAO_PROCESSO", "DESCRICAO_LOTE",
                                  "DESCRICAO_IDIOMA", "NOME_PRODUTO", "DESCRICAO_LAYOUT", "FATOR_RASTREABILIDADE_DESOSSA"})
            copia(campo);
        // These layouts are copied only when non-zero, so a zero in the stored item keeps the new
        // item's value.
        for (const char* campo : {"ID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_EXP_SECUNDARIO", "ID_LAYOUT_ETIQUETA_PALLET"})
            if (anterior.fieldByName(QLatin1String(campo)).asFloat() != 0)
                copia(campo);
    }
    auto& linha = programacao_.Q_Empresa;
    const QVariant sifDaEmpresa = linha.active() && !linha.isEmpty() ? linha.fieldByName(QStringLiteral("SIF")).value()
                                                                    : QVariant();
    // With UE enabled, the raw material's SIF wins and an empty one falls back to the company's,
    // which may be null. Without it, only a non-empty company SIF is set. For example, a material
    // SIF of "" and a company SIF of "X" give "X".
    if (habilitadoUE) {
        const QVariant sifDaMateria = Q_MateriaPrima.active() && !Q_MateriaPrima.isEmpty()
                                          ? Q_MateriaPrima.fieldByName(QStringLiteral("SIF")).value()
                                          : QVariant();
        poe("SIF", sifDaMateria.toString().isEmpty() ? sifDaEmpresa : sifDaMateria);
    } else if (!sifDaEmpresa.toString().isEmpty()) {
        poe("SIF", sifDaEmpresa);
    }
    // Only when a product was copied from a stored item, since the priority depends on the product
    // sequential.
    if (!item("SEQUENCIAL_PRODUTO").isNull())
        poe("PRIORIDADE_PRODUCAO", geraPrioridadeProducao(item("SEQUENCIAL_PRODUTO").value(),
                                                          item("ID_ITEM_TABELA_PCP").value(), idOrdem()));
    if (cab("DATA_PRODUCAO_IGUAL_PROGRAM").asInteger() == 1)
        poe("DATA_PRODUCAO", cab("DATA_PROGRAMACAO").value());
    // TURNO1 to TURNO4 follow the header: 1 when the header's shift is 1, and 0 for any other
    // value.
    for (int turno = 1; turno <= 4; ++turno) {
        const QString campo = QStringLiteral("TURNO%1").arg(turno);
        Q_ItemTabelaPCP.fieldByName(campo).setValue(cab(campo.toLatin1().constData()).asInteger() == 1 ? 1.0 : 0.0);
    }
}

// Rows already produced are never deleted. A single produced row refuses the whole command, while
// among several the produced ones are kept and reported after the others go.
void TF_ProgramacaoOrdemProducaoDetalhe::b_excluiItemClick()
{
    HabilitaBotoes();
    const std::vector<int> linhas = linhasSelecionadas(cxGrid1DBBandedTableView1);
    if (linhas.empty()) {
        informa(QStringLiteral("É necessário selecionar o(s) item(s) a ser(em) excluídos!"));
        cxGrid1DBBandedTableView1->setFocus();
        return;
    }
    // IN-clause slot 99 is cleared before the question, so ids from an earlier use do not mix with
    // this selection.
    korva::module::LimpaClausulaIn(connection(), 99);
    if (Dialogs::current().messageDlg(QStringLiteral("Deseja excluir o(s) registro(s) selecionado(s)?"),
                                      MsgType::Confirmation, korva::module::Yes | korva::module::No)
        != korva::module::Yes)
        return;
    const int produzida = Q_ItemTabelaPCP.fieldIndex(QStringLiteral("QUANTIDADE_PRODUZIDA"));
    const int chave = Q_ItemTabelaPCP.fieldIndex(QStringLiteral("ID_ITEM_TABELA_PCP"));
    if (linhas.size() == 1 && Q_ItemTabelaPCP.value(linhas[0], produzida).toDouble() != 0) {
        informa(QStringLiteral(" Exclusão não permitida, item já produzido!"));
        return;
    }
    bool manteve = false;
    QList<double> itens;
    for (int linha : linhas) {
        if (Q_ItemTabelaPCP.value(linha, produzida).toDouble() != 0)
            manteve = true;
        else
            itens << Q_ItemTabelaPCP.value(linha, chave).toDouble();
    }
    // The label check and the delete read their ids from slot 99, which is why both statements run
    // without parameters.
    korva::module::InsereNumerosClausulaIn(connection(), 99, itens);
    // One printed internal label on any gathered item blocks the deletion of every item.
    if (contagem(connection(), sql::etiquetaInternaImpressa(), nullptr, {}) > 0) {
        informa(QStringLiteral(" Exclusão não permitida, existem etiquetas internas impressas!"));
        return;
    }
    Dataset exclui(&connection(), QStringLiteral("Q_ExcluiItens"));
    exclui.setSql(sql::excluiItens());
    // The rows are deleted straight in the database rather than through Q_ItemTabelaPCP, hence the
    // reload right after.
    exclui.execSql();
    reabre(Q_ItemTabelaPCP);
    if (manteve)
        informa(QStringLiteral(" Algum(ns) item(ns) não foram excluído(s), pois já estão produzidos.!"));
}

void TF_ProgramacaoOrdemProducaoDetalhe::btnAlterarTaraClick()
{
    // Guards against calls made while the button is disabled.
    if (!btnAlterarTara->isEnabled())
        return;
    TF_ProgramacaoOrdemProducaoDetalheTara tara(this);
    const bool confirmado = Dialogs::current().execModal(tara) == QDialog::Accepted;
    if (confirmado) {
        const int chave = Q_ItemTabelaPCP.fieldIndex(QStringLiteral("ID_ITEM_TABELA_PCP"));
        for (int linha : linhasSelecionadas(cxGrid1DBBandedTableView1)) {
            // One item's failure does not keep the others from their tare.
            try {
                Dataset q(&connection(), QStringLiteral("Q_AlteraTara"));
                q.setSql(sql::alteraTara());
                // Choosing to clear the content writes a null tare instead of the typed value.
                q.param(QStringLiteral("TARA_ORDEM_PRODUCAO")) = tara.LimparConteudo() ? QVariant() : QVariant(tara.Tara());
                q.param(QStringLiteral("ID_ITEM_TABELA_PCP")) = Q_ItemTabelaPCP.value(linha, chave);
                q.execSql();
            } catch (const std::exception& e) {
                Dialogs::current().messageDlg(QStringLiteral("Falha ao atualizar a tara dos itens selecionados. Erro: ")
                                                  + QString::fromUtf8(e.what()),
                                              MsgType::Warning, korva::module::Ok);
            }
        }
        // Shown even when some items failed, after their own warnings.
        informa(QStringLiteral("Processo de alteração da Tara Caixa Concluído!"));
    }
    // Reloaded whether the dialog was accepted or not.
    reabre(Q_ItemTabelaPCP);
}

// --- the sales-order cell

void TF_ProgramacaoOrdemProducaoDetalhe::cxGrid1DBBandedTableView1ID_ORDEM_VENDAPropertiesButtonClick()
{
    // An order made for a sales order gives it to all its items.
    if (cab("ID_ORDEM_VENDA").asFloat() != 0 || Q_ItemTabelaPCP.isEmpty())
        return;
    // The lookup is limited to sales orders matching the current item's product sequential.
    korva::lookups::OpcoesPesquisa opcoes;
    opcoes.params[QStringLiteral("sequencial_produto")] = item("SEQUENCIAL_PRODUTO").value();
    // After a pick, the allocated total and contract balance are recomputed for the new sales
    // order.
    korva::lookups::pesquisaCampo(Q_ItemTabelaPCP, QStringLiteral("ID_ORDEM_VENDA"), sql::pesquisaOrdemVendaItem(),
                                  opcoes, [this] { AtualizaValoresItem(); });
}

void TF_ProgramacaoOrdemProducaoDetalhe::cxGrid1DBBandedTableView1ID_ORDEM_VENDAPropertiesValidate(const QVariant& valor)
{
    // A typed value can arrive while browsing, so the item is put in edit first.
    if (Q_ItemTabelaPCP.state() == korva::db::DatasetState::Browse)
        Q_ItemTabelaPCP.edit();
    // A null or blank entry, such as "  ", clears the field and skips the recalculation.
    if (valor.isNull() || valor.toString().trimmed().isEmpty()) {
        item("ID_ORDEM_VENDA").clear();
        return;
    }
    item("ID_ORDEM_VENDA").setValue(valor);
    AtualizaValoresItem();
}
