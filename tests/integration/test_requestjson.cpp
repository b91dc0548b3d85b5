// The webhooks' HTTP exchange against the receiver run as a real process:
// what the receiver saw on the wire, what came back or was raised, and what
// was handed to the log writer.
#include "integration/requestjson.h"
#include "tests/integration/receptor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>

using namespace korva::integration;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

const std::string kForaDoPadrao = "Atenção Json fora do padrão esperado pelo Trevanox ERP! Campos esperados: status e "
                                  "message, por favor verifique!";
const std::string kUsuario = "integrador";
const std::string kSenha = "S3nh@Secreta!2026";
// base64("integrador:S3nh@Secreta!2026")
const std::string kBasic = "aW50ZWdyYWRvcjpTM25oQFNlY3JldGEhMjAyNg==";

ordered_json documento()
{
    ordered_json d;
    d["documento"] = "OP";
    d["operacao"] = "insert";
    d["id_integracao"] = 1234567;
    d["dados"] = {{"descricao", "Linguiça toscana açougue"}, {"peso", 1234.5}};
    return d;
}

struct Resultado {
    std::optional<std::string> texto;
    std::optional<std::string> erro;
    int status = -1;
    std::vector<TentativaLog> log;
    std::chrono::milliseconds duracao{};
};

Resultado chama(const std::optional<DadosApi>& api, const std::string& operacao, const std::string& jsonRetorno,
                const LimitesHttp& limites = {})
{
    Resultado r;
    auto inicio = std::chrono::steady_clock::now();
    try {
        r.texto = RequestJson(api, operacao, "webhooks/OrdemProducao", "1234567", documento(), r.status, "I",
                              jsonRetorno, [&](const TentativaLog& t) { r.log.push_back(t); }, limites);
    } catch (const ErroIntegracao& e) {
        r.erro = e.what();
    }
    r.duracao = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio);
    return r;
}

DadosApi api(const Receptor& receptor)
{
    // Stored with a trailing "/": the target must still carry a single one.
    return DadosApi{receptor.base() + "/", kUsuario, kSenha};
}

struct Entrada {
    int status;
    std::string resposta;
    std::optional<std::string> mensagem;
};

struct Caso {
    const char* nome;
    json respostas;
    std::string operacao;
    std::string jsonRetorno;
    std::optional<std::string> texto;
    std::optional<std::string> erro;
    int status;
    std::vector<Entrada> log;
    const char* metodo;
};

json responde(int status, const std::string& corpo, json extra = json::object())
{
    json r{{"status", status}, {"body", corpo}};
    r.update(extra);
    return r;
}

} // namespace

