// What the outside systems are told when an order is closed or reopened.
#pragma once

#include "db/connection.h"
#include "integration/conexao.h"

#include <string>

namespace korva::integration {

// Sends the documents of the order to every webhook switched on, inside the
// caller's transaction: `AOperacao` is "I" after a closing, "D" after a
// reopening; `operacaoOrdem` the order's OPERACAO. Raises ErroIntegracao
// "Erro ao comunicar com o WebHooks " CR + what went wrong when a document
// was not accepted, so the caller undoes the closing.
void EnviaWebhooks(korva::db::Connection& sessao, const ParametrosConexao& parametros, const std::string& idTabelaPcp,
                   const std::string& AOperacao, const std::string& operacaoOrdem);

// Whether the order weighed, for its raw material, products that make or
// are made of others: what asks for the reclassification document besides
// the order's own.
bool pesouProdutosDeComposicao(korva::db::Connection& sessao, const std::string& idTabelaPcp);

} // namespace korva::integration
