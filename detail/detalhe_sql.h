#pragma once

#include "db/dataset.h"

#include <QString>

#include <string>

// Statements of the order's detail screen. Values always travel as
// parameters; the texts carry the program tags the DBA's traces look for.
namespace korva::detail::sql {

// An update object of one of the order's tables, keyed by its own column
// and writing the columns named (comma-separated); `deletes` false where
// rows never leave through the cache.
korva::db::UpdateObject daTabela(const QString& tabela, const QString& chave, const QString& alteraveis,
                                 const QString& insercao, bool deletes = true);

// Header: the line's flags (:ID_LINHA_PRODUCAO), the company parameters
// (:codigo_empresa), the materials parameters (:codigo_empresa) and the
// order's closing labels (:id_tabela_pcp).
QString linha();
QString parametros();
QString parametroMateriais();
QString status();
// The line as the header takes it over, only when the user may plan on it
// (:id_linha_producao).
QString linhaDoUsuario();
// The kind of the header's line (:id_linha_producao).
QString tipoProcessoLinha();
// Whether production was recorded for the order (:id_tabela_pcp).
QString possuiLoteEntrada();
// The family of a code for the line's kind (:codigo_familia, :tipo_processo).
QString familia();
// Supplier of a product reception of the order's company (:id_recepcao_produto, :codigo_empresa).
QString fornecedorRecepcao();
// habilitado_ue of the livestock parameters (:codigo_empresa).
QString habilitadoUe();
// Controlling inputs and joint production of a line (:id_linha_producao).
QString insumosDaLinha();
// Keys 1 to 4 and others of the production shifts, in key order.
QString turnos();
// Sets one shift flag (TURNO1..TURNO4) on the order's items and raw
// material (:VALOR, :ID_TABELA_PCP); the column must be one of the four.
QString atualizaTurno(const QString& turno);
// Puts the order's paused items back to active (:id_tabela_pcp).
QString reativaItens();

// Searches: the user's lines (:PCP_CENTRALIZADO, :CODIGO_EMPRESA), the
// active families (:tipo_processo), the receptions of a company (:codigo_empresa).
QString pesquisaLinha();
QString pesquisaFamilia();
QString pesquisaRecepcao();

// Fixed lists.
QString tipoRetorno();
QString tipoCusto();
QString turnoProducao();
QString especieEmbalagem();

// Raw material (:ID_TABELA_PCP, :ID_LINHA_PRODUCAO, :SOBRA) and the manual
// weighings (:id_tabela_pcp).
QString materiaPrima();
korva::db::UpdateObject updMateriaPrima();
QString materiaPrimaManual();
korva::db::UpdateObject updMateriaPrimaManual();
// The posting rules of a manual weighing: the manual weighings of the
// order's product (:id_tabela_pcp, :sequencial_produto) and the lot of a
// number in the order's company (:numero_lote, :codigo_empresa).
QString qtdePesada();
QString loteDaPesagem();

// Items (:id_tabela_pcp, :id_linha_producao, :tipo_ordem, :codigo_empresa).
QString itens();
korva::db::UpdateObject updItens();

// Inputs (:ID_TABELA_PCP, :ID_TABELA_PCP_ENCERRAMENTO) and the order's
// closings with "<Todos>" (:ID_TABELA_PCP).
QString insumos();
korva::db::UpdateObject updInsumos();
QString tabelaPcpEncerramento();
// The order's closings (:id_tabela_pcp), newest first (a higher key is a
// later closing), with SITUACAO, the type as the closings list words it;
// inserted with all their columns, deleted by key.
QString encerramentos();
korva::db::UpdateObject updEncerramento();

// What a sales order (:id_ordem_venda) already takes of a product
// (:codigo_produto) and what it asks for: distributed per company
// (:distribui_producao_encomendada 1, :codigo_empresa) or in total.
QString alocacaoItem();
// The sales order's company and whether that company distributes what is
// made to order (:id_ordem_venda).
QString empresaOrdemVenda();
// The lot-controlled slaughter destination of a sales order (:id_ordem_venda).
QString destinoAbateLote();
// The same for several sales orders at once (:ids, "{1,2}"): key and most.
QString destinoAbateLotes();
// The change of an item's label registration, in the audit log.
QString auditaRegistroRotulo();

// The order's newest item, to copy into a new one (:id_tabela_pcp).
QString verificaItem();
// The next production priority of a product in an order
// (:id_tabela_pcp, :sequencial_produto, :id_item_tabela_pcp).
QString prioridadeProducao();
// Whether some raw-material line of the order has a slaughter lot, and the
// lines that have none (:id_tabela_pcp).
QString loteAbateDaOrdem();
QString linhasSemLoteAbate();
// The items listed under key 99 of the session's IN list: whether one has a
// printed internal label; deleting them with the manual inputs of their
// products.
QString etiquetaInternaImpressa();
QString excluiItens();
// A box tare into one item (:TARA_ORDEM_PRODUCAO, :ID_ITEM_TABELA_PCP).
QString alteraTara();
// The sales orders still to ship that ask for the product (:sequencial_produto).
QString pesquisaOrdemVendaItem();

// Recomputing the order's inputs from the technical sheets: the whole order
// (:id_tabela_pcp, :encerrando) or its open partial closing (also
// :id_encerramento).
QString calcFichaTecnicaConsumido();
QString calcFichaTecnicaConsumParc();
// The order's raw-material lines rebuilt from the technical sheets, one call
// (:id_tabela_pcp).
QString calcFichaTecnicaMatPrima();
// Codes of the order's item products without a technical sheet (the sales
// order item's sheet, else the product's) (:id_tabela_pcp).
QString verificaFichaTecnica();
// Whether the order makes the product (:id_tabela_pcp, :sequencial_produto);
// whether it already has an input of the material for that product (also
// :codigo_material; a missing product counts as 0).
QString produtoNaOrdem();
QString materialNaOrdem();
// The consumption account of an input on the order's line
// (:id_linha_producao, :P_CODIGO_MATERIAL).
QString contaConsumoInsumo();
// Whether production of a product made of the material was weighed for the
// order (:id_tabela_pcp, :codigo_material).
QString pesagemDoMaterial();
// Writes over the stored rows an input line of the grid stands for, each
// as it was read (:LINHAS, "id:version" pairs separated by commas): the
// count of rows reached tells whether every one still was as read.
QString excluiInsumos();
QString alteraFlagsInsumos();
// What the closing left without stock for this session
// (:ID_TABELA_PCP, or every order when null).
QString insumosSemEstoque();

// Closing tab: automatic (:id_tabela_pcp), raw material consumed
// (:id_tabela_pcp), output weight (:codigo_familia, :id_tabela_pcp) and
// manual and yield rows (:id_tabela_pcp, :peso_saida, :codigo_familia).
QString fechamentoAutomatico();
QString mpConsumida();
QString pesadaSaidaDesossa();
QString fechamentoManual();
korva::db::UpdateObject updFechamentoManual();

// External processing (:id_tabela_pcp, :codigo_empresa; items :ID_TABELA_PCP)
// and cut mixes (:id_tabela_pcp).
QString remessa();
korva::db::UpdateObject updRemessa();
QString remessaItens();
QString retorno();
korva::db::UpdateObject updRetorno();
QString retornoItens();
korva::db::UpdateObject updRetornoItens();
QString mixCorte();
korva::db::UpdateObject updMixCorte();

// The slaughter schedule of a day (:ID_FAMILIA, :DATA_ABATE, :CODIGO_EMPRESA).
QString escalaAbate();

} // namespace korva::detail::sql

