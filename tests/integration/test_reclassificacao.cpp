// The reclassification document on the real database, member by member for
// each kind of reclassifying document, and its send to the receiver (a
// process of its own) with the attempt logged.
#include "integration/conexao.h"
#include "integration/reclassificacao.h"
#include "tests/integration/integracao_teste.h"
#include "tests/integration/receptor.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace korva::integration;
using namespace korva::test;
using nlohmann::ordered_json;

namespace {

const std::string kSemItens = "Não foi encontrado o item para a Reclassificacao informada: ";
const std::string kRespostaOk = R"({"status":"OK","message":"recebido"})";

ordered_json item(const std::string& origem, int almoxarifado, const std::string& destino, int quantidade,
                  const ordered_json& peso)
{
    return ordered_json{{"codigo_produto_origem", origem},
                        {"codigo_almoxarifado_origem", almoxarifado},
                        {"id_endereco_origem", " "},
                        {"codigo_produto_destino", destino},
                        {"codigo_almoxarifado_destino", almoxarifado},
                        {"id_endereco_destino", " "},
                        {"quantidade", quantidade},
                        {"peso", peso}};
}

ordered_json documento(const std::string& operacao, long long id, const std::string& data, const std::string& doc,
                       const std::vector<ordered_json>& itens)
{
    ordered_json dados{{"codigo_empresa", 930}, {"data", data}, {"documento", doc}};
    dados["itens"] = itens;
    return ordered_json{{"documento", "Reclassificacao"}, {"operacao", operacao}, {"id_integracao", id},
                        {"dados", dados}};
}

// Compares member by member, so a failure names the member that differs;
// numbers compare by their JSON text (30.5 and 30.50 are the same text, 2 and
// 2.0 are not).
void esperaIgual(const ordered_json& obtido, const ordered_json& esperado, const std::string& caminho = "$")
{
    if (esperado.is_object() && obtido.is_object()) {
        std::vector<std::string> nomesObtidos, nomesEsperados;
        for (auto it = obtido.begin(); it != obtido.end(); ++it)
            nomesObtidos.push_back(it.key());
        for (auto it = esperado.begin(); it != esperado.end(); ++it)
            nomesEsperados.push_back(it.key());
        EXPECT_EQ(nomesObtidos, nomesEsperados) << "members of " << caminho;
        for (auto it = esperado.begin(); it != esperado.end(); ++it)
            if (obtido.contains(it.key()))
                esperaIgual(obtido[it.key()], it.value(), caminho + "." + it.key());
    } else if (esperado.is_array() && obtido.is_array()) {
        EXPECT_EQ(obtido.size(), esperado.size()) << "length of " << caminho;
        for (std::size_t i = 0; i < std::min(obtido.size(), esperado.size()); ++i)
            esperaIgual(obtido[i], esperado[i], caminho + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(obtido.dump(), esperado.dump()) << "at " << caminho;
    }
}

// Reference rows every case shares: the company, a fiscal item type, the
// materials and the products, whose codes are their keys.
void dadosDeReferencia(PGconn* admin)
{
    exec(admin, "insert into korva_fis.empresa (codigo_empresa, razao_social) values (930, 'Frigorífico 930')"
                " on conflict do nothing");
    exec(admin, "insert into korva_fis.tipo_item_efd (id_tipo_item_efd, descricao) values (931, 'Mercadoria')"
                " on conflict do nothing");
    // material and its fiscal item type
    const std::vector<std::pair<int, Value>> materiais{
        {5001, "931"}, {5002, "931"}, {5003, {}}, {5004, "931"}, {5201, {}}, {5202, {}}, {5203, {}}, {5301, {}},
        {5302, {}},    {5303, {}},    {5305, {}}, {5306, {}},    {5401, {}}, {5402, "931"},
    };
    for (const auto& [codigo, tipo] : materiais)
        exec(admin,
             "insert into korva_mat.material (codigo_material, nome, id_tipo_item_efd) values ($1, $2, $3)"
             " on conflict do nothing",
             {std::to_string(codigo), "Material " + std::to_string(codigo), tipo});
    struct Produto {
        int sequencial;
        int material;
        Value almoxarifado, romaneioComposicao, apuracaoQuantidadeExpedida;
    };
    const std::vector<Produto> produtos{
        {101, 5001, {}, {}, {}},   {102, 5002, {}, {}, {}},   {103, 5003, {}, {}, {}}, {104, 5004, {}, {}, {}},
        {201, 5201, "6", {}, {}},  {202, 5202, {}, {}, {}},   {203, 5203, {}, {}, {}}, {204, 5001, "6", {}, {}},
        {301, 5301, {}, {}, {}},   {302, 5302, {}, "1", "1"}, {303, 5303, {}, {}, {}}, {305, 5305, {}, "0", "1"},
        {306, 5306, {}, {}, {}},   {401, 5401, {}, {}, {}},   {402, 5402, {}, {}, {}},
    };
    for (const auto& p : produtos)
        exec(admin,
             "insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material,"
             " codigo_almoxarifado, romaneio_composicao, apuracao_quantidade_expedida)"
             " values ($1::numeric, $1::numeric::text, $2, $3, $4, $5, $6) on conflict do nothing",
             {std::to_string(p.sequencial), "Produto " + std::to_string(p.sequencial), std::to_string(p.material),
              p.almoxarifado, p.romaneioComposicao, p.apuracaoQuantidadeExpedida});
}

class Reclassificacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        admin = TestDatabase::instance().connect();
        dadosDeReferencia(admin.get());
        // Every case builds its own documents with keys of its own range.
        for (const char* tabela : {"korva_pec.pesagem_desossa where id_pesagem_desossa",
                                   "korva_pcp.lote_entrada where id_lote_entrada",
                                   "korva_pcp.item_tabela_pcp where id_item_tabela_pcp",
                                   "korva_pcp.ordem_producao where id_ordem_producao",
                                   "korva_pcp.tabela_pcp where id_tabela_pcp",
                                   "korva_ven.conta_corrente_produto where seq_conta_corrente",
                                   "korva_ven.item_pedido_lote where sequencial_item_pedido",
                                   "korva_ven.item_pedido where sequencial_item_pedido",
                                   "korva_ven.pedido where sequencial_pedido",
                                   "korva_ven.item_recepcao_produto where id_item_recepcao_produto",
                                   "korva_ven.recepcao_produto where id_recepcao_produto",
                                   "korva_mat.item_entrada where id_item_entrada",
                                   "korva_mat.nota_entrada where sequencial_nota_entrada"})
            sql(std::string("delete from ") + tabela + " between 93000 and 939999");
        sql("delete from korva_ven.composicao where sequencial_produto_pai between 101 and 402");
        sql("delete from korva_mat.tipo_movimentacao where codigo_tipo_movimentacao in (9377, 9378)");
        sql("delete from korva_mat.fornecedor where codigo_fornecedor = 931");
        limpaIntegracao(admin.get());
        sessao = sessaoDoPlanejador();
    }

