// The integration data module on the real database: its own connection and
// role, the look-ups on the module's session, the API row it sends with, and
// the log that outlives the caller's transaction.
#include "integration/conexao.h"
#include "integration/linhas_json.h"
#include "tests/integration/integracao_teste.h"
#include "tests/integration/receptor.h"
#include "tests/support/faults.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QByteArray>

using namespace korva::integration;
using namespace korva::test;

namespace {

// Each test gets a superuser connection, integration tables cleared by limpaIntegracao, and a
// planner session that TConexao is built over.
class Conexao : public ::testing::Test {
protected:
    void SetUp() override
    {
        admin = TestDatabase::instance().connect();
        limpaIntegracao(admin.get());
        sessao = sessaoDoPlanejador();
    }

    // The planner login by default; the second planner's login serves the refusal case.
    static ParametrosConexao parametros(const std::string& usuario = TestDatabase::planner())
    {
        return parametrosDeTeste(usuario);
    }

    // The default user and password carry spaces around them, so the tests that read or send them
    // show whether they are trimmed. A nullopt url stands for an API with no address.
    void api(int id, const std::string& nome, const std::optional<std::string>& url,
             const std::string& usuario = " demo ", const std::string& senha = " s3gr3do ")
    {
        exec(admin.get(), "insert into korva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha)"
                          " values ($1, $2, $3, $4, $5)",
             {std::to_string(id), nome, url, usuario, senha});
    }
    // The service path goes in the stored_procedure column and is what RetornaNomeServico returns
    // on a match.
    void recurso(int id, int idApi, const std::string& nome, const std::string& servico)
    {
        exec(admin.get(), "insert into korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api,"
                          " nome_recurso, stored_procedure) values ($1, $2, $3, $4)",
             {std::to_string(id), std::to_string(idApi), nome, servico});
    }

    PgConnPtr admin;
    std::unique_ptr<korva::db::Connection> sessao;
};

// ordered_json keeps the key order, so its dump() is exactly the body the receiver must record.
const nlohmann::ordered_json kDocumento{{"documento", "OP"}, {"operacao", "insert"}, {"id_integracao", 55}};

} // namespace

TEST_F(Conexao, OpensItsOwnSessionAsTheIntegrationRoleWithTheCompany)
{
    // Company 7 is given only in the parameters; the query checks that it reaches
    // pkg_korva.get_empresa on the new connection.
    TConexao conexao(*sessao, ParametrosConexao{TestDatabase::instance().conninfo(TestDatabase::planner()), 7, {}});
    auto r = conexao.Conexao().exec("select current_user, pkg_korva.get_empresa()::text, pg_backend_pid()");
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), "korva_integracao");
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 1), "7");
    auto propria = sessao->exec("select pg_backend_pid()");
    // A backend pid that differs from the session's own shows the integration connection is a
    // separate one.
    EXPECT_STRNE(PQgetvalue(r.get(), 0, 2), PQgetvalue(propria.get(), 0, 0));
}

// The second planner's login was not given the integration role.
TEST_F(Conexao, ALoginWithoutTheIntegrationRoleCannotOpenIt)
{
    // Construction must throw DbError; the expected text is the server's refusal of the role.
    try {
        TConexao conexao(*sessao, parametros(TestDatabase::secondPlanner()));
        ADD_FAILURE() << "opened without the role";
    } catch (const korva::db::DbError& e) {
        EXPECT_EQ(mensagemDaFalha(e), "permission denied to set role \"korva_integracao\"");
    }
}

