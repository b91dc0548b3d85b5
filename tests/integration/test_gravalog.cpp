// The integration log on the real database: the chain of settled attempts,
// the resource's pointer, and what is left when a write fails.
#include "integration/gravalog.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

using namespace korva::integration;
using namespace korva::test;

namespace {

// Each test starts from an empty log and a single resource row 71 for OrdemProducao, and writes
// through a planner connection switched to korva_user.
class LogIntegracao : public ::testing::Test {
protected:
    void SetUp() override
    {
        admin = TestDatabase::instance().connect();
        exec(admin.get(), "delete from korva_mat.integracao_log");
        exec(admin.get(), "delete from korva_mat.integracao_recurso");
        exec(admin.get(), "insert into korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api,"
                          " nome_recurso, stored_procedure) values (71, 7, 'OrdemProducao', 'webhooks/OrdemProducao')");
        integracao = TestDatabase::instance().connect(TestDatabase::planner());
        exec(integracao.get(), "set role korva_user");
    }

    // The service is lower-case while resource 71 stores it mixed-case, and the chain test still
    // expects every write to succeed. Operation 0 is labelled INCLUSÃO in the rows, and a return
    // body is set only for status 200.
    TentativaLog tentativa(int status, std::string chave = "1234567")
    {
        return TentativaLog{"webhooks/ordemproducao", 0, status, std::move(chave), R"({"documento":"OP"})",
                            status == 200 ? R"({"status":"OK","message":"ok"})" : "", std::nullopt};
    }

    PgConnPtr admin, integracao;
};

} // namespace

// 200–299 count as concluded and not pending, 300–414 as pending on the client, 500–511 as pending
// on the server, and 199, 415 and 512 fall back to the unknown label. The code 10061 has its own
// situacao and message.
TEST(Desfecho, TextsByStatusAndLabelsByCode)
{
    EXPECT_EQ(desfechoDoStatus(200).situacao, "Integração Concluida");
    EXPECT_EQ(desfechoDoStatus(299).ultimaMensagem, "Integração OK");
    EXPECT_EQ(desfechoDoStatus(200).pendente, 0);
    EXPECT_EQ(desfechoDoStatus(302).situacao, "Integração Pendente (Cliente)");
    EXPECT_EQ(desfechoDoStatus(404).situacao, "Integração Pendente (Cliente)");
    EXPECT_EQ(desfechoDoStatus(414).ultimaMensagem, "Integração com pendências");
    EXPECT_EQ(desfechoDoStatus(415).situacao, "ERRO DESCONHECIDO");
    EXPECT_EQ(desfechoDoStatus(500).situacao, "Integração Pendente (Servidor)");
    EXPECT_EQ(desfechoDoStatus(511).pendente, 1);
    EXPECT_EQ(desfechoDoStatus(512).situacao, "ERRO DESCONHECIDO");
    EXPECT_EQ(desfechoDoStatus(199).situacao, "ERRO DESCONHECIDO");
    EXPECT_EQ(desfechoDoStatus(10061).situacao, "Conexão Recusada (Servidor não está online)");
    EXPECT_EQ(desfechoDoStatus(10061).ultimaMensagem, "Não Houve Integração");
    // Codes 0 to 4 map to fixed labels; a prefix is joined in front with a space.
    EXPECT_EQ(rotuloOperacao(0), "INCLUSÃO");
    EXPECT_EQ(rotuloOperacao(1), "ALTERAÇÃO");
    EXPECT_EQ(rotuloOperacao(2), "CONSULTA");
    EXPECT_EQ(rotuloOperacao(3), "EXCLUSÃO");
    EXPECT_EQ(rotuloOperacao(4), "PATCH");
    EXPECT_EQ(rotuloOperacao(3, "NF"), "NF EXCLUSÃO");
}