    static ParametrosConexao parametros() { return parametrosDeTeste(); }

    void habilita(const std::string& url)
    {
        sql("insert into korva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha)"
            " values (9301, 'TrevanoxWebhooks', $1, 'korva', 'segredo')",
            {url});
        sql("insert into korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
            " stored_procedure) values (9311, 9301, 'Reclassificacao', 'webhooks/Reclassificacao')");
    }

    void sql(const std::string& texto, const std::vector<Value>& valores = {}) { exec(admin.get(), texto, valores); }

    void ordem(long long id, const std::string& operacao, const std::string& criacao)
    {
        sql("insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, situacao, operacao, data_criacao)"
            " values ($1, 930, 'A', $2, $3)",
            {std::to_string(id), operacao, criacao});
    }
    void entrada(long long id, long long ordem, int produto)
    {
        sql("insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa,"
            " sequencial_produto) values ($1, $2, 930, $3)",
            {std::to_string(id), std::to_string(ordem), std::to_string(produto)});
    }
    void itemDaOrdem(long long id, long long ordem, int produto)
    {
        sql("insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa,"
            " sequencial_produto) values ($1, $2, 930, $3)",
            {std::to_string(id), std::to_string(ordem), std::to_string(produto)});
    }
    void lote(long long id, long long ordem, long long item, int produto, int almoxarifado, const std::string& peso)
    {
        sql("insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp,"
            " sequencial_produto, quantidade, peso, codigo_almoxarifado) values ($1, $2, $3, $4, 1, $5, $6)",
            {std::to_string(id), std::to_string(ordem), std::to_string(item), std::to_string(produto), peso,
             std::to_string(almoxarifado)});
    }