TEST_F(Conexao, LookUpsMatchTheApiByContainedNameAndTheResourceByName)
{
    // Three APIs whose names differ in case and suffix. API 3's address is blank, and each
    // resource hangs under a different API.
    api(1, "TrevanoxWebhooks", "http://127.0.0.1:1/base/");
    api(2, "trevanoxwebhooks homologação", "http://127.0.0.1:2");
    api(3, "TrevanoxWebhooks Antigo", "  ");
    recurso(11, 2, "ordemproducao", "ordem-producao");
    recurso(12, 3, "Reclassificacao", "reclassificacao");
    recurso(13, 1, "Pesagem", "Balanca/Pesagem");

    TConexao conexao(*sessao, parametros());
    // Each case gives the API and resource names asked, then the expected flag and service. When
    // nothing matches, the service is the resource name exactly as asked, as in the second, fourth
    // and fifth cases.
    struct Caso {
        const char* api;
        const char* recurso;
        bool habilitado;
        const char* servico;
    } casos[] = {
        // The resource lives under the second API, whose name contains the one asked.
        {"TrevanoxWebhooks", "OrdemProducao", true, "ordem-producao"},
        // A blank address switches its API off.
        {"TrevanoxWebhooks", "Reclassificacao", false, "Reclassificacao"},
        {"Trevanox", "PESAGEM", true, "Balanca/Pesagem"},
        {"Protheus", "OrdemProducao", false, "OrdemProducao"},
        // "%" and "_" are characters like any other.
        {"Trevanox%", "OrdemProducao", false, "OrdemProducao"},
    };
    // SCOPED_TRACE tags each failure with the pair that was asked.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.api) + " / " + c.recurso);
        EXPECT_EQ(conexao.RecursoHabilitado(c.api, c.recurso), c.habilitado);
        EXPECT_EQ(conexao.RetornaNomeServico(c.api, c.recurso), c.servico);
    }
}

TEST_F(Conexao, TheApiRowIsTheOneOfExactlyThatNameWithOneTrailingSlashDropped)
{
    // API 1's name only contains the name asked, while API 2 matches it exactly apart from case.
    // Of API 2's two trailing slashes only one is dropped, so "base//" becomes "base/".
    api(1, "TrevanoxWebhooks Homologação", "http://127.0.0.1:2/");
    api(2, "TrevanoxWebhooks", "http://127.0.0.1:1/base//");
    api(3, "Sem Endereco", std::nullopt);
    api(4, "Em Branco", " ");
    TConexao conexao(*sessao, parametros());
    auto dados = conexao.TDadosAPI("TREVANOXWEBHOOKS");
    ASSERT_TRUE(dados);
    EXPECT_EQ(dados->url, "http://127.0.0.1:1/base/");
    // User and password come back without the spaces the api helper put around them.
    EXPECT_EQ(dados->usuario, "demo");
    EXPECT_EQ(dados->senha, "s3gr3do");
    // A null address, a blank one and an unknown name all give no row.
    EXPECT_FALSE(conexao.TDadosAPI("SEM ENDERECO"));
    EXPECT_FALSE(conexao.TDadosAPI("EM BRANCO"));
    EXPECT_FALSE(conexao.TDadosAPI("NENHUMA"));
}

