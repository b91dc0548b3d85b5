// The HTTP exchange under every webhook: one JSON document sent to an outside
// API and its answer interpreted, each attempt handed to the log writer.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korva::integration {

// An outside API as INTEGRACAO_API holds it: user and password already trimmed.
struct DadosApi {
    std::string url;
    std::string usuario;
    std::string senha;
};

// Time limits of one exchange. Never infinite: a silent endpoint would freeze
// the planner's screen, which waits for the answer.
struct LimitesHttp {
    std::chrono::milliseconds conexao{10'000};
    std::chrono::milliseconds total{60'000};
    // A PEM file of trusted roots used instead of the system's when given;
    // verification itself is never turned off.
    std::string certificadosExtras;
};

// One attempt as the log writer receives it.
struct TentativaLog {
    std::string servico;
    int codigoMetodoLog = 0;
    int status = 0;
    std::string chave;
    std::string documento;
    std::string resposta;
    std::optional<std::string> mensagem;
};
using GravaLog = std::function<void(const TentativaLog&)>;

// The failure a sender reports to the planner; its text is already free of
// credentials.
class ErroIntegracao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "I" 0, "U" 1, "G" 2, "D" 3, anything else 4, by the first character.
int RetornaCodigoOperacao(const std::string& operacao);
// "delete", "insert" or "update".
std::string RetornaOperacao(const std::string& operacao);
// {"errorCode":"404","status":"Erro","message":mensagem} as text.
std::string RetornaJsonErro(const std::string& mensagem);
// The head every document starts with: documento, operacao, and id_integracao
// as a JSON number with the digits given; ErroIntegracao when they are no number.
nlohmann::ordered_json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                       const std::string& Aid_integracao);
// Base URL less one trailing "/", then "/" and the service path.
std::string montaUrl(const std::string& base, const std::string& servico);
// Replaces every credential of the API (password, the basic-auth value,
// URL user-info and query values) in a text by "***".
std::string mascaraSegredos(std::string texto, const DadosApi& api);

// Sends the document to the API (nullopt or an empty URL: nothing is sent nor
// logged) and returns the answer, "OK" or an error object; the failures other
// than an HTTP status outside 2xx are logged and raised as ErroIntegracao.
std::string RequestJson(const std::optional<DadosApi>& api, const std::string& AOperacao, const std::string& AServico,
                        const std::string& Aid_integracao, const nlohmann::ordered_json& AJson, int& AStatusCode,
                        const std::string& AMetodoLog, const std::string& AJsonRetorno, const GravaLog& grava,
                        const LimitesHttp& limites = {});

} // namespace korva::integration