    std::optional<ordered_json> doc(const std::string& id, const std::string& tipo,
                                    const std::string& operacao = "insert")
    {
        return documentoReclassificacao(*sessao, id, operacao, tipo);
    }

    // A reclassification order: two input records of product 101 (a fiscal
    // item) and one of 103 (no fiscal item type, left out); lots of 102 in
    // warehouse 3, of 104 in warehouse 4, and one of 101 itself (moves nothing).
    void ordemDeReclassificacao()
    {
        ordem(93001, "C", "2026-03-02 08:30:00");
        entrada(930011, 93001, 101);
        entrada(930012, 93001, 101);
        entrada(930013, 93001, 103);
        itemDaOrdem(930014, 93001, 102);
        itemDaOrdem(930015, 93001, 104);
        itemDaOrdem(930016, 93001, 101);
        lote(930101, 93001, 930014, 102, 3, "10.5");
        lote(930102, 93001, 930014, 102, 3, "20");
        lote(930103, 93001, 930015, 104, 4, "7.25");
        lote(930104, 93001, 930016, 101, 3, "1");
    }

    static ordered_json esperadoOp(const std::string& operacao = "insert")
    {
        return documento(operacao, 93001, "2026-03-02 08:30:00", "OP93001",
                         {item("101", 3, "102", 2, 30.5), item("101", 4, "104", 1, 7.25)});
    }

    PgConnPtr admin;
    std::unique_ptr<korva::db::Connection> sessao;
};

} // namespace

TEST_F(Reclassificacao, OrderOfKindOpCountsEachLotOncePerInputProduct)
{
    ordemDeReclassificacao();
    sessao->resetStats();
    auto d = doc("93001", "OP");
    // The header and all the lines, whatever the size of the document.
    EXPECT_EQ(sessao->stats().statements, 2);
    ASSERT_TRUE(d.has_value());
    esperaIgual(*d, esperadoOp());
    // The same id under another kind is no document.
    EXPECT_FALSE(doc("93001", "EP").has_value());
    EXPECT_FALSE(doc("93001", "NF").has_value());
}

TEST_F(Reclassificacao, ProductionOrderOfKindEpCountsWeighingsOfComponentsTheOrderMoved)
{
    ordem(93002, "P", "2026-03-03 07:00:00");
    // 201 is made of 202 and 203; 204 is part of no composition.
    sql("insert into korva_ven.composicao values (201, 202, 1), (201, 203, 1)");
    entrada(930021, 93002, 201);
    entrada(930022, 93002, 204);
    lote(930201, 93002, 0, 201, 8, "0");
    // Two weighings without a lot (the product's warehouse 6), one from a lot
    // in warehouse 8, and one of the input outside every composition.
    sql("insert into korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, peso, id_lote_entrada) values"
        " (930211, 930021, 100, null), (930212, 930021, 50.5, null), (930213, 930021, 30, 930201),"
        " (930214, 930022, 999, null)");
    sql("insert into korva_mat.tipo_movimentacao (codigo_tipo_movimentacao, classificacao) values"
        " (9377, 'R'), (9378, 'N')");
    // 202 left stock twice for this order; 203 only in ways that do not count:
    // another movement type, no second quantity, an entry, another document.
    sql("insert into korva_ven.conta_corrente_produto (seq_conta_corrente, sequencial_produto,"
        " codigo_tipo_movimentacao, documento, operacao, quantidade, quantidade2) values"
        " (930221, 202, 9377, 93002, 'S', 1, 1), (930222, 202, 9377, 93002, 'S', 2, 2),"
        " (930223, 203, 9378, 93002, 'S', 1, 1), (930224, 203, 9377, 93002, 'S', 1, 0),"
        " (930225, 203, 9377, 93002, 'E', 1, 1), (930226, 203, 9377, 99999, 'S', 1, 1)");

    auto d = doc("93002", "EP", "delete");
    ASSERT_TRUE(d.has_value());
    esperaIgual(*d, documento("delete", 93002, "2026-03-03 07:00:00", "EP93002",
                              {item("5202", 6, "201", 2, 150.5), item("5202", 8, "201", 1, 30)}));
    EXPECT_FALSE(doc("93002", "OP").has_value());
}