// --- what the posting rules of an item read
namespace korva::detail::sql {

// Another item of the order with the product and priority (:id_tabela_pcp,
// :sequencial_produto, :prioridade_producao, :id_item_tabela_pcp).
QString prioridadeDuplicada();
// The newest block of a blocked address (:id_endereco_almoxarifado).
QString bloqueioEndereco();
// Whether the language is one of the product's (:sequencial_produto, :id_idioma).
QString idiomaDoProduto();
// What a sales order distributes of a product to a company
// (:id_ordem_venda, :codigo_empresa, :sequencial_produto).
QString distribuicaoProducao();
// Pre-payment of a sales order: the payment orders that satisfy it
// (:ID_ORDEM_VENDA), the advance its items ask (:id_ordem_venda,
// :sequencial_produto) and the advance paid (:id_ordem_venda).
QString validaFormaPgtoOvDestino();
QString validaValorAdiantamento();
QString validaValorAdPago();
// A counter-mark item, its sales order and product, and what the other
// items make of it (:id_ov_contra_marca_item, :id_item_tabela_pcp).
QString contraMarcaItem();
// The newest block entry of the product's material (:sequencial_produto).
QString bloqueioMaterial();
// Whether the sales order holding the product was shipped
// (:id_ordem_venda, :sequencial_produto).
QString expedicaoOrdemVenda();
// The slaughter lot of the order's first raw-material line that has one (:id_tabela_pcp).
QString loteAbateRastreabilidade();
// The lot of a number for an operation (:numero_lote, :codigo_empresa,
// :operacao, :sobra).
QString loteDaOperacao();
// Clears the stored produced quantity of an item still at the version read
// (:ID_ITEM_TABELA_PCP, :VERSAO_REGISTRO); returns the new version.
QString limpaQuantidadeProduzida();
// The group of a process on the line and the lowest groups the order's raw
// material and other items use (:id_processo, :id_linha_producao,
// :id_tabela_pcp, :id_item_tabela_pcp).
QString grupoProcesso();
// Earlier processes of the group weighed automatically at the exit
// (:id_processo, :id_linha_producao).
QString etapaAnteriorAutomatica();
// Raw-material items of the product's technical sheet (:sequencial_produto).
QString materiasPrimasDaFicha();
// Open production-control periods of the order (:id_tabela_pcp).
QString controleProducaoAtivo();
// A customer order's made-to-order line of the product (:sequencial_pedido,
// :sequencial_produto).
QString pedidoEncomenda();

} // namespace korva::detail::sql

