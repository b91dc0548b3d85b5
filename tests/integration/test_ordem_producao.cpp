// The production-order document on the real database, member by member, and
// its send to the receiver run as a process: what went over the wire and what
// the integration log kept.
#include "integration/ordem_producao.h"
#include "integration/requestjson.h"
#include "tests/integration/ordem_producao_cenario.h"
#include "tests/integration/integracao_teste.h"
#include "tests/integration/receptor.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace korva::integration;
using namespace korva::test;
using nlohmann::ordered_json;

namespace {

// Parses the text that num gives, so the expected number has the same JSON type the document gets
// from that text. This matters where a test compares dump() output: a float 1234567.0 dumps
// differently from an integer 1234567, although == treats them as equal.
ordered_json numero(double x)
{
    return ordered_json::parse(num(x));
}

// Before each test, SetUp gives the test an admin connection, clears the integration data, opens a
// planner session and makes a fresh scenario builder. The admin connection must come first,
// because limpaIntegracao and CenarioOrdem both work through it.
class OrdemProducao : public ::testing::Test {
protected:
    void SetUp() override
    {
        admin = TestDatabase::instance().connect();
        // Runs before any test inserts rows, so contaLog only counts log rows that this test
        // writes. The "0" and "2" checks depend on that.
        limpaIntegracao(admin.get());
        sessao = sessaoDoPlanejador();
        cenario = std::make_unique<CenarioOrdem>(admin.get());
    }

    // These are the integration connection parameters that every send and document build uses. The
    // last test replaces them with its own to make the connection fail.
    static ParametrosConexao parametros() { return parametrosDeTeste(); }

    // The document as the send builds it: on the integration connection.
    std::optional<ordered_json> documento(double ordem, const std::string& operacao = "insert")
    {
        // Each call opens a new integration connection on the planner session rather than using
        // admin. The document is therefore read the same way Post_Ordem_Producao reads it.
        TConexao conexao(*sessao, parametros());
        // The result is empty for an order that has no document, such as a sausage-line order. An
        // unknown id makes it throw ErroIntegracao instead, as the sausage/unknown test shows.
        return documentoOrdemProducao(conexao.Conexao(), num(ordem), operacao);
    }

    void webhookLigado(const std::string& base)
    {
        // Points the API row at the receiver's base URL. The resource row's stored_procedure text
        // is what shows up as the request target "/webhooks/OrdemProducao". Without these two
        // rows, Post_Ordem_Producao answers "OK" and sends nothing.
        exec(admin.get(), "insert into korva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha)"
                          " values (1, 'TrevanoxWebhooks', $1, 'integrador', 'segredo')",
             {base});
        exec(admin.get(), "insert into korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api,"
                          " nome_recurso, stored_procedure) values (21, 1, 'OrdemProducao', 'webhooks/OrdemProducao')");
    }

    std::string contaLog()
    {
        // count(*) always returns exactly one row, so dereferencing the scalar is fine. The count
        // is cast to text so the tests can compare it with strings such as "2".
        return *scalar(admin.get(), "select count(*)::text from korva_mat.integracao_log");
    }

    // The seven header members of an order programmed on 2026-12-10 with
    // operation "P" on the line.
    ordered_json cabecalho(double ordem, double linha, const std::string& origem)
    {
        // data_producao stays null until the order gets a closing date. The closing-date test
        // overwrites it with that date. Ids go through numero so their number type matches the
        // built document.
        return ordered_json{{"codigo_empresa", numero(cenario->empresa())},
                            {"id_linha_producao", numero(linha)},
                            {"numero_op", numero(ordem)},
                            {"data_programacao", "2026-12-10 00:00:00"},
                            {"data_producao", nullptr},
                            {"origem", origem},
                            {"operacao", "P"}};
    }

