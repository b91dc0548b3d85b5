// The integration data module: a database connection of its own for one
// webhook send, the look-ups on the module's session, the HTTP exchange and
// the log of every attempt.
#pragma once

#include "db/connection.h"
#include "integration/requestjson.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace korva::integration {

// The outside API the module's webhooks are addressed to.
inline constexpr const char* kApiWebhooks = "TrevanoxWebhooks";

// What opens the integration connection: the module session's server, user
// and password as one libpq connection string, and its company.
struct ParametrosConexao {
    std::string conninfo;
    double empresa = 1;
    LimitesHttp limites;
};

class TConexao {
public:
    // Opens the integration connection (autocommit, the integration role,
    // the company); throws korva::db::DbError with the server's message when
    // it cannot. `sessao` is the module's shared session, which the look-ups
    // use so they see its uncommitted work.
    TConexao(korva::db::Connection& sessao, const ParametrosConexao& parametros);
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    // The integration connection: committed data only, commits at once.
    korva::db::Connection& Conexao() { return *conexao_; }
    korva::db::Connection& sessao() { return sessao_; }

    // A resource of that name under an API whose name contains ANomeApi and
    // whose URL is filled in.
    bool RecursoHabilitado(const std::string& ANomeApi, const std::string& ANomeRecurso);
    // The resource's service path; ANomeRecurso itself when there is none.
    std::string RetornaNomeServico(const std::string& ANomeApi, const std::string& ANomeRecurso);
    static std::string RetornaOperacao(const std::string& AOperacao);
    static nlohmann::ordered_json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                                  const std::string& Aid_integracao);

    // Sends the document to the API whose upper-cased name is ANomeApi's and
    // logs the attempt; see requestjson.h for the answer rules.
    std::string RequestJson(const std::string& ANomeApi, const std::string& AOperacao, const std::string& AServico,
                            const std::string& Aid_integracao, const nlohmann::ordered_json& AJson, int& AStatusCode,
                            const std::string& AMetodoLog, const std::string& AJsonRetorno);

    // The API row (url without one trailing "/", user and password trimmed);
    // nullopt when there is none or its URL is blank.
    std::optional<DadosApi> TDadosAPI(const std::string& nomeApiMaiusculo);

private:
    std::string RetornaNomeRecurso(const std::string& ANomeApi, const std::string& AServico);
    std::string RetornaSequencia(const std::string& nome);

    korva::db::Connection& sessao_;
    std::unique_ptr<korva::db::Connection> conexao_;
    LimitesHttp limites_;
};

// A resource of that name under an API whose name contains `api` and whose
// URL is filled in, looked up on the given session under a savepoint.
bool recursoHabilitado(korva::db::Connection& sessao, const std::string& api, const std::string& recurso);

// The key a document is read by: the number the text holds, 0 (which no
// row has) when it holds none.
double idDoDocumento(const std::string& idText);

// The message of a failure as the planner reads it: the server's own text
// for a statement the database refused, the text of any other failure.
std::string mensagemDaFalha(const std::exception& falha);

} // namespace korva::integration