TEST(RequestJson, EachAnswerGivesItsResultStatusAndLogAndTheWireCarriesTheDocumentAsSent)
{
    const std::string ok = R"({"status":"OK","message":"recebido"})";
    const std::string erroProduto = R"({"status":"Erro","message":"Produto 77 inexistente"})";
    const std::string lixo = "<html>status? message? {{ ação nada disso</html>";
    const std::vector<Caso> casos = {
        {"200 OK under N", responde(200, ok), "I", "N", "OK", {}, 200, {{200, ok, {}}}, "POST"},
        {"200 OK returned as it came", responde(200, ok), "I", "S", ok, {}, 200, {{200, ok, {}}}, "POST"},
        {"mensagem read as message", responde(200, R"({"status":"OK","mensagem":"gravado"})"), "I", "N", "OK", {},
         200, {{200, R"({"status":"OK","message":"gravado"})", {}}}, "POST"},
        {"status Erro raises the answer's message, logged twice", responde(200, erroProduto), "I", "N", {},
         "Produto 77 inexistente", 404,
         {{200, erroProduto, {}}, {404, RetornaJsonErro("Produto 77 inexistente"), {}}}, "POST"},
        {"status Erro returned as it came without N", responde(200, erroProduto), "I", "S", erroProduto, {}, 200,
         {{200, erroProduto, {}}}, "POST"},
        {"empty 200 is out of pattern", responde(200, ""), "I", "N", {}, kForaDoPadrao, 404,
         {{404, "", kForaDoPadrao}}, "POST"},
        {"garbage holding both words is out of pattern", responde(200, lixo, {{"content_type", "text/html"}}), "I",
         "N", {}, kForaDoPadrao, 404, {{200, lixo, {}}, {404, lixo, kForaDoPadrao}}, "POST"},
        {"garbage without the words", responde(200, "\x01\x02 nada", {{"content_type", "text/plain"}}), "I", "N",
         {}, kForaDoPadrao, 404, {{404, "\x01\x02 nada", kForaDoPadrao}}, "POST"},
        {"403 with an empty body", responde(403, "  "), "I", "N", RetornaJsonErro("403 : Permissão negada"), {},
         403, {{403, "", {}}}, "POST"},
        {"403 with a body", responde(403, "proibido"), "I", "N", "proibido", {}, 403, {{403, "", {}}}, "POST"},
        {"500 gives the server's body", responde(500, "falha interna"), "I", "N", "falha interna", {}, 500,
         {{500, "", {}}}, "POST"},
        {"415 gives the server's body", responde(415, "tipo"), "I", "N", "tipo", {}, 415, {{415, "", {}}}, "POST"},
        {"302 is not followed",
         responde(302, "movido", {{"content_type", "text/plain"}, {"headers", {{"Location", "/outro"}}}}), "I", "N", "movido", {},
         302, {{302, "", {}}}, "POST"},
        {"U sends PUT", responde(200, ok), "U", "N", "OK", {}, 200, {{200, ok, {}}}, "PUT"},
        {"D sends DELETE with the body", responde(200, ok), "D", "N", "OK", {}, 200, {{200, ok, {}}}, "DELETE"},
        {"G sends nothing", responde(200, ok), "G", "N", {}, kForaDoPadrao, 404, {{404, "", kForaDoPadrao}}, nullptr},
        {"answer cut mid-body is a transport failure",
         responde(200, ok + std::string(4000, ' '), {{"cut", true}}), "I", "N", {}, "*", 404, {{404, "*", {}}},
         "POST"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Receptor receptor(caso.respostas);
        Resultado r = chama(api(receptor), caso.operacao, caso.jsonRetorno);

        EXPECT_EQ(r.texto, caso.texto);
        if (caso.erro == std::optional<std::string>("*")) {
            ASSERT_TRUE(r.erro.has_value());
            EXPECT_FALSE(r.erro->empty());
        } else {
            EXPECT_EQ(r.erro, caso.erro);
        }
        EXPECT_EQ(r.status, caso.status);
        ASSERT_EQ(r.log.size(), caso.log.size());
        for (std::size_t i = 0; i < r.log.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(r.log[i].status, caso.log[i].status);
            if (caso.log[i].resposta == "*")
                EXPECT_EQ(r.log[i].resposta, RetornaJsonErro(*r.erro));
            else
                EXPECT_EQ(r.log[i].resposta, caso.log[i].resposta);
            EXPECT_EQ(r.log[i].mensagem, caso.log[i].mensagem);
            EXPECT_EQ(r.log[i].servico, "webhooks/OrdemProducao");
            EXPECT_EQ(r.log[i].chave, "1234567");
            EXPECT_EQ(r.log[i].codigoMetodoLog, 0);
            EXPECT_EQ(r.log[i].documento, documento().dump());
        }

        auto pedidos = receptor.pedidos();
        if (!caso.metodo) {
            EXPECT_TRUE(pedidos.empty());
            continue;
        }
        ASSERT_EQ(pedidos.size(), 1u);
        const auto& p = pedidos[0];
        EXPECT_EQ(p.metodo, caso.metodo);
        EXPECT_EQ(p.alvo, "/webhooks/OrdemProducao");
        EXPECT_EQ(p.versao, "HTTP/1.1");
        EXPECT_EQ(p.corpo, "{\"documento\":\"OP\",\"operacao\":\"insert\",\"id_integracao\":1234567,\"dados\":{"
                           "\"descricao\":\"Linguiça toscana açougue\",\"peso\":1234.5}}");
        EXPECT_EQ(p.cabecalho("Content-Length"), std::to_string(p.corpo.size()));
        EXPECT_EQ(p.cabecalho("Content-Type"), "application/json");
        EXPECT_EQ(p.cabecalho("Content-Encoding"), "UTF-8");
        EXPECT_EQ(p.cabecalho("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        EXPECT_EQ(p.cabecalho("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
        EXPECT_EQ(p.cabecalho("Authorization"), "Basic " + kBasic);
        EXPECT_EQ(p.quantos("Expect"), 0);
        EXPECT_EQ(p.quantos("Content-Type"), 1);
        EXPECT_EQ(p.quantos("Authorization"), 1);
    }
}

TEST(RequestJson, WithoutAnApiUrlNothingIsSentNorLogged)
{
    Receptor receptor(responde(200, R"({"status":"OK","message":"x"})"));
    for (const auto& dados : {std::optional<DadosApi>(), std::optional<DadosApi>(DadosApi{"  ", kUsuario, kSenha})}) {
        Resultado r = chama(dados, "I", "N");
        EXPECT_EQ(r.texto, R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})");
        EXPECT_FALSE(r.erro);
        EXPECT_EQ(r.status, -1);
        EXPECT_TRUE(r.log.empty());
    }
    EXPECT_TRUE(receptor.pedidos().empty());
}

TEST(RequestJson, ARefusedConnectionReadsAsSocketError10061)
{
    const int porta = portaFechada();
    Resultado r = chama(DadosApi{"http://127.0.0.1:" + std::to_string(porta), kUsuario, kSenha}, "I", "N");
    const std::string mensagem = "Socket Error # 10061\r\nConnection refused.";
    EXPECT_EQ(r.erro, mensagem);
    EXPECT_FALSE(r.texto);
    EXPECT_EQ(r.status, 10061);
    ASSERT_EQ(r.log.size(), 1u);
    EXPECT_EQ(r.log[0].status, 10061);
    EXPECT_EQ(r.log[0].resposta, RetornaJsonErro(mensagem));
    EXPECT_EQ(r.log[0].mensagem, std::nullopt);
}

TEST(RequestJson, ASilentEndpointEndsWithinTheLimitAsATransportFailure)
{
    Receptor receptor(responde(200, R"({"status":"OK","message":"tarde"})", {{"delay_ms", 5000}}));
    LimitesHttp limites;
    limites.conexao = std::chrono::milliseconds(500);
    limites.total = std::chrono::milliseconds(800);
    Resultado r = chama(api(receptor), "I", "N", limites);
    ASSERT_TRUE(r.erro);
    EXPECT_NE(r.erro->find("imed out"), std::string::npos) << *r.erro;
    EXPECT_EQ(r.status, 404);
    EXPECT_LT(r.duracao, std::chrono::milliseconds(3000));
    ASSERT_EQ(r.log.size(), 1u);
    EXPECT_EQ(r.log[0].status, 404);
    EXPECT_EQ(r.log[0].resposta, RetornaJsonErro(*r.erro));
    EXPECT_EQ(receptor.pedidos().size(), 1u);
}

TEST(RequestJson, CredentialsEchoedByTheServerNeverReachTheLogNorTheCaller)
{
    auto limpo = [](const std::string& texto) {
        EXPECT_EQ(texto.find(kSenha), std::string::npos) << texto;
        EXPECT_EQ(texto.find(kBasic), std::string::npos) << texto;
    };
    for (int status : {500, 200}) {
        SCOPED_TRACE(status);
        Receptor receptor(responde(status, "pedido recebido:", {{"echo_headers", true}, {"content_type", "text/plain"}}));
        DadosApi dados = api(receptor);
        Resultado r = chama(dados, "I", "N");
        ASSERT_EQ(receptor.pedidos().size(), 1u);
        EXPECT_EQ(receptor.pedidos()[0].cabecalho("Authorization"), "Basic " + kBasic);
        if (r.texto) {
            limpo(*r.texto);
            EXPECT_NE(r.texto->find("Authorization: Basic ***"), std::string::npos) << *r.texto;
        }
        if (r.erro)
            limpo(*r.erro);
        ASSERT_FALSE(r.log.empty());
        for (const auto& t : r.log) {
            limpo(t.resposta);
            limpo(t.mensagem.value_or(""));
            limpo(t.documento);
        }
    }
}

TEST(RequestJson, SecretsOfTheUrlAreMaskedInTexts)
{
    DadosApi dados{"https://conta:outra-senha@erp.example/api?token=abc123xyz&x=", "u", "p4ss"};
    EXPECT_EQ(mascaraSegredos("erro em https://conta:outra-senha@erp.example/api?token=abc123xyz p4ss", dados),
              "erro em https://***@erp.example/api?token=*** ***");
}

TEST(RequestJson, TheTargetHasOneSlashBetweenBaseAndService)
{
    EXPECT_EQ(montaUrl("http://h:1/api/", "svc/x"), "http://h:1/api/svc/x");
    EXPECT_EQ(montaUrl("http://h:1/api", "svc/x"), "http://h:1/api/svc/x");
    EXPECT_EQ(montaUrl("http://h:1/api//", "svc"), "http://h:1/api//svc");
}

TEST(RequestJson, OperationLettersAndTheErrorObject)
{
    EXPECT_EQ(RetornaCodigoOperacao("I"), 0);
    EXPECT_EQ(RetornaCodigoOperacao("Update"), 1);
    EXPECT_EQ(RetornaCodigoOperacao("G"), 2);
    EXPECT_EQ(RetornaCodigoOperacao("D"), 3);
    EXPECT_EQ(RetornaCodigoOperacao("x"), 4);
    EXPECT_EQ(RetornaCodigoOperacao(""), 4);
    EXPECT_EQ(RetornaOperacao("D"), "delete");
    EXPECT_EQ(RetornaOperacao("I"), "insert");
    EXPECT_EQ(RetornaOperacao("G"), "update");
    EXPECT_EQ(RetornaJsonErro("a\"b"), R"({"errorCode":"404","status":"Erro","message":"a\"b"})");
}

TEST(RequestJson, ASelfSignedCertificateIsATransportFailureUnlessItIsTrusted)
{
    Receptor receptor(responde(200, R"({"status":"OK","message":"seguro"})"), true);
    Resultado recusado = chama(api(receptor), "I", "N");
    ASSERT_TRUE(recusado.erro);
    EXPECT_EQ(recusado.status, 404);
    ASSERT_EQ(recusado.log.size(), 1u);
    EXPECT_EQ(recusado.log[0].resposta, RetornaJsonErro(*recusado.erro));
    EXPECT_TRUE(receptor.pedidos().empty());

    // Trusting the certificate keeps verification on: the same receiver is
    // then reached and answers.
    LimitesHttp limites;
    limites.certificadosExtras = receptor.certificado();
    Resultado aceito = chama(api(receptor), "I", "N", limites);
    EXPECT_EQ(aceito.texto, "OK");
    EXPECT_EQ(aceito.status, 200);
    ASSERT_EQ(receptor.pedidos().size(), 1u);
    EXPECT_EQ(receptor.pedidos()[0].cabecalho("Authorization"), "Basic " + kBasic);
}

TEST(RequestJson, TheHeadCarriesTheIdAsANumberWithItsDigits)
{
    EXPECT_EQ(RetornaHeadJson("OP", "insert", "1234567").dump(),
              R"({"documento":"OP","operacao":"insert","id_integracao":1234567})");
    EXPECT_EQ(RetornaHeadJson("NE", "delete", "98765432101").dump(),
              R"({"documento":"NE","operacao":"delete","id_integracao":98765432101})");
    EXPECT_THROW(RetornaHeadJson("OP", "insert", "12a"), ErroIntegracao);
}
