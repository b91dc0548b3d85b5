// The production-order webhook: the document an outside system receives when
// an order is closed ("insert") or reopened ("delete"), and its send.
#pragma once

#include "db/connection.h"
#include "integration/conexao.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace korva::integration {

// The statements behind the document, all read on the integration connection
// (committed data only). $1 is the order id (numeric); $2, where a statement
// takes it, the process type of the order's line (text).
namespace ordem_producao_sql {
// The order's header: codigo_empresa, id_linha_producao, numero_op,
// data_programacao, data_producao, origem, operacao and, last, the line's
// tipo_processo. No row for reclassification orders nor sausage lines. ($1)
const std::string& TDadosOrdemProducao();
// One row when the order exists on a sausage line ("E") and is no
// reclassification order: such orders produce no document. ($1)
const std::string& TOrdemLinhaEmbutidos();
// codigo, quantidade, peso, almoxarifado, tipo "M", id_processo. ($1, $2)
const std::string& TMateriaPrima();
// codigo, quantidade, almoxarifado, tipo "I", id_processo null. ($1)
const std::string& TInsumosGerais();
// produto, quantidade, peso, almoxarifado, id_processo, sequencial_produto. ($1, $2)
const std::string& TProdutos();
// The inputs of every product of the order at once: sequencial_produto,
// then codigo, quantidade, almoxarifado, tipo. ($1)
const std::string& TItemProdutoInsumo();
// codigo, quantidade, peso, almoxarifado, tipo, id_processo. ($1, $2)
const std::string& TConsumoConsolidado();
} // namespace ordem_producao_sql

// "Não foi localizado a Ordem de Produção " followed by the id as given.
std::string mensagemOrdemNaoLocalizada(const std::string& idText);

// The whole document of the order ({documento "OP", operacao, id_integracao,
// dados}) read on the given connection, nothing sent: a fixed number of
// statements however many products the order has. nullopt for an order of a
// sausage line, which outside systems never receive. Throws ErroIntegracao
// with mensagemOrdemNaoLocalizada when there is no such order (or it is a
// reclassification order); database failures pass as korva::db::DbError.
std::optional<nlohmann::ordered_json> documentoOrdemProducao(korva::db::Connection& conexao,
                                                             const std::string& idText,
                                                             const std::string& operacaoPalavra);

// Sends the production-order document to the API "TrevanoxWebhooks",
// resource "OrdemProducao". One per send.
class TOrdem_Producao {
public:
    TOrdem_Producao(korva::db::Connection& sessao, const ParametrosConexao& parametros);

    // "OK" when the document was accepted, when the webhook is switched off
    // or when the order is one of a sausage line; otherwise the description
    // of the failure. Opening the integration connection and the enablement
    // check raise instead. AOperacao is the event letter ("I" closing, "D"
    // reopening): it names the document's operacao and the log label, the
    // request itself is always a POST.
    std::string Post_Ordem_Producao(const std::string& AId_tabela_pcp, const std::string& AOperacao,
                                    const std::string& AJsonRetorno);

private:
    korva::db::Connection& sessao_;
    ParametrosConexao parametros_;
};

} // namespace korva::integration