TEST_F(Conexao, SendsToTheExactApiWithItsCredentialsAndLogsWithoutThem)
{
    // The API with the exact name points at certo and the one whose name only contains it points
    // at outro, so a request sent to the wrong row would show up in outro's records.
    Receptor certo(nlohmann::json{{"status", 200}, {"body", R"({"status":"OK","message":"recebido"})"}});
    Receptor outro(nlohmann::json{{"status", 500}, {"body", "errado"}});
    api(1, "TrevanoxWebhooks Homologação", outro.base());
    // The trailing slash on the base and the leading part of the service join into the
    // single-slash target checked below.
    api(2, "TrevanoxWebhooks", certo.base() + "/");
    recurso(21, 2, "OrdemProducao", "webhooks/ordem-producao");

    TConexao conexao(*sessao, parametros());
    // The caller's transaction is rolled back right after the send; the log row surviving shows it
    // was written on the integration connection.
    sessao->startTransaction();
    int status = 0;
    // The expected "OK" matches the status field in certo's answer body, and status must be set to
    // the HTTP code 200.
    EXPECT_EQ(conexao.RequestJson("TrevanoxWebhooks", "I", "webhooks/ordem-producao", "55", kDocumento, status, "D", "N"),
              "OK");
    sessao->rollback();
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(outro.pedidos().empty());
    auto pedidos = certo.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].metodo, "POST");
    EXPECT_EQ(pedidos[0].alvo, "/webhooks/ordem-producao");
    // Basic credentials are the trimmed user and password joined by a colon and Base64-encoded.
    EXPECT_EQ(pedidos[0].cabecalho("Authorization"), "Basic " + QByteArray("demo:s3gr3do").toBase64().toStdString());
    // The body must equal kDocumento's dump byte for byte.
    EXPECT_EQ(pedidos[0].corpo, kDocumento.dump());

    // The log row is the integration connection's: the caller's rollback left it.
    auto r = exec(admin.get(), "select identificador, chave, situacao, json_envio, resolve_integracao,"
                               " id_integracao_recurso, concat_ws('|', json_envio, json_retorno, mensagem_retorno)"
                               " from korva_mat.integracao_log");
    // Exactly one log row: identifier EXCLUSÃO, key "55", settled (resolve 0) and tied to resource
    // 21.
    ASSERT_EQ(PQntuples(r.get()), 1);
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), "EXCLUSÃO");
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 1), "55");
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 2), "Integração Concluida");
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 4), "0");
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 5), "21");
    // The sent JSON, returned JSON and message are joined and searched, so the password must
    // appear in none of them.
    EXPECT_EQ(std::string(PQgetvalue(r.get(), 0, 6)).find("s3gr3do"), std::string::npos);
    EXPECT_EQ(scalar(admin.get(), "select ultima_mensagem from korva_mat.integracao_recurso"), "Integração OK");
}

TEST_F(Conexao, WithoutAnAddressNothingIsSentNorLogged)
{
    // A null address: the call must return the error JSON before any request, leave status at its
    // sentinel -1, and write no log row.
    api(1, "TrevanoxWebhooks", std::nullopt);
    recurso(21, 1, "OrdemProducao", "ordem-producao");
    TConexao conexao(*sessao, parametros());
    int status = -1;
    EXPECT_EQ(conexao.RequestJson("TrevanoxWebhooks", "I", "ordem-producao", "55", kDocumento, status, "I", "N"),
              RetornaJsonErro("URL API não informado."));
    EXPECT_EQ(status, -1);
    EXPECT_EQ(scalar(admin.get(), "select count(*) from korva_mat.integracao_log"), "0");
}

// The look-ups run inside the caller's transaction: one that fails must not
// leave that transaction aborted, and must say what failed.
TEST_F(Conexao, AFailedLookUpInsideTheCallersTransactionRaisesItsOwnMessage)
{
    Receptor receptor(nlohmann::json{{"status", 200}, {"body", R"({"status":"OK","message":"ok"})"}});
    api(1, "TrevanoxWebhooks", receptor.base());
    recurso(21, 1, "OrdemProducao", "ordem-producao");
    // With the value already at the new maximum, the next draw from this sequence fails. The test
    // expects that failure as an ErroIntegracao carrying the message shown.
    exec(admin.get(), "select setval('korva_mat.sq_integracao_log', 900)");
    exec(admin.get(), "alter sequence korva_mat.sq_integracao_log maxvalue 900");

    TConexao conexao(*sessao, parametros());
    sessao->startTransaction();
    // The caller's own change, made in its transaction before the call, must still be readable
    // after the failure.
    sessao->exec("update korva_mat.integracao_recurso set ultima_mensagem = 'antes' where id_integracao_recurso = 21");
    int status = 0;
    try {
        conexao.RequestJson("TrevanoxWebhooks", "I", "ordem-producao", "55", kDocumento, status, "I", "N");
        ADD_FAILURE() << "no failure raised";
    } catch (const ErroIntegracao& e) {
        EXPECT_STREQ(e.what(), "Sequence korva_mat.sq_integracao_log não existe!");
    }
    // The caller's transaction still works and keeps its own change.
    EXPECT_STREQ(PQgetvalue(sessao->exec("select ultima_mensagem from korva_mat.integracao_recurso").get(), 0, 0),
                 "antes");
    sessao->rollback();
    // Lifts the limit again so later draws from the sequence can pass 900.
    exec(admin.get(), "alter sequence korva_mat.sq_integracao_log no maxvalue");
}

