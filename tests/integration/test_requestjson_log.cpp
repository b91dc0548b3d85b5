// The exchange and the log together: the receiver as a process, the log on the
// real database, the caller's own transaction rolled back around the send.
#include "integration/gravalog.h"
#include "integration/requestjson.h"
#include "tests/integration/receptor.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace korva::integration;
using namespace korva::test;

// The receiver answers HTTP 200 with a body whose status is Erro; the test checks that one send
// writes two log rows through a connection of its own, so the rows remain after the caller's
// transaction is rolled back.
TEST(RequestJsonComLog, AnErroAnswerIsLoggedTwiceAndTheRowsOutliveTheCallersRollback)
{
    auto admin = TestDatabase::instance().connect();
    // Both tables are emptied so the two rows read back below are the only ones, and resource 72
    // is the only resource the log can match by name.
    exec(admin.get(), "delete from korva_mat.integracao_log");
    exec(admin.get(), "delete from korva_mat.integracao_recurso");
    exec(admin.get(), "insert into korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api,"
                      " nome_recurso, stored_procedure) values (72, 7, 'OrdemProducao', 'webhooks/OrdemProducao')");
    // The log writes through this connection, under the korva_user role, and never through the
    // caller's session below.
    auto integracao = TestDatabase::instance().connect(TestDatabase::planner());
    exec(integracao.get(), "set role korva_user");
    // This session stands for the caller: its transaction is open during the send and rolled back
    // after it.
    auto sessao = TestDatabase::instance().connect(TestDatabase::planner());
    exec(sessao.get(), "begin");

    const std::string resposta = R"({"status":"Erro","mensagem":"Ordem 55 bloqueada"})";
    Receptor receptor(nlohmann::json{{"status", 200}, {"body", resposta}});
    nlohmann::ordered_json documento{{"documento", "OP"}, {"id_integracao", 55}};
    int status = 0;
    try {
        // The callback runs once for each attempt, so the two rows checked below mean it was
        // called twice.
        RequestJson(DadosApi{receptor.base(), "u", "p"}, "I", "webhooks/OrdemProducao", "55", documento, status, "I",
                    "N", [&](const TentativaLog& t) { GravaLogIntegracao(integracao.get(), t, "OrdemProducao"); });
        ADD_FAILURE() << "no failure raised";
    } catch (const ErroIntegracao& e) {
        EXPECT_STREQ(e.what(), "Ordem 55 bloqueada");
    }
    // Though HTTP said 200, the Erro answer leaves status at 404.
    EXPECT_EQ(status, 404);
    exec(sessao.get(), "rollback");

    auto r = exec(admin.get(), "select id_integracao_log, situacao, resolve_integracao, id_resolve_integracao,"
                               " json_retorno, chave, json_envio from korva_mat.integracao_log"
                               " order by id_integracao_log");
    ASSERT_EQ(PQntuples(r.get()), 2);
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 1), "Integração Concluida");
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 2), "0");
    // Settled by its own success, so the next attempt finds nothing pending.
    EXPECT_TRUE(PQgetisnull(r.get(), 0, 3));
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 4), R"({"status":"Erro","message":"Ordem 55 bloqueada"})");
    // The second row is the one left pending on the client's side, with resolve_integracao 1 and
    // the error document built by RetornaJsonErro as its answer.
    EXPECT_STREQ(PQgetvalue(r.get(), 1, 1), "Integração Pendente (Cliente)");
    EXPECT_STREQ(PQgetvalue(r.get(), 1, 2), "1");
    EXPECT_STREQ(PQgetvalue(r.get(), 1, 4), RetornaJsonErro("Ordem 55 bloqueada").c_str());
    EXPECT_STREQ(PQgetvalue(r.get(), 1, 5), "55");
    // ordered_json keeps keys in insertion order, so the stored body can be compared as text.
    EXPECT_STREQ(PQgetvalue(r.get(), 1, 6), R"({"documento":"OP","id_integracao":55})");
    // Neither attempt settled an earlier one: both moved the pointer, the second last.
    EXPECT_EQ(scalar(admin.get(), "select ultima_mensagem from korva_mat.integracao_recurso"),
              "Integração com pendências");
}
