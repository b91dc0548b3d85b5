// The dispatch on the demo plant, as a closing runs it: inside the caller's
// open transaction, the resources switched on, the receiver as a process.
// What reaches the receiver is the document built from the same data, byte
// for byte, and the log stays when the caller rolls back.
#include "integration/ordem_producao.h"
#include "integration/reclassificacao.h"
#include "integration/webhooks.h"
#include "tests/integration/integracao_teste.h"
#include "tests/integration/receptor.h"
#include "tests/support/fixture.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


using namespace korva::integration;
using namespace korva::test;

namespace {

// Each test first points the API at its own receiver and switches on the resources it needs; SetUp
// switches them off again by renaming them.
class WebhooksDemo : public ::testing::Test {
protected:
    // The demo plant is loaded once for the whole suite, and every test reads its data.
    static void SetUpTestSuite()
    {
        auto admin = TestDatabase::instance().connect();
        ASSERT_NO_THROW(loadDemo(admin.get(), TestDatabase::planner()));
    }

    void SetUp() override
    {
        admin = TestDatabase::instance().connect();
        exec(admin.get(), "delete from korva_mat.integracao_log");
        // A resource counts as on only under its plain name; the "(desligado)" suffix keeps both
        // off until liga restores the names.
        exec(admin.get(), "update korva_mat.integracao_recurso set nome_recurso = 'OrdemProducao (desligado)'"
                          " where id_integracao_recurso = 1");
        exec(admin.get(), "update korva_mat.integracao_recurso set nome_recurso = 'Reclassificacao (desligado)'"
                          " where id_integracao_recurso = 2");
        sessao = sessaoDoPlanejador();
        // The planner's session works as company 1 before any document is built.
        sessao->exec("call pkg_korva.set_empresa(1)");
        // A finally closed deboning order of the demo, with its weighings.
        ordem = scalar(admin.get(), "select min(t.id_tabela_pcp)::text from korva_pcp.tabela_pcp t"
                                    " join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao"
                                    " where l.tipo_processo = 'D' and t.operacao = 'P' and t.data_fechamento is not null"
                                    "   and exists (select 1 from korva_pcp.ordem_producao op"
                                    "                 join korva_pec.pesagem_desossa pd"
                                    "                   on pd.id_ordem_producao = op.id_ordem_producao"
                                    "                where op.id_tabela_pcp = t.id_tabela_pcp)")
                    .value_or("");
        // value_or("") turns a demo without such an order into an empty string, which stops the
        // test here.
        ASSERT_FALSE(ordem.empty());
    }

    // Rows created by composicao carry 990001 as key or quantity, so only those rows are deleted
    // and the demo's data stays as loaded.
    void TearDown() override
    {
        exec(admin.get(), "delete from korva_ven.conta_corrente_produto where seq_conta_corrente = 990001");
        exec(admin.get(), "delete from korva_mat.tipo_movimentacao where codigo_tipo_movimentacao = 990001");
        exec(admin.get(), "delete from korva_ven.composicao where quantidade = 990001");
    }

    void liga(const Receptor& receptor, bool ordemProducao, bool reclassificacao)
    {
        // The resource path is appended to this base, which is how the requests arrive at
        // /webhooks/ordem-producao and /webhooks/reclassificacao.
        exec(admin.get(), "update korva_mat.integracao_api set url = $1 where id_integracao_api = 1",
             {receptor.base() + "/webhooks/"});
        if (ordemProducao)
            exec(admin.get(), "update korva_mat.integracao_recurso set nome_recurso = 'OrdemProducao'"
                              " where id_integracao_recurso = 1");
        if (reclassificacao)
            exec(admin.get(), "update korva_mat.integracao_recurso set nome_recurso = 'Reclassificacao'"
                              " where id_integracao_recurso = 2");
    }

