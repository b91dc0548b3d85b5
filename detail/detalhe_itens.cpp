// The order's items as a dataset: what an item was before a change, how
// much of its sales order it takes, its slaughter destination's limit, and
// what goes with every item saved or deleted (the header, the inputs, the
// audit of a label registration), all in the item's own transaction.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "db/connection.h"
#include "detail/detalhe_sql.h"
#include "framework/dbgrid.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include <QHash>
#include <QStringList>
#include <QToolButton>

using korva::db::Dataset;
using korva::db::DatasetState;
namespace sql = korva::detail::sql;

namespace {

void erro(const QString& texto)
{
    korva::module::Dialogs::current().messageDlg(texto, korva::module::MsgType::Error, korva::module::Ok);
    korva::module::abortSilently();
}

} // namespace

korva::db::Field TF_ProgramacaoOrdemProducaoDetalhe::item(const char* campo)
{
    return Q_ItemTabelaPCP.fieldByName(QLatin1String(campo));
}

void TF_ProgramacaoOrdemProducaoDetalhe::ligaItens()
{
    Q_ItemTabelaPCP.events.afterOpen = [this](Dataset&) { Q_ItemTabelaPCPAfterOpen(); };
    Q_ItemTabelaPCP.events.beforeEdit = [this](Dataset&) { Q_ItemTabelaPCPBeforeEdit(); };
    Q_ItemTabelaPCP.events.beforeInsert = [this](Dataset&) { Q_ItemTabelaPCPBeforeInsert(); };
    Q_ItemTabelaPCP.events.afterPost = [this](Dataset&) { Q_ItemTabelaPCPAfterPost(); };
    Q_ItemTabelaPCP.events.afterDelete = [this](Dataset&) { Q_ItemTabelaPCPAfterDelete(); };
    Q_ItemTabelaPCP.events.afterInsert = [this](Dataset&) { Q_ItemTabelaPCPAfterInsert(); };
    const std::pair<QToolButton*, void (TF_ProgramacaoOrdemProducaoDetalhe::*)()> botoes[] = {
        {b_addItem, &TF_ProgramacaoOrdemProducaoDetalhe::b_addItemClick},
        {b_modificaItem, &TF_ProgramacaoOrdemProducaoDetalhe::b_modificaItemClick},
        {b_excluiItem, &TF_ProgramacaoOrdemProducaoDetalhe::b_excluiItemClick},
        {btnAlterarTara, &TF_ProgramacaoOrdemProducaoDetalhe::btnAlterarTaraClick}};
    for (const auto& [botao, acao] : botoes)
        connect(botao, &QToolButton::clicked, this,
                [this, acao] { korva::module::guardSlot([this, acao] { (this->*acao)(); }); });
    ligaRegrasItem();
}

void TF_ProgramacaoOrdemProducaoDetalhe::Q_ItemTabelaPCPAfterOpen()
{
    inserindo = false;
    cxGrid1DBBandedTableView1->expandAll();
}

void TF_ProgramacaoOrdemProducaoDetalhe::Q_ItemTabelaPCPBeforeEdit()
{
    // As the database holds the item: editing again after a refused save
    // still compares with what is stored, not with the refused values.
    quantidade_anterior = item("QUANTIDADE_PRODUZIR").oldValue();
    Registro_Rotulo_Anterior = item("REGISTRO_ROTULO").oldValue().toString();
    inserindo = false;
}

void TF_ProgramacaoOrdemProducaoDetalhe::Q_ItemTabelaPCPBeforeInsert()
{
    quantidade_anterior = QVariant();
    Registro_Rotulo_Anterior.clear();
    inserindo = true;
}

void TF_ProgramacaoOrdemProducaoDetalhe::AtualizaValoresItem()
{
    const double daOrdem = cab("ID_ORDEM_VENDA").asFloat();
    vIdOrdemVenda = daOrdem != 0 ? daOrdem : item("ID_ORDEM_VENDA").asFloat();
    distribuiProducaoOrdemVenda = 0;
    if (vIdOrdemVenda != 0) {
        Dataset empresa(&connection(), QStringLiteral("Q_EmpresaOrdemVenda"));
        empresa.setSql(sql::empresaOrdemVenda());
        empresa.param(QStringLiteral("id_ordem_venda")) = vIdOrdemVenda;
        empresa.open();
        vEmpresaOrdemVenda = empresa.isEmpty() ? QString() : empresa.field(0).asString();
        distribuiProducaoOrdemVenda = empresa.isEmpty() ? 0 : empresa.field(1).asInteger();
    }
    if (vIdOrdemVenda == 0) {
        item("TOTAL_ALOCADO").setValue(0.0);
        item("SALDO_CONTRATO").setValue(0.0);
        return;
    }
    auto& linha = programacao_.Q_Empresa;
    Dataset alocacao(&connection(), QStringLiteral("Q_AlocacaoItem"));
    alocacao.setSql(sql::alocacaoItem());
    alocacao.param(QStringLiteral("id_ordem_venda")) = vIdOrdemVenda;
    alocacao.param(QStringLiteral("codigo_produto")) = item("CODIGO_PRODUTO").asString();
    alocacao.param(QStringLiteral("distribui_producao_encomendada")) = double(distribuiProducaoOrdemVenda);
    alocacao.param(QStringLiteral("codigo_empresa")) =
        distribuiProducaoOrdemVenda == 1 && linha.active() && !linha.isEmpty()
            ? linha.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat()
            : 0.0;
    alocacao.open();
    const double alocado = alocacao.isEmpty() ? 0 : alocacao.field(0).asFloat();
    const double alocar = alocacao.isEmpty() ? 0 : alocacao.field(1).asFloat();
    const double quantidade = item("QUANTIDADE_PRODUZIR").asFloat();
    // The stored total holds the item's quantity from before the change only
    // when it was already counted there: same sales order, same product, as
    // the database holds the item.
    const bool outraOrdem = item("ID_ORDEM_VENDA").value() != item("ID_ORDEM_VENDA").oldValue();
    const bool outroProduto = item("CODIGO_PRODUTO").asString() != item("CODIGO_PRODUTO").oldValue().toString();
    const double total = inserindo || outraOrdem || outroProduto
                             ? alocado + quantidade
                             : alocado - quantidade_anterior.toDouble() + quantidade;
    item("TOTAL_ALOCADO").setValue(total);
    item("SALDO_CONTRATO").setValue(alocar - total);
}

