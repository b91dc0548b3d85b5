// The reclassification webhook: for a document that moves stock from one
// product code to another (a reclassification order, an invoice of composed
// products, a shipment, a production order that weighed composed products),
// the header and its origin-to-destination lines go to the outside systems
// that subscribed to "Reclassificacao" of "TrevanoxWebhooks".
#pragma once

#include "db/connection.h"
#include "integration/conexao.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace korva::integration {

namespace sql {
// Both take $1 the document id (number) and $2 the kind: "OP", "NF", "FAT"
// or "EP"; each branch of their unions answers only to its own kind.
extern const char* const TReclassificacao;     // codigo_empresa, data, documento
extern const char* const TItemReclassificacao; // the lines, origin code differing from destination code
} // namespace sql

// The document for the kind and id, read on `sessao` (so the caller's
// uncommitted work is part of it): nullopt when there is no reclassifying
// document of that kind and id; throws std::runtime_error with
// "Não foi encontrado o item para a Reclassificacao informada: " + id when
// the document has no lines. `operacaoPalavra` is the word already mapped
// from the event letter ("insert", "delete", "update").
std::optional<nlohmann::ordered_json> documentoReclassificacao(korva::db::Connection& sessao,
                                                               const std::string& idText,
                                                               const std::string& operacaoPalavra,
                                                               const std::string& tipo);

class TReclassificacao {
public:
    // `sessao` is the module's shared session: the document is read on it.
    TReclassificacao(korva::db::Connection& sessao, const ParametrosConexao& parametros);

    // Sends the document of the kind (ATipoReclassificacao: "EP", "OP", "NF",
    // "FAT") and id. "OK" when it was accepted, when the webhook is off or
    // when there is no such document; otherwise what went wrong. Opening the
    // integration connection and the enablement check raise their failures.
    std::string Post_Reclassificacao(const std::string& AId_Reclassificacao, const std::string& AOperacao,
                                     const std::string& AJsonRetorno, const std::string& ATipoReclassificacao);

private:
    korva::db::Connection& sessao_;
    ParametrosConexao parametros_;
};

} // namespace korva::integration