    // The order's first weighed product becomes the parent of a composition;
    // with a movement, the child's stock out of the order reclassifies it.
    void composicao(bool comMovimento)
    {
        // The child is the lowest-numbered other product that has a material code; quantity 990001
        // is what marks the row for TearDown and for the movement insert below.
        exec(admin.get(),
             "insert into korva_ven.composicao (sequencial_produto_pai, sequencial_produto_filho, quantidade)"
             " select pd.sequencial_produto,"
             "        (select min(p.sequencial_produto) from korva_ven.produto p"
             "          where p.sequencial_produto <> pd.sequencial_produto and p.codigo_material is not null),"
             "        990001"
             "   from korva_pcp.ordem_producao op"
             "   join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao"
             "  where op.id_tabela_pcp = $1::numeric order by pd.id_pesagem_desossa limit 1",
             {ordem});
        if (!comMovimento)
            return;
        // Movement type 990001 is classified 'R', and the stock line goes out ('S') of the child
        // with the order as its document.
        exec(admin.get(), "insert into korva_mat.tipo_movimentacao (codigo_tipo_movimentacao, classificacao)"
                          " values (990001, 'R')");
        exec(admin.get(), "insert into korva_ven.conta_corrente_produto (seq_conta_corrente, sequencial_produto,"
                          " codigo_tipo_movimentacao, documento, operacao, quantidade, quantidade2)"
                          " select 990001, c.sequencial_produto_filho, 990001, $1::numeric, 'S', 1, 1"
                          "   from korva_ven.composicao c where c.quantidade = 990001",
             {ordem});
    }

    static ParametrosConexao parametros() { return parametrosDeTeste(); }

    PgConnPtr admin;
    std::unique_ptr<korva::db::Connection> sessao;
    std::string ordem;
};

// The answer of a receiver that accepts: HTTP 200 with status OK.
const nlohmann::json kAceito{{"status", 200}, {"body", R"({"status":"OK","message":"recebido"})"}};

} // namespace

TEST_F(WebhooksDemo, AClosingSendsTheOrderInsideTheCallersTransactionAndTheLogOutlivesItsRollback)
{
    Receptor receptor(kAceito);
    liga(receptor, true, true);

    // The send runs inside the caller's open transaction and the caller then rolls back, as a
    // closing does.
    sessao->startTransaction();
    EnviaWebhooks(*sessao, parametros(), ordem, "I", "P");
    sessao->rollback();

    auto pedidos = receptor.pedidos();
    ASSERT_EQ(pedidos.size(), 1u); // no composition: no reclassification
    EXPECT_EQ(pedidos[0].metodo, "POST");
    EXPECT_EQ(pedidos[0].alvo, "/webhooks/ordem-producao");
    EXPECT_EQ(pedidos[0].cabecalho("Content-Type"), "application/json");
    // The body must match, byte for byte, the order document built from the same session with
    // operation "insert", which is what "I" becomes.
    EXPECT_EQ(pedidos[0].corpo, documentoOrdemProducao(*sessao, ordem, "insert").value().dump());
    auto enviado = nlohmann::ordered_json::parse(pedidos[0].corpo);
    EXPECT_EQ(enviado["id_integracao"].dump(), ordem);
    // The order sits on a deboning line (tipo_processo 'D'), and this is what the document reports
    // as its origin.
    EXPECT_EQ(enviado["dados"]["origem"], "D");

    auto r = exec(admin.get(), "select identificador, chave, situacao, json_envio from korva_mat.integracao_log");
    ASSERT_EQ(PQntuples(r.get()), 1);
    // "I" is logged as INCLUSÃO, the order is the key, and the stored json_envio is exactly the
    // body the receiver got.
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), "INCLUSÃO");
    EXPECT_EQ(PQgetvalue(r.get(), 0, 1), ordem);
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 2), "Integração Concluida");
    EXPECT_EQ(PQgetvalue(r.get(), 0, 3), pedidos[0].corpo);
}

TEST_F(WebhooksDemo, WithTheWebhooksOffNothingIsSentNorLogged)
{
    Receptor receptor(kAceito);
    // The API URL is set, but both resources keep their "(desligado)" names, so even a composed
    // order with a movement sends nothing.
    liga(receptor, false, false);
    composicao(true);
    EnviaWebhooks(*sessao, parametros(), ordem, "I", "P");
    EXPECT_TRUE(receptor.pedidos().empty());
    EXPECT_EQ(scalar(admin.get(), "select count(*) from korva_mat.integracao_log"), "0");
}