TEST_F(LogIntegracao, ThreeFailuresThenASuccessEachSettledByItsSuccessorOnlyTheFirstMovesThePointer)
{
    // The first attempt of a chain moves the pointer; the mark set right after lets any later move
    // be seen.
    ASSERT_TRUE(GravaLogIntegracao(integracao.get(), tentativa(500), "ordemproducao"));
    exec(admin.get(), "update korva_mat.integracao_recurso set ponteiro_integracao = '2001-01-01', "
                      "ultima_mensagem = 'marca' where id_integracao_recurso = 71");
    ASSERT_TRUE(GravaLogIntegracao(integracao.get(), tentativa(10061), "ordemproducao"));
    ASSERT_TRUE(GravaLogIntegracao(integracao.get(), tentativa(404), "ordemproducao"));
    // Another key leaves this chain alone.
    ASSERT_TRUE(GravaLogIntegracao(integracao.get(), tentativa(500, "999"), "ordemproducao"));
    // The mark is set again after key "999", whose first attempt moves the pointer for its own
    // chain.
    exec(admin.get(), "update korva_mat.integracao_recurso set ponteiro_integracao = '2001-01-01', "
                      "ultima_mensagem = 'marca' where id_integracao_recurso = 71");
    ASSERT_TRUE(GravaLogIntegracao(integracao.get(), tentativa(200), "ordemproducao"));

    auto r = exec(admin.get(), "select id_integracao_log, situacao, resolve_integracao, id_resolve_integracao,"
                               " identificador, mensagem_retorno, json_envio from korva_mat.integracao_log"
                               " where chave = '1234567' order by id_integracao_log");
    ASSERT_EQ(PQntuples(r.get()), 4);
    const char* situacoes[] = {"Integração Pendente (Servidor)", "Conexão Recusada (Servidor não está online)",
                               "Integração Pendente (Cliente)", "Integração Concluida"};
    // Each row of the chain ends settled (resolve 0) with situacao by its status, and each points
    // to the next row's id. The last, the success, points to nothing.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(PQgetvalue(r.get(), i, 1), situacoes[i]);
        EXPECT_STREQ(PQgetvalue(r.get(), i, 2), "0");
        EXPECT_STREQ(PQgetvalue(r.get(), i, 4), "INCLUSÃO");
        EXPECT_STREQ(PQgetvalue(r.get(), i, 6), R"({"documento":"OP"})");
        if (i < 3)
            EXPECT_STREQ(PQgetvalue(r.get(), i, 3), PQgetvalue(r.get(), i + 1, 0));
        else
            EXPECT_TRUE(PQgetisnull(r.get(), i, 3));
    }
    EXPECT_STREQ(PQgetvalue(r.get(), 3, 5), R"({"status":"OK","message":"ok"})");
    // Key "999" had no success after it, so its row stays pending.
    EXPECT_EQ(scalar(admin.get(), "select resolve_integracao::text from korva_mat.integracao_log where chave = '999'"),
              "1");
    // The success settled older rows, so the pointer kept the mark.
    EXPECT_EQ(scalar(admin.get(), "select ultima_mensagem from korva_mat.integracao_recurso"), "marca");
}

TEST_F(LogIntegracao, TheFirstAttemptMovesThePointer)
{
    ASSERT_TRUE(GravaLogIntegracao(integracao.get(), tentativa(10061), "OrdemProducao"));
    EXPECT_EQ(scalar(admin.get(), "select ultima_mensagem from korva_mat.integracao_recurso"), "Não Houve Integração");
    // The pointer must be within 120 seconds of the database's current time.
    EXPECT_EQ(scalar(admin.get(), "select (abs(extract(epoch from ponteiro_integracao - localtimestamp(0))) < 120)::text"
                                  " from korva_mat.integracao_recurso"),
              "true");
}

TEST_F(LogIntegracao, WithoutAResourceRowNothingIsWritten)
{
    // A resource name with no row, or a service that does not match resource 71's, returns false
    // and writes nothing.
    EXPECT_FALSE(GravaLogIntegracao(integracao.get(), tentativa(200), "Reclassificacao"));
    auto outro = tentativa(200);
    outro.servico = "webhooks/outro";
    EXPECT_FALSE(GravaLogIntegracao(integracao.get(), outro, "OrdemProducao"));
    EXPECT_EQ(scalar(admin.get(), "select count(*)::text from korva_mat.integracao_log"), "0");
}

TEST_F(LogIntegracao, AFailedInsertLeavesThePendingRowsPendingAndRaisesTheServerMessage)
{
    ASSERT_TRUE(GravaLogIntegracao(integracao.get(), tentativa(500), "OrdemProducao"));
    // With insert revoked, the second write fails on the server's permission check.
    exec(admin.get(), "revoke insert on korva_mat.integracao_log from korva_user");
    try {
        GravaLogIntegracao(integracao.get(), tentativa(200), "OrdemProducao");
        ADD_FAILURE() << "the write went through";
    } catch (const ErroIntegracao& e) {
        EXPECT_NE(std::string(e.what()).find("permission denied"), std::string::npos) << e.what();
    }
    exec(admin.get(), "grant insert on korva_mat.integracao_log to korva_user");
    // The first row is left as it was, still pending and with no successor: "1/-".
    EXPECT_EQ(scalar(admin.get(), "select string_agg(resolve_integracao::text || '/' ||"
                                  " coalesce(id_resolve_integracao::text, '-'), ',') from korva_mat.integracao_log"),
              "1/-");
    // The integration connection is left idle, not inside an aborted transaction.
    EXPECT_EQ(PQtransactionStatus(integracao.get()), PQTRANS_IDLE);
}