TEST_F(Reclassificacao, InvoiceOfKindNfCountsTheCompositionOfProductsShippedAsTheirComponents)
{
    // Supplier 931 is entity 932. The invoice bought material 5301 (product
    // 301), made of 302, 305 and 306; 302 ships as its components (2 and 3).
    sql("insert into korva_mat.fornecedor (codigo_fornecedor, id_entidade) values (931, 932)");
    sql("insert into korva_mat.nota_entrada (sequencial_nota_entrada, serie, nota_entrada, codigo_fornecedor,"
        " data_entrada, codigo_empresa) values (93003, '1', 4455, 931, '2026-03-04 10:15:00', 930)");
    sql("insert into korva_mat.item_entrada (id_item_entrada, sequencial_nota_entrada, codigo_material)"
        " values (930031, 93003, 5301)");
    sql("insert into korva_ven.composicao values (301, 302, 4), (301, 305, 1), (301, 306, 1),"
        " (302, 303, 2), (302, 304, 3)");
    sql("insert into korva_ven.recepcao_produto (id_recepcao_produto, id_entidade, numero_nota_entrada,"
        " serie_nota_entrada) values (930032, 932, 4455, '1'), (930033, 999, 4455, '1')");
    sql("insert into korva_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto,"
        " sequencial_produto, quantidade, peso, codigo_almoxarifado) values"
        // 302: 2 + 3 = 5 each, whatever its own quantity
        " (930341, 930032, 302, 7, 12, 5), (930342, 930032, 302, 7, 13, 5),"
        // 305 counts its shipped quantity: 6, and 1 for none
        " (930343, 930032, 305, 6, 3, 5), (930344, 930032, 305, 0, 2, 5),"
        // 306 does not count its shipped quantity: 1
        " (930345, 930032, 306, 9, 4, 5),"
        // 303's parent 302 was not bought on the invoice
        " (930346, 930032, 303, 1, 1, 5),"
        // another supplier's reception of the same note number
        " (930347, 930033, 302, 1, 100, 5)");

    auto d = doc("93003", "NF");
    ASSERT_TRUE(d.has_value());
    esperaIgual(*d, documento("insert", 93003, "2026-03-04 10:15:00", "NE93003",
                              {item("5301", 5, "5302", 10, 25), item("5301", 5, "5305", 7, 5),
                               item("5301", 5, "5306", 1, 4)}));
}

TEST_F(Reclassificacao, ShipmentOfKindFatCountsLotsByTheProductTheyCameInAs)
{
    sql("insert into korva_ven.pedido (sequencial_pedido, sequencial_romaneio, data_emissao, codigo_empresa)"
        " values (930041, 93004, '2026-03-05', 930)");
    sql("insert into korva_ven.item_pedido (sequencial_pedido, sequencial_item_pedido, sequencial_produto)"
        " values (930041, 930042, 401)");
    sql("insert into korva_ven.conta_corrente_produto (seq_conta_corrente, sequencial_produto) values"
        " (930043, 402), (930044, 402)");
    sql("insert into korva_ven.item_pedido_lote (seq_conta_corrente_entrada, sequencial_item_pedido, peso,"
        " codigo_almoxarifado) values (930043, 930042, 8, 2), (930044, 930042, 9, 2)");

    auto d = doc("93004", "FAT");
    ASSERT_TRUE(d.has_value());
    esperaIgual(*d, documento("insert", 93004, "2026-03-05 00:00:00", "ROM93004", {item("401", 2, "402", 2, 17)}));
}