TEST_F(WebhooksDemo, ComposedProductsSendTheReclassificationFirstThenTheOrder)
{
    Receptor receptor(kAceito);
    liga(receptor, true, true);
    composicao(true);

    sessao->startTransaction();
    // "D" makes both documents deletions, and the reclassification has to arrive before the order.
    EnviaWebhooks(*sessao, parametros(), ordem, "D", "P");
    // The expected reclassification is built on the same session while the transaction is still
    // open, with operation "delete" and the "EP" prefix.
    auto reclassificacao = documentoReclassificacao(*sessao, ordem, "delete", "EP");
    sessao->rollback();

    auto pedidos = receptor.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].alvo, "/webhooks/reclassificacao");
    ASSERT_TRUE(reclassificacao);
    EXPECT_EQ(pedidos[0].corpo, reclassificacao->dump());
    EXPECT_EQ((*reclassificacao)["dados"]["documento"], "EP" + ordem);
    EXPECT_EQ(pedidos[1].alvo, "/webhooks/ordem-producao");
    // The order document follows, and its operation is "delete" as well.
    EXPECT_EQ(nlohmann::ordered_json::parse(pedidos[1].corpo)["operacao"], "delete");
    auto r = exec(admin.get(), "select r.nome_recurso, l.identificador from korva_mat.integracao_log l"
                               " join korva_mat.integracao_recurso r using (id_integracao_recurso)"
                               " order by l.id_integracao_log");
    ASSERT_EQ(PQntuples(r.get()), 2);
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), "Reclassificacao");
    // The log keeps the same order, and "D" is logged as EXCLUSÃO.
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 1), "EXCLUSÃO");
    EXPECT_STREQ(PQgetvalue(r.get(), 1, 0), "OrdemProducao");
}

TEST_F(WebhooksDemo, AFailureStopsTheDispatchWithItsMessage)
{
    struct Caso {
        const char* nome;
        nlohmann::json resposta;
        bool composto;
        std::string mensagem;
        std::size_t pedidos;
    };
    // pedidos is the number of requests the receiver should see before the dispatch stops.
    const Caso casos[] = {
        {"refused by the outside system",
         nlohmann::json{{"status", 200}, {"body", R"({"status":"Erro","message":"Ordem bloqueada no ERP"})"}}, false,
         "Ordem bloqueada no ERP", 1},
        {"server error", nlohmann::json{{"status", 500}, {"body", "indisponível"}}, false, "indisponível", 1},
        // Composed products weighed but no stock moved: the reclassification
        // has no lines, nothing is sent and the order's document waits.
        {"reclassification without lines", kAceito, true,
         "Não foi encontrado o item para a Reclassificacao informada: " + ordem, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case has a fresh receiver, and liga points the URL at it.
        Receptor receptor(c.resposta);
        liga(receptor, true, true);
        if (c.composto)
            composicao(false);
        sessao->startTransaction();
        try {
            EnviaWebhooks(*sessao, parametros(), ordem, "I", "P");
            ADD_FAILURE() << "no failure raised";
        } catch (const ErroIntegracao& e) {
            // Each message reaches the caller after the same "Erro ao comunicar com o WebHooks \r"
            // prefix.
            EXPECT_EQ(std::string(e.what()), "Erro ao comunicar com o WebHooks \r" + c.mensagem);
        }
        sessao->rollback();
        EXPECT_EQ(receptor.pedidos().size(), c.pedidos);
        // TearDown is called here by hand so that the composition from one case is gone before the
        // next one starts.
        TearDown();
    }
}

TEST_F(WebhooksDemo, AReclassificationOrderIsToldAsAReclassificationNeverAsAnOrder)
{
    const auto reclassificacao = scalar(admin.get(), "select min(id_tabela_pcp)::text from korva_pcp.tabela_pcp"
                                                     " where operacao = 'C'");
    ASSERT_TRUE(reclassificacao);
    Receptor receptor(kAceito);
    liga(receptor, true, true);
    // Operation "C" marks the order as a reclassification, so the only request is the
    // reclassification document, with "OP" and the order's id as its document.
    EnviaWebhooks(*sessao, parametros(), *reclassificacao, "I", "C");
    EXPECT_EQ(receptor.pedidos().size(), 1u);
    for (const auto& p : receptor.pedidos()) {
        EXPECT_EQ(p.alvo, "/webhooks/reclassificacao");
        EXPECT_EQ(nlohmann::ordered_json::parse(p.corpo)["dados"]["documento"], "OP" + *reclassificacao);
    }
    // An unknown order is no reclassifying document: nothing to tell.
    EnviaWebhooks(*sessao, parametros(), "987654321", "I", "C");
}