    // This raw libpq connection arranges the scenario rows and reads the integration log back.
    PgConnPtr admin;
    // The planner session that every TConexao and TOrdem_Producao under test is built on.
    std::unique_ptr<korva::db::Connection> sessao;
    // Rebuilt in each SetUp, so keys from one test's scenario never reach the next test.
    std::unique_ptr<CenarioOrdem> cenario;
};

// Compares recursively and reports each difference with its path, for example "" then ".dados"
// then ".dados.produtos[2]". For objects it compares the key lists in order, which ordered_json
// preserves, so member order is checked. It then descends only into keys that both objects share.
// This means a missing member is reported once, as a key-list mismatch, instead of as an access
// error.
void comparaMembros(const ordered_json& obtido, const ordered_json& esperado, const std::string& caminho = "")
{
    if (esperado.is_object() && obtido.is_object()) {
        std::vector<std::string> chavesObtidas, chavesEsperadas;
        for (auto it = obtido.begin(); it != obtido.end(); ++it)
            chavesObtidas.push_back(it.key());
        for (auto it = esperado.begin(); it != esperado.end(); ++it)
            chavesEsperadas.push_back(it.key());
        EXPECT_EQ(chavesObtidas, chavesEsperadas) << "members of " << caminho;
        for (auto it = esperado.begin(); it != esperado.end(); ++it)
            if (obtido.contains(it.key()))
                comparaMembros(obtido[it.key()], it.value(), caminho + "." + it.key());
        return;
    }
    if (esperado.is_array() && obtido.is_array()) {
        // Compares sizes first, then only the common prefix, so a short array reports its mismatch
        // without indexing past its end.
        EXPECT_EQ(obtido.size(), esperado.size()) << "rows of " << caminho << ": " << obtido.dump();
        for (std::size_t i = 0; i < std::min(obtido.size(), esperado.size()); ++i)
            comparaMembros(obtido[i], esperado[i], caminho + "[" + std::to_string(i) + "]");
        return;
    }
    // Reached for scalars and for mismatched types, for example an array against null. For
    // numbers, json equality compares by value across integer and float.
    EXPECT_EQ(obtido, esperado) << caminho;
}

// A deboning order of the family: 1000 kg of one raw material weighed in two
// weighings, a standard group of 60 % and a complementary group, and, when
// asked, 100 kg already recorded as production of a third product.
struct Desossa {
    // Holds the keys CenarioOrdem returns for the deboning test. Desossa d{} starts every member
    // at zero.
    double linha, familia, processo, materiaPrima, embalagem, luva, sal;
    double traseiro, picanha, retalho, produzido, alcatra = 0;
    double ordem;
};

} // namespace

// An order with no inputs, weighings or products must carry exactly the seven header members.
// comparaMembros checks the key list, so any extra empty array would fail the test.
TEST_F(OrdemProducao, OrigemNamesTheLineAndAnEmptyOrderSendsOnlyTheSevenHeaderMembers)
{
    struct Caso {
        const char* tipoProcesso;
        const char* origem;
    } casos[] = {{"M", "A"}, {"T", "Q"}, {"D", "D"}, {"B", "B"}, {"I", "I"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipoProcesso);
        const double linha = cenario->linha(c.tipoProcesso);
        const double ordem = cenario->ordem(linha);
        const auto obtido = documento(ordem);
        ASSERT_TRUE(obtido);
        comparaMembros(*obtido, ordered_json{{"documento", "OP"},
                                             {"operacao", "insert"},
                                             {"id_integracao", numero(ordem)},
                                             {"dados", cabecalho(ordem, linha, c.origem)}});
    }
}

TEST_F(OrdemProducao, TheClosingDateIsTheProductionDateAndLargeIdsKeepTheirDigits)
{
    const double linha = cenario->linha("D");
    const double ordem = cenario->ordem(linha);
    // Renumbers the order to 1234567 and sets its closing date. The document is then built by that
    // new id, and data_producao must show the closing date.
    exec(admin.get(), "update korva_pcp.tabela_pcp set data_encerramento = '2026-12-11 17:45:09', id_tabela_pcp = 1234567"
                      " where id_tabela_pcp = $1",
         {num(ordem)});
    // The operation word is passed straight through: "delete" here comes back as operacao
    // "delete".
    const auto obtido = documento(1234567, "delete");
    ASSERT_TRUE(obtido);
    auto dados = cabecalho(1234567, linha, "D");
    dados["data_producao"] = "2026-12-11 17:45:09";
    comparaMembros(*obtido, ordered_json{{"documento", "OP"},
                                         {"operacao", "delete"},
                                         {"id_integracao", 1234567},
                                         {"dados", dados}});
    // Checks the serialized text because comparaMembros compares numbers by value. Only the text
    // proves the id was written as plain integer digits, with no decimal point or exponent.
    EXPECT_NE(obtido->dump().find(R"("id_integracao":1234567,)"), std::string::npos) << obtido->dump();
}