TEST_F(Conexao, ALogInsertThatFailsSettlesNothingAndRaisesTheDatabaseMessage)
{
    Receptor receptor(nlohmann::json{{"status", 500}, {"body", "fora do ar"}});
    api(1, "TrevanoxWebhooks", receptor.base());
    recurso(21, 1, "OrdemProducao", "ordem-producao");
    // An earlier pending attempt for key "55" (resolve 1); the sequence is then set to 10 so new
    // log keys cannot reuse id 1.
    exec(admin.get(), "insert into korva_mat.integracao_log (id_integracao_log, id_integracao_recurso, identificador,"
                      " chave, situacao, resolve_integracao) values (1, 21, 'INCLUSÃO', '55',"
                      " 'Integração Pendente (Servidor)', 1)");
    exec(admin.get(), "select setval('korva_mat.sq_integracao_log', 10)");

    TConexao conexao(*sessao, parametros());
    sessao->startTransaction();
    sessao->exec("update korva_mat.integracao_recurso set ultima_mensagem = 'do chamador'");
    int status = 0;
    {
        // While falha is in scope the first insert into integracao_log fails; the block ends it
        // before the rollback and the checks.
        FailingStatement falha("korva_mat.integracao_log", "insert", 1);
        try {
            conexao.RequestJson("TrevanoxWebhooks", "I", "ordem-producao", "55", kDocumento, status, "I", "N");
            ADD_FAILURE() << "no failure raised";
        } catch (const ErroIntegracao& e) {
            EXPECT_NE(std::string(e.what()).find("falha provocada no comando 1 de integracao_log"), std::string::npos)
                << e.what();
        }
    }
    sessao->rollback();
    auto r = exec(admin.get(), "select id_integracao_log, resolve_integracao, id_resolve_integracao"
                               " from korva_mat.integracao_log order by 1");
    // Only the earlier row remains, still pending with no successor. ultima_mensagem is null
    // because the caller's update was rolled back and the failed write set nothing.
    ASSERT_EQ(PQntuples(r.get()), 1);
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 1), "1");
    EXPECT_TRUE(PQgetisnull(r.get(), 0, 2));
    EXPECT_EQ(scalar(admin.get(), "select ultima_mensagem from korva_mat.integracao_recurso"), std::nullopt);
}

TEST_F(Conexao, RowsBecomeObjectsAsTheOutsideSystemsReadThem)
{
    // Two identical rows that mix numbers, text, nulls, timestamps and an oversized numeric, to
    // check how each type is converted.
    auto r = sessao->exec("select 1234567::numeric as \"ID_INTEGRACAO\", 600.0000::numeric as peso,"
                          " 0.125::numeric as fracao, -3::int as negativo, null::numeric as sem_numero,"
                          " null::varchar as sem_texto, 'Ação'::varchar as texto,"
                          " '2026-12-17 08:05:03.5'::timestamp as hora, '2026-12-17'::date as dia,"
                          " null::timestamp as sem_data, 12345678901234567890123::numeric as enorme"
                          " from generate_series(1, 2)");
    // Column names are lowered, a numeric with a zero fraction becomes an integer (600.0000 gives
    // 600), null text becomes "" but other nulls stay null, the fraction of a second is dropped, a
    // date gains a midnight time, and the oversized numeric becomes a double.
    const auto esperado = nlohmann::ordered_json::parse(
        R"({"id_integracao":1234567,"peso":600,"fracao":0.125,"negativo":-3,"sem_numero":null,"sem_texto":"",)"
        R"("texto":"Ação","hora":"2026-12-17 08:05:03","dia":"2026-12-17 00:00:00","sem_data":null,)"
        R"("enorme":1.2345678901234568e22})");
    const auto linhas = linhasJson(r.get());
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].dump(), esperado.dump());
    EXPECT_EQ(linhas[1], linhas[0]);
    // A result with no rows gives an empty array, not null.
    EXPECT_EQ(linhasJson(sessao->exec("select 1 where false").get()).dump(), "[]");
}