// --- the raw material of an order: commands, defaults and posting rules
namespace korva::detail::sql {
// The order's raw-material lines (:id_tabela_pcp); the SIF of its first
// line that is no leftover (:id_tabela_pcp).
QString linhasMateriaPrima();
QString sifPrimeiraMateriaPrima();
// Deboning weighings and slaughter lots of a line (:id_ordem_producao).
QString pesagemDesossaDaMateria();
QString lotesAbateDaMateria();
// Items whose sales order's slaughter destination demands a date (:id_tabela_pcp).
QString exigeDataAbate();
// The items' distinct slaughter dates with their count and the number of dates (:id_tabela_pcp).
QString dataAbateItem();
// Slaughter date, SIF and traceability code into every item of the order
// (:data_abate, :sif, :id_tabela_pcp).
QString dataAbateParaItens();
// The newest slaughter lot of a number on a slaughter line and date
// (:id_linha_producao_abate, :data_abate, :numero_lote).
QString loteAbateDoNumero();
// A product by its code (:codigo_produto).
QString produtoDaMateria();
// Another line of the order with the product, and with :por_lote_abate 1
// the same slaughter lot, null as 0 (:id_tabela_pcp, :sequencial_produto,
// :id_ordem_producao, :id_lote_abate).
QString produtoRepetidoNaOrdem();
// Whether the lot number belongs to the family (:id_familia, :codigo_empresa, :numero_lote).
QString loteDaFamilia();
// The process's group on the line, the lowest of the order's other lines
// and of all its items (:id_processo, :id_linha_producao, :id_tabela_pcp, :id_ordem_producao).
QString grupoProcessoMateria();
// The server's today less :dias.
QString limiteDataAbate();
// Another line of the order with another reception (:id_tabela_pcp,
// :id_ordem_producao, :id_recepcao_produto); the reception's traceability.
QString outraRecepcaoNaOrdem();
QString rastreabilidadeRecepcao();
// What a traced item still has to produce (:id_recepcao_item_rastreado);
// another line's traced item (:id_tabela_pcp, :id_ordem_producao); the
// product of a traced item in a reception (:id_recepcao_item_rastreado, :id_recepcao_produto).
QString saldoRastreado();
QString outroRastreadoNaOrdem();
QString rastreadoDaRecepcao();

// Releasing the order and taking it back. Reads: the order's situation and
// closing date as stored (:id_tabela_pcp); the raw-material lines naming a
// reception and those without a slaughter date (:id_tabela_pcp); the
// order's items of export lines with their sales order, the item's, else
// the order's, else 0 (:ID_TABELA_PCP).
QString situacaoParaDesfazer();
QString recepcaoNaMateriaPrima();
QString materiaSemDataAbate();
QString validaOvOp();
// Writes, run in the operation's transaction with positional values: the
// flag ($1 order, $2 its row version; returning date, user and the new
// version); the history row ($1 sequence, $2 order, $3 workstation, $4
// flag); the reception certificate ($1 order); the customer orders of the
// order's items ($1 order).
std::string liberaOrdem();
std::string desfazLiberacaoOrdem();
std::string historicoLiberacao();
std::string atualizaCertificadoRecepcao();
std::string pedidosEmProducao();
std::string pedidosAProgramar();
} // namespace korva::detail::sql