// Shows how each expected value is derived. Raw material: two weighings of 400 and 600 give
// quantidade 2, peso 1000 and warehouse 9, the higher of the two lots' warehouses 4 and 9. The
// standard group gets 60 % of 1000, which is 600. The complementary group gets the rest after
// production: 1000 - 600 - 100 = 300. The produced product carries its single lot of 100 in
// warehouse 8 and process 3.
TEST_F(OrdemProducao, ADeboningOrderCarriesItsRawMaterialInputsProductsAndConsolidatedConsumption)
{
    CenarioOrdem& c = *cenario;
    Desossa d{};
    d.linha = c.linha("D");
    d.familia = c.familia();
    d.processo = c.processo(d.linha, 3);
    d.materiaPrima = c.material();
    d.embalagem = c.material();
    d.luva = c.material();
    d.sal = c.material();
    d.traseiro = c.produto(5, d.materiaPrima);
    d.picanha = c.produto(6);
    d.retalho = c.produto(7);
    d.produzido = c.produto(8);
    const double padrao = c.grupo(d.familia, d.picanha, "R", 60);
    const double complementar = c.grupo(d.familia, d.retalho, "D");
    c.grupoMateriaPrima(d.traseiro, padrao);
    c.grupoMateriaPrima(d.traseiro, complementar);
    d.ordem = c.ordem(d.linha, d.familia);
    const double entrada = c.entrada(d.ordem, d.traseiro, d.processo);
    // The weighed lots' warehouses: the highest one is the raw material's.
    c.pesagem(entrada, d.traseiro, 400, c.lote({}, {}, d.traseiro, {}, 0, 4));
    c.pesagem(entrada, d.traseiro, 600, c.lote({}, {}, d.traseiro, {}, 0, 9));
    // Lots under this "P" parameter count as recorded production. The yields test shows that a lot
    // under "X" does not.
    const double producao = c.parametroLote("P", 1, 0);
    const double item = c.item(d.ordem, d.produzido, producao, d.processo);
    c.lote(d.ordem, item, d.produzido, producao, 100, 8);
    // The fifth argument is the warehouse, which becomes the expected almoxarifado 3 in both the
    // product inputs and the consolidated rows.
    c.insumo(d.ordem, d.produzido, d.embalagem, 2.5, 3, "E");
    c.insumo(d.ordem, d.produzido, d.embalagem, 1, 3, "E", 1); // discarded
    c.insumo(d.ordem, d.picanha, d.sal, 0, 3, "I");            // nothing consumed
    c.insumo(d.ordem, {}, d.sal, 4, 3, "I");                   // joint production
    // The two "I" requisitions to warehouse 12 add up to quantidade 5 in insumos_gerais. The "C"
    // requisition at 186 is left out of it.
    c.requisicao(d.ordem, d.luva, 12, 3);
    c.requisicao(d.ordem, d.luva, 12, 2);
    c.requisicao(d.ordem, d.embalagem, 12, 50, "C");           // not a general-inputs requisition

    const auto obtido = documento(d.ordem);
    ASSERT_TRUE(obtido);
    auto dados = cabecalho(d.ordem, d.linha, "D");
    // Expected raw material: one row for the material behind the traseiro product, with process 3
    // taken from its entry.
    dados["materia_prima"] = ordered_json::array({ordered_json{{"codigo", numero(d.materiaPrima)},
                                                               {"quantidade", 2},
                                                               {"peso", 1000},
                                                               {"almoxarifado", 9},
                                                               {"tipo", "M"},
                                                               {"id_processo", 3}}});
    dados["insumos_gerais"] = ordered_json::array({ordered_json{{"codigo", numero(d.luva)},
                                                                {"quantidade", 5},
                                                                {"almoxarifado", 12},
                                                                {"tipo", "I"},
                                                                {"id_processo", nullptr}}});
    // Picanha and retalho come from the group split, so they carry quantidade 1 and a null
    // process. The produced product alone has insumos_produto. In that list the discarded input
    // and the sal input of quantity 0 do not appear.
    dados["produtos"] = ordered_json::array(
        {ordered_json{{"produto", numero(d.picanha)},
                      {"quantidade", 1},
                      {"peso", 600},
                      {"almoxarifado", 6},
                      {"id_processo", nullptr}},
         ordered_json{{"produto", numero(d.retalho)},
                      {"quantidade", 1},
                      {"peso", 300},
                      {"almoxarifado", 7},
                      {"id_processo", nullptr}},
         ordered_json{{"produto", numero(d.produzido)},
                      {"quantidade", 1},
                      {"peso", 100},
                      {"almoxarifado", 8},
                      {"id_processo", 3},
                      {"insumos_produto", ordered_json::array({ordered_json{{"codigo", numero(d.embalagem)},
                                                                            {"quantidade", 2.5},
                                                                            {"almoxarifado", 3},
                                                                            {"tipo", "E"}}})}}});
    // Consolidated consumption repeats the raw material and the general inputs. Sal 4 comes from
    // the input with no product, the joint production. Embalagem 3.5 is 2.5 plus the discarded 1,
    // so the discard flag keeps an input out of the product's list but not out of this sum. Rows
    // carry peso null unless they are raw material.
    dados["consumo_consolidado"] = ordered_json::array({ordered_json{{"codigo", numero(d.materiaPrima)},
                                                                     {"quantidade", 2},
                                                                     {"peso", 1000},
                                                                     {"almoxarifado", 9},
                                                                     {"tipo", "M"},
                                                                     {"id_processo", 3}},
                                                        ordered_json{{"codigo", numero(d.luva)},
                                                                     {"quantidade", 5},
                                                                     {"peso", nullptr},
                                                                     {"almoxarifado", 12},
                                                                     {"tipo", "I"},
                                                                     {"id_processo", nullptr}},
                                                        ordered_json{{"codigo", numero(d.sal)},
                                                                     {"quantidade", 4},
                                                                     {"peso", nullptr},
                                                                     {"almoxarifado", 3},
                                                                     {"tipo", "I"},
                                                                     {"id_processo", nullptr}},
                                                        ordered_json{{"codigo", numero(d.embalagem)},
                                                                     {"quantidade", 3.5},
                                                                     {"peso", nullptr},
                                                                     {"almoxarifado", 3},
                                                                     {"tipo", "E"},
                                                                     {"id_processo", nullptr}}});
    comparaMembros(*obtido, ordered_json{{"documento", "OP"},
                                         {"operacao", "insert"},
                                         {"id_integracao", numero(d.ordem)},
                                         {"dados", dados}});
}