TEST_F(Reclassificacao, PostSendsTheExactDocumentAndReopeningIsLoggedAsExclusao)
{
    ordemDeReclassificacao();
    Receptor receptor(nlohmann::json{{"status", 200}, {"body", kRespostaOk}});
    habilita(receptor.base());

    TReclassificacao reclassificacao(*sessao, parametros());
    EXPECT_EQ(reclassificacao.Post_Reclassificacao("93001", "I", "N", "OP"), "OK");
    EXPECT_EQ(reclassificacao.Post_Reclassificacao("93001", "D", "N", "OP"), "OK");

    auto pedidos = receptor.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    const std::string operacoes[] = {"insert", "delete"};
    const char* rotulos[] = {"INCLUSÃO", "EXCLUSÃO"};
    auto r = exec(admin.get(), "select identificador, chave, situacao, json_envio, resolve_integracao"
                               " from korva_mat.integracao_log order by id_integracao_log");
    ASSERT_EQ(PQntuples(r.get()), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(operacoes[i]);
        // Reopening goes with POST too: only the word and the log label change.
        EXPECT_EQ(pedidos[i].metodo, "POST");
        EXPECT_EQ(pedidos[i].alvo, "/webhooks/Reclassificacao");
        EXPECT_EQ(pedidos[i].corpo, esperadoOp(operacoes[i]).dump());
        EXPECT_STREQ(PQgetvalue(r.get(), i, 0), rotulos[i]);
        EXPECT_STREQ(PQgetvalue(r.get(), i, 1), "93001");
        EXPECT_STREQ(PQgetvalue(r.get(), i, 2), "Integração Concluida");
        EXPECT_EQ(PQgetvalue(r.get(), i, 3), esperadoOp(operacoes[i]).dump());
        EXPECT_STREQ(PQgetvalue(r.get(), i, 4), "0");
    }
}

TEST_F(Reclassificacao, NothingToSendIsOkAndADocumentWithoutLinesIsAFailure)
{
    ordemDeReclassificacao();
    // A reclassification order whose only product is its own input.
    ordem(93005, "C", "2026-03-06 09:00:00");
    entrada(930051, 93005, 101);
    itemDaOrdem(930052, 93005, 101);
    lote(930501, 93005, 930052, 101, 3, "4");
    Receptor receptor(nlohmann::json{{"status", 200}, {"body", kRespostaOk}});

    struct Caso {
        const char* nome;
        bool habilitado;
        std::string id, tipo, resultado;
    };
    const std::vector<Caso> casos{
        {"webhook switched off", false, "93001", "OP", "OK"},
        {"no such order", true, "777", "OP", "OK"},
        {"an id that is no number", true, "93001x", "OP", "OK"},
        {"not a document of that kind", true, "93001", "EP", "OK"},
        {"every line moves nothing", true, "93005", "OP", kSemItens + "93005"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        sql("delete from korva_mat.integracao_recurso");
        sql("delete from korva_mat.integracao_api");
        if (caso.habilitado)
            habilita(receptor.base());
        TReclassificacao reclassificacao(*sessao, parametros());
        EXPECT_EQ(reclassificacao.Post_Reclassificacao(caso.id, "I", "N", caso.tipo), caso.resultado);
    }
    EXPECT_TRUE(receptor.pedidos().empty());
    EXPECT_EQ(scalar(admin.get(), "select count(*) from korva_mat.integracao_log"), "0");
    try {
        doc("93005", "OP");
        ADD_FAILURE() << "no failure raised";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), kSemItens + "93005");
    }
}

TEST_F(Reclassificacao, TheDocumentCarriesTheSharedSessionsUncommittedWork)
{
    // The lot is there already; the order, its input record and its item are
    // being written by the closing in progress.
    lote(930601, 93006, 930063, 102, 3, "12.5");
    Receptor receptor(nlohmann::json{{"status", 200}, {"body", kRespostaOk}});
    habilita(receptor.base());

    sessao->startTransaction();
    sessao->exec("insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, situacao, operacao, data_criacao)"
                 " values (93006, 930, 'A', 'C', '2026-03-07 11:00:00')");
    sessao->exec("insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, sequencial_produto)"
                 " values (930061, 93006, 101)");
    sessao->exec("insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto)"
                 " values (930063, 93006, 102)");

    TReclassificacao reclassificacao(*sessao, parametros());
    EXPECT_EQ(reclassificacao.Post_Reclassificacao("93006", "I", "N", "OP"), "OK");
    EXPECT_TRUE(sessao->inTransaction());
    sessao->rollback();

    auto pedidos = receptor.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    esperaIgual(ordered_json::parse(pedidos[0].corpo),
                documento("insert", 93006, "2026-03-07 11:00:00", "OP93006", {item("101", 3, "102", 1, 12.5)}));
    // The log row is the integration connection's and outlives the rollback.
    EXPECT_EQ(scalar(admin.get(), "select count(*) from korva_mat.integracao_log where chave = '93006'"), "1");
}