void TF_ProgramacaoOrdemProducaoDetalhe::validaDestinoOP(double pIdOrdemVenda)
{
    reabre(Q_Parametros);
    if (!Q_ItemTabelaPCP.active())
        Q_ItemTabelaPCP.open();
    // The item at row `linha` (the current one when -1) against the most a
    // lot of its sales order's destination may take.
    const auto confere = [this](const QVariant& maximo, int linha) {
        if (linha >= 0 && Q_ItemTabelaPCP.currentRow() != linha)
            Q_ItemTabelaPCP.setRecNo(linha + 1);
        if (item("TIPO_UNIDADE_MEDIDA").asString() != QLatin1String("P"))
            erro(QStringLiteral("Para esse Destino da Ordem de Venda, é necessário informar a quantidade a produzir por KG"));
        if (item("QUANTIDADE_PRODUZIR").asFloat() > maximo.toDouble())
            erro(QStringLiteral(
                "Atenção! A Quantidade a Produzir não pode ser maior que a quantidade do Destino da Ordem de Venda!"));
    };
    if (pIdOrdemVenda != 0) {
        Dataset destino(&connection(), QStringLiteral("Q_DestinoAbate"));
        destino.setSql(sql::destinoAbateLote());
        destino.param(QStringLiteral("id_ordem_venda")) = pIdOrdemVenda;
        destino.open();
        if (!destino.isEmpty())
            confere(destino.field(0).value(), -1);
        return;
    }
    // Every item of the order: the destinations of all their sales orders
    // in one statement, then the items in their order; the first that
    // exceeds stops, standing on it.
    const int coluna = Q_ItemTabelaPCP.fieldIndex(QStringLiteral("ID_ORDEM_VENDA"));
    QStringList vendas;
    for (int r = 0; r < Q_ItemTabelaPCP.recordCount(); ++r)
        if (const double v = Q_ItemTabelaPCP.value(r, coluna).toDouble(); v != 0)
            vendas << QString::number(v, 'f', 0);
    if (vendas.isEmpty())
        return;
    Dataset destinos(&connection(), QStringLiteral("Q_DestinoAbate"));
    destinos.setSql(sql::destinoAbateLotes());
    destinos.param(QStringLiteral("ids")) = QStringLiteral("{%1}").arg(vendas.join(QLatin1Char(',')));
    destinos.open();
    if (destinos.isEmpty())
        return;
    QHash<double, QVariant> maximos;
    for (int r = 0; r < destinos.recordCount(); ++r)
        maximos.insert(destinos.value(r, 0).toDouble(), destinos.value(r, 1));
    for (int r = 0; r < Q_ItemTabelaPCP.recordCount(); ++r)
        if (const auto m = maximos.constFind(Q_ItemTabelaPCP.value(r, coluna).toDouble()); m != maximos.cend())
            confere(*m, r);
}

void TF_ProgramacaoOrdemProducaoDetalhe::Q_ItemTabelaPCPAfterPost()
{
    // Applied here, counted as written only when the save's transaction
    // commits: a later failure leaves the item pending, as the grid shows it.
    Q_ItemTabelaPCP.applyUpdates();
    Q_ItemTabelaPCP.commitUpdates();
    // The order goes with its item, in the same transaction.
    if (!cabecalhoEditando())
        cabecalho().edit();
    cabecalho().post();
    cabecalho().edit();
    atualizaInsumos(0);
    const QString registro = item("REGISTRO_ROTULO").asString();
    if (!Registro_Rotulo_Anterior.isEmpty() && Registro_Rotulo_Anterior != registro) {
        const QVariant ativa = korva::module::LeConfiguracao(connection(), QStringLiteral("ativa_log_auditoria"));
        if (!ativa.isNull() && ativa.toDouble() == 0) {
            Dataset log(&connection(), QStringLiteral("Q_LogRegistroRotulo"));
            log.setSql(sql::auditaRegistroRotulo());
            log.param(QStringLiteral("observacao")) = QStringLiteral("Ordem de Produção: ") + cab("ID_TABELA_PCP").asString()
                                                      + QStringLiteral("; Produto: ") + item("CODIGO_PRODUTO").asString()
                                                      + QStringLiteral(" - ") + item("NOME_PRODUTO").asString();
            log.param(QStringLiteral("valor_anterior")) = Registro_Rotulo_Anterior;
            log.param(QStringLiteral("valor_atual")) = registro;
            log.execSql();
        }
    }
}

void TF_ProgramacaoOrdemProducaoDetalhe::Q_ItemTabelaPCPAfterDelete()
{
    Q_ItemTabelaPCP.applyUpdates();
    Q_ItemTabelaPCP.commitUpdates();
    atualizaInsumos(0);
}