// Each case sums weighings of 250 and 750 to 1000 of raw material. That weight counts once even
// though the material belongs to three of the family's groups.
TEST_F(OrdemProducao, DeboningYieldsShareTheRawWeightLeftByProductionAndStandardGroupsCountedOnce)
{
    struct Caso {
        const char* nome;
        bool producaoRegistrada;
        bool segundoPadrao;
        // produto (by name), peso
        std::vector<std::pair<std::string, double>> produtos;
    } casos[] = {
        {"W 100: standard 600, complementary 1000 - 100 - 600", true, false,
         {{"padrao", 600}, {"complementar", 300}, {"produzido", 100}}},
        {"no production recorded: the complementary group is left out", false, false, {{"padrao", 600}}},
        {"two standard groups: S = 600 + 100 once", true, true,
         {{"padrao", 600}, {"padrao2", 100}, {"complementar", 200}, {"produzido", 100}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        CenarioOrdem& c = *cenario;
        const double linha = c.linha("D");
        const double familia = c.familia();
        const double traseiro = c.produto(5, c.material());
        std::map<std::string, double> produto{{"padrao", c.produto(6)},
                                              {"padrao2", c.produto(6)},
                                              {"complementar", c.produto(7)},
                                              {"produzido", c.produto(8)}};
        const double padrao = c.grupo(familia, produto["padrao"], "R", 60);
        c.grupoMateriaPrima(traseiro, padrao);
        c.grupoMateriaPrima(traseiro, c.grupo(familia, produto["complementar"], "D"));
        // The 10 % group is created but not linked with grupoMateriaPrima. It still yields,
        // because it belongs to the family.
        if (caso.segundoPadrao)
            c.grupo(familia, produto["padrao2"], "R", 10);
        // A production group of the family holding the raw material too:
        // the raw weight still counts once.
        c.grupoMateriaPrima(traseiro, c.grupo(familia, produto["produzido"], "P"));
        const double ordem = c.ordem(linha, familia);
        const double entrada = c.entrada(ordem, traseiro);
        c.pesagem(entrada, traseiro, 250);
        c.pesagem(entrada, traseiro, 750);
        if (caso.producaoRegistrada) {
            const double producao = c.parametroLote("P", 1, 0);
            const double item = c.item(ordem, produto["produzido"], producao);
            // These two lots supply the 100 of recorded production. The "X" lot below adds to the
            // lot count but not to the weight.
            c.lote(ordem, item, produto["produzido"], producao, 60, 8);
            c.lote(ordem, item, produto["produzido"], producao, 40, 8);
            // A lot outside the yield (another lot parameter) is a product
            // of the order but no recorded production.
            c.lote(ordem, item, produto["produzido"], c.parametroLote("X", 0, 0), 0, 8);
        }
        const auto obtido = documento(ordem);
        ASSERT_TRUE(obtido);
        ordered_json esperado = ordered_json::array();
        for (const auto& [nome, peso] : caso.produtos) {
            // The produced product's quantidade counts its lots: 2 under "P" plus 1 under "X"
            // makes 3. Every other product has 1.
            const bool lotes = nome == "produzido";
            esperado.push_back(ordered_json{{"produto", numero(produto[nome])},
                                            {"quantidade", lotes ? 3 : 1},
                                            {"peso", numero(peso)},
                                            {"almoxarifado", nome.rfind("padrao", 0) == 0 ? 6 : lotes ? 8 : 7},
                                            {"id_processo", nullptr}});
        }
        // A missing produtos member is treated as an empty array, so it is compared, not reported
        // as an access error.
        comparaMembros(obtido->at("dados").value("produtos", ordered_json::array()), esperado, "produtos");
    }
}

// Builds three kinds of order whose raw material comes from somewhere other than weighings. For
// each, it checks that materia_prima and consumo_consolidado are identical.
TEST_F(OrdemProducao, RawMaterialOfSlaughterQuarteringAndExternalProcessing)
{
    CenarioOrdem& c = *cenario;
    // Offal line, production born on the slaughter: the heads of the
    // day's lots of the company's purchase orders, per species whose product
    // is some family's raw material.
    const double linhaAbate = c.linha("M");
    const double familia = c.familia();
    const double materialBoi = c.material();
    const double boi = c.produto(9, materialBoi);
    const double vaca = c.produto(9, c.material());
    // Only the ox product's material is a raw material of the family. The cow species is bought
    // and slaughtered but must stay out of the slaughter row.
    exec(admin.get(), "insert into korva_pcp.familia_materia_prima (id_familia, codigo_material) values ($1, $2)",
         {num(familia), num(materialBoi)});
    const double recebidoBoi = c.material();
    const double recebidoVaca = c.material();
    const double especieBoi = c.chave(), especieVaca = c.chave(), compra = c.chave(), outraCompra = c.chave();
    exec(admin.get(), "insert into korva_pec.especie_gado (id_especie_gado, descricao, sequencial_produto,"
                      " codigo_material_recebimento) values ($1, 'Boi', $2, $3), ($4, 'Vaca', $5, $6)",
         {num(especieBoi), num(boi), num(recebidoBoi), num(especieVaca), num(vaca), num(recebidoVaca)});
    // The second purchase order belongs to another company (empresa + 1). Its 4 heads must not
    // count.
    exec(admin.get(), "insert into korva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa)"
                      " values ($1, $2), ($3, $2 + 1)",
         {num(compra), num(c.empresa()), num(outraCompra)});
    // The species bought twice under one purchase order counts once.
    exec(admin.get(), "insert into korva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
                      " id_especie_gado) values ($1 * 10 + 1, $1, $2), ($1 * 10 + 2, $1, $2), ($1 * 10 + 3, $1, $3),"
                      " ($4 * 10 + 1, $4, $2)",
         {num(compra), num(especieBoi), num(especieVaca), num(outraCompra)});
    exec(admin.get(), "insert into korva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado)"
                      " values ($1, $1), ($2, $2)",
         {num(compra), num(outraCompra)});
    exec(admin.get(), "insert into korva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado)"
                      " values ($1 * 10 + 1, $1), ($1 * 10 + 2, $1), ($2 * 10 + 1, $2)",
         {num(compra), num(outraCompra)});
    // The purchase order has one lot on the order's day and one on the next day. Lot times inside
    // that day, such as 06:30, still belong to it.
    exec(admin.get(), "insert into korva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data) values"
                      " ($1 * 10 + 1, $1, '2026-12-10 06:30'), ($1 * 10 + 2, $1, '2026-12-11'),"
                      " ($2 * 10 + 1, $2, '2026-12-10')",
         {num(compra), num(outraCompra)});
    // Slaughter trace: the same-day lot holds 10 + 5 heads, giving quantidade 15 under the ox
    // receiving material. The next day's 7 heads and the other company's 4 are left out.
    exec(admin.get(), "insert into korva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, quantidade)"
                      " values ($1 * 10 + 1, $1 * 10 + 1, 10), ($1 * 10 + 1, $1 * 10 + 2, 5),"
                      " ($1 * 10 + 2, $1 * 10 + 1, 7), ($2 * 10 + 1, $2 * 10 + 1, 4)",
         {num(compra), num(outraCompra)});
    const double abate = c.ordem(linhaAbate, familia, "P", "M");
    // Weighed input of a production order on an offal line is no raw material.
    c.pesagem(c.entrada(abate, boi), boi, 80);

    // Quartering: carcasses of the order and of its entry lots, reversed
    // ones and a carcass quartered twice taken once.
    const double linhaQuarteio = c.linha("T");
    const double quarteio = c.ordem(linhaQuarteio);
    const double loteQuarteio = c.lote(quarteio, {}, boi, {}, 0, 1);
    const double carcaca = c.chave();
    // Carcass weight is peso1 + peso2, with a null read as nothing: 100 + 101 = 201 and 90 + null
    // = 90.
    exec(admin.get(), "insert into korva_pec.carcaca_pesagem (id_carcaca_pesagem, id_especie_gado, codigo_almoxarifado,"
                      " peso1, peso2) values ($1, $2, 4, 100, 101), ($1 + 1, $2, 4, 90, null),"
                      " ($1 + 2, $3, 4, 50, 50), ($1 + 3, $2, 4, 1, 1)",
         {num(carcaca), num(especieBoi), num(especieVaca)});
    // The first quartering row ties its carcass to the order and the second to the order's entry
    // lot. The fourth is reversed and drops out, and the fifth repeats the first carcass. The ox
    // ends up with 2 carcasses of 201 + 90 = 291, and the cow with 1 of 100.
    exec(admin.get(), "insert into korva_pcp.quarteio (id_quarteio, id_tabela_pcp, id_lote_entrada, id_carcaca_pesagem,"
                      " data_estorno) values ($1, $2, null, $1, null), ($1 + 1, null, $3, $1 + 1, null),"
                      " ($1 + 2, $2, null, $1 + 2, null), ($1 + 3, $2, null, $1 + 3, '2026-12-10'),"
                      " ($1 + 4, $2, null, $1, null)",
         {num(carcaca), num(quarteio), num(loteQuarteio)});

    // External processing: the items of the invoices of the shipments
    // recorded for the order, a shipment recorded twice taken once.
    const double linhaBeneficiamento = c.linha("B");
    const double beneficiamento = c.ordem(linhaBeneficiamento);
    const double enviado = c.material(11);
    const double remessa = c.chave();
    exec(admin.get(), "insert into korva_mat.nota_saida (sequencial_nota_saida) values ($1), ($1 + 1)", {num(remessa)});
    // The same invoice is recorded twice for the order but counted once. Invoice $1 + 1, with 99,
    // is never recorded for this order.
    exec(admin.get(), "insert into korva_pcp.tabela_pcp_rem_beneficiamento (id_tabela_pcp_rem_benefi, id_tabela_pcp,"
                      " sequencial_nota_saida) values ($1, $2, $1), ($1 + 1, $2, $1)",
         {num(remessa), num(beneficiamento)});
    exec(admin.get(), "insert into korva_nfe.nota (id_nota, sequencial_nota_saida) values ($1, $1), ($1 + 1, $1 + 1)",
         {num(remessa)});
    // External processing trace: the two items of the recorded invoice give quantidade 2 and peso
    // 12.5 + 7.5 = 20. The warehouse is 11, given to c.material.
    exec(admin.get(), "insert into korva_nfe.item_nota (id_item_nota, codigo_material, quantidade, id_nota)"
                      " values ($1, $2, 12.5, $1), ($1 + 1, $2, 7.5, $1), ($1 + 2, $2, 99, $1 + 1)",
         {num(remessa), num(enviado)});
    // Its items are its products: per product and produced quantity.
    const double servico = c.produto(6);
    // Two items of 40 of the same product make up one product row: quantidade 2, and peso 40
    // rather than 80.
    c.item(beneficiamento, servico, {}, {}, 40);
    c.item(beneficiamento, servico, {}, {}, 40);

    // Builds an expected raw-material row. Every row here has type "M" and no process.
    auto mp = [](double codigo, double quantidade, const ordered_json& peso, double almoxarifado) {
        return ordered_json{{"codigo", numero(codigo)}, {"quantidade", numero(quantidade)}, {"peso", peso},
                            {"almoxarifado", numero(almoxarifado)}, {"tipo", "M"}, {"id_processo", nullptr}};
    };
    struct Caso {
        const char* nome;
        double ordem;
        ordered_json materiaPrima;
    } casos[] = {
        {"slaughter", abate, ordered_json::array({mp(recebidoBoi, 15, nullptr, 9)})},
        {"quartering", quarteio, ordered_json::array({mp(boi, 2, 291, 4), mp(vaca, 1, 100, 4)})},
        {"external processing", beneficiamento, ordered_json::array({mp(enviado, 2, 20, 11)})},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto obtido = documento(caso.ordem);
        ASSERT_TRUE(obtido);
        comparaMembros(obtido->at("dados").value("materia_prima", ordered_json()), caso.materiaPrima,
                       "materia_prima");
        comparaMembros(obtido->at("dados").value("consumo_consolidado", ordered_json()), caso.materiaPrima,
                       "consumo_consolidado");
    }
    // Checks how the external-processing order's items become its products.
    comparaMembros(documento(beneficiamento)->at("dados").value("produtos", ordered_json()),
                   ordered_json::array({ordered_json{{"produto", numero(servico)},
                                                     {"quantidade", 2},
                                                     {"peso", 40},
                                                     {"almoxarifado", 6},
                                                     {"id_processo", nullptr}}}),
                   "produtos");

    // A reprocessing order on an offal line takes its weighed input.
    const double reprocesso = c.ordem(linhaAbate, familia, "R", "M");
    // Unlike the production order at 354, a reprocessing order on the offal line takes its
    // weighing as raw material. That weighing yields the ox's material, one weighing, 50, in
    // warehouse 9.
    c.pesagem(c.entrada(reprocesso, boi), boi, 50);
    const auto obtido = documento(reprocesso);
    ASSERT_TRUE(obtido);
    comparaMembros(obtido->at("dados").value("materia_prima", ordered_json()),
                   ordered_json::array({mp(materialBoi, 1, 50, 9)}), "materia_prima");
}

TEST_F(OrdemProducao, TheStatementsPerOrderDoNotGrowWithItsProducts)
{
    CenarioOrdem& c = *cenario;
    const double linha = c.linha("I");
    // Each product gets a lot of 10 and an input whose quantity is its 1-based position. A
    // mixed-up assignment of inputs to products would then show up.
    auto ordemCom = [&](int produtos) {
        const double ordem = c.ordem(linha);
        const double insumo = c.material();
        for (int i = 0; i < produtos; ++i) {
            const double produto = c.produto(6);
            c.lote(ordem, c.item(ordem, produto), produto, {}, 10, 6);
            c.insumo(ordem, produto, insumo, 1 + i, 3, "I");
        }
        return ordem;
    };
    const double uma = ordemCom(1), varias = ordemCom(12);
    TConexao conexao(*sessao, parametros());
    long statements[2];
    int i = 0;
    for (double ordem : {uma, varias}) {
        // Resets the counters before each build, so each entry holds the statements of a single
        // document.
        conexao.Conexao().resetStats();
        const auto obtido = documentoOrdemProducao(conexao.Conexao(), num(ordem), "insert");
        statements[i++] = conexao.Conexao().stats().statements;
        ASSERT_TRUE(obtido);
        const auto& produtos = obtido->at("dados").at("produtos");
        ASSERT_EQ(produtos.size(), ordem == uma ? 1u : 12u);
        // Each product got its own inputs.
        for (std::size_t p = 0; p < produtos.size(); ++p)
            EXPECT_EQ(produtos[p].at("insumos_produto").at(0).at("quantidade"), numero(double(p + 1)));
    }
    // The same 6 statements for 1 and for 12 products show that products and their inputs are
    // fetched in bulk, not one query per product.
    EXPECT_EQ(statements[0], 6);
    EXPECT_EQ(statements[1], 6);
}

TEST_F(OrdemProducao, ClosingAndReopeningPostTheDocumentAndLogItUnderTheEventsLabel)
{
    // The receiver answers HTTP 200 with status "OK". It keeps every request, so requests from
    // both cases pile up and are read by index.
    Receptor receptor(nlohmann::json{{"status", 200}, {"body", R"({"status":"OK","message":"recebido"})"}});
    webhookLigado(receptor.base());
    CenarioOrdem& c = *cenario;
    const double linha = c.linha("D");
    const double ordem = c.ordem(linha);
    const double produto = c.produto(6);
    c.lote(ordem, c.item(ordem, produto), produto, {}, 12.5, 6);

    struct Caso {
        const char* letra;
        const char* palavra;
        const char* rotulo;
    } casos[] = {{"I", "insert", "INCLUSÃO"}, {"D", "delete", "EXCLUSÃO"}};
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        const auto& caso = casos[i];
        SCOPED_TRACE(caso.letra);
        auto dados = cabecalho(ordem, linha, "D");
        dados["produtos"] = ordered_json::array({ordered_json{{"produto", numero(produto)},
                                                              {"quantidade", 1},
                                                              {"peso", 12.5},
                                                              {"almoxarifado", 6},
                                                              {"id_processo", nullptr}}});
        const ordered_json esperado{{"documento", "OP"},
                                    {"operacao", caso.palavra},
                                    {"id_integracao", numero(ordem)},
                                    {"dados", dados}};

        TOrdem_Producao op(*sessao, parametros());
        // A successful send answers "OK".
        EXPECT_EQ(op.Post_Ordem_Producao(num(ordem), caso.letra, "N"), "OK");

        const auto pedidos = receptor.pedidos();
        ASSERT_EQ(pedidos.size(), i + 1);
        EXPECT_EQ(pedidos[i].metodo, "POST");
        EXPECT_EQ(pedidos[i].alvo, "/webhooks/OrdemProducao");
        // The body is compared byte for byte with esperado's dump. Member order and number text,
        // such as 12.5 and integer ids, must match exactly.
        EXPECT_EQ(pedidos[i].corpo, esperado.dump());
        comparaMembros(ordered_json::parse(pedidos[i].corpo), esperado);

        // Reads the newest log row: label, order key, status, the body as sent, and
        // resolve_integracao as text.
        auto log = exec(admin.get(), "select identificador, chave, situacao, json_envio, resolve_integracao::text"
                                     " from korva_mat.integracao_log order by id_integracao_log desc limit 1");
        ASSERT_EQ(PQntuples(log.get()), 1);
        EXPECT_STREQ(PQgetvalue(log.get(), 0, 0), caso.rotulo);
        EXPECT_EQ(PQgetvalue(log.get(), 0, 1), num(ordem));
        EXPECT_STREQ(PQgetvalue(log.get(), 0, 2), "Integração Concluida");
        EXPECT_EQ(PQgetvalue(log.get(), 0, 3), esperado.dump());
        EXPECT_STREQ(PQgetvalue(log.get(), 0, 4), "0");
    }
    // Each send left exactly one log row, one per case.
    EXPECT_EQ(contaLog(), "2");
}

TEST_F(OrdemProducao, OrdersWithoutADocumentAnswerWithoutSendingOrLogging)
{
    Receptor receptor(nlohmann::json{{"status", 200}, {"body", R"({"status":"OK","message":"recebido"})"}});
    webhookLigado(receptor.base());
    CenarioOrdem& c = *cenario;
    // A sausage-line order and two reclassification ("C") orders: none of these has a document to
    // send.
    const double embutidos = c.ordem(c.linha("E"));
    const double reclassificacao = c.ordem(c.linha("D"), {}, "C");
    const double reclassificacaoEmbutidos = c.ordem(c.linha("E"), {}, "C");
    const std::string desconhecida = num(c.chave());
    // The not-found result appends the id exactly as given, including a non-numeric "12a".
    const std::string kNaoLocalizada = "Não foi localizado a Ordem de Produção ";

    struct Caso {
        const char* nome;
        std::string id;
        std::string resultado;
    } casos[] = {
        // Sausage orders close and reopen like the others; no outside system takes their document.
        {"sausage line", num(embutidos), "OK"},
        {"unknown id", desconhecida, kNaoLocalizada + desconhecida},
        {"reclassification order", num(reclassificacao), kNaoLocalizada + num(reclassificacao)},
        {"reclassification order of a sausage line", num(reclassificacaoEmbutidos),
         kNaoLocalizada + num(reclassificacaoEmbutidos)},
        {"no number", "12a", kNaoLocalizada + "12a"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TOrdem_Producao op(*sessao, parametros());
        EXPECT_EQ(op.Post_Ordem_Producao(caso.id, "I", "N"), caso.resultado);
    }
    // No case reached the receiver or wrote to the log: not the sausage "OK" and not the not-found
    // answers.
    EXPECT_TRUE(receptor.pedidos().empty());
    EXPECT_EQ(contaLog(), "0");

    TConexao conexao(*sessao, parametros());
    // For a sausage order, the document comes back empty rather than throwing. That is why the
    // send can still answer "OK".
    EXPECT_FALSE(documentoOrdemProducao(conexao.Conexao(), num(embutidos), "insert"));
    try {
        // The same not-found text that Post_Ordem_Producao returns is thrown here as
        // ErroIntegracao.
        documentoOrdemProducao(conexao.Conexao(), desconhecida, "insert");
        ADD_FAILURE() << "an unknown order gave a document";
    } catch (const ErroIntegracao& e) {
        EXPECT_EQ(std::string(e.what()), kNaoLocalizada + desconhecida);
    }
}

TEST_F(OrdemProducao, SwitchedOffTheWebhookIsOkWithNothingSentAndFailuresBecomeTheResult)
{
    // The receiver answers HTTP 200, but its body has status "Erro" and a message. That message
    // must come back as the result.
    Receptor receptor(nlohmann::json{{"status", 200}, {"body", R"({"status":"Erro","message":"OP bloqueada"})"}});
    CenarioOrdem& c = *cenario;
    const double ordem = c.ordem(c.linha("D"));

    // No resource: nothing is looked up, sent or logged, even for an unknown order.
    TOrdem_Producao desligado(*sessao, parametros());
    // Without the webhook rows, even a fresh key that names no order gets "OK", with no request
    // sent.
    EXPECT_EQ(desligado.Post_Ordem_Producao(num(c.chave()), "I", "N"), "OK");
    EXPECT_TRUE(receptor.pedidos().empty());

    // The outside system refuses: its message is the result.
    webhookLigado(receptor.base());
    TOrdem_Producao recusado(*sessao, parametros());
    EXPECT_EQ(recusado.Post_Ordem_Producao(num(ordem), "I", "N"), "OP bloqueada");
    EXPECT_EQ(receptor.pedidos().size(), 1u);
    // A single refused send leaves two log rows, and only one request reaches the receiver.
    EXPECT_EQ(contaLog(), "2");

    // The integration connection cannot be opened: raised, not returned.
    ParametrosConexao semAcesso{TestDatabase::instance().conninfo("ninguem_conhece"), 1, {}};
    TOrdem_Producao semConexao(*sessao, semAcesso);
    EXPECT_THROW(semConexao.Post_Ordem_Producao(num(ordem), "I", "N"), korva::db::DbError);
}
