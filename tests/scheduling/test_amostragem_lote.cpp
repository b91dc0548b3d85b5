// Sample boxes of the separation lots when an order's production is closed:
// the walk over the labels, then the marks, the lots' situations and the
// refusal against the real database.
#include "scheduling/amostragem_lote.h"
#include "tests/support/dialogs_script.h"
#include "tests/support/faults.h"
#include "tests/support/fixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace korva::test;
using korva::db::Connection;
using korva::scheduling::AmostragemLote;
using korva::scheduling::EtiquetaAmostragem;
using korva::scheduling::ValidaAmostrasLote;
using korva::scheduling::arredondaPar;
using korva::scheduling::mensagemAmostrasPendentes;
using korva::scheduling::percorreAmostragemLote;
using nlohmann::ordered_json;

namespace {

// Collection rules of a destination and the limit of a lot.
struct Destino {
    // Together with the next two flags, says which boxes of every lot the destination collects:
    // the first, random ones along the accumulated weight, and the last.
    bool primeira = false;
    bool aleatoria = false;
    bool ultima = false;
    // Number of random boxes wanted. The cases show 0 and 1 still give one random box, because the
    // step's divisor counts as 1 whenever it comes out at 0 or below.
    double quantidade = 0;
};

// Brace order is id, lot, net weight, sequence, then the optional last-label flag and whether the
// box is already a sample. So {1, 10, 5, 1} is label 1 of lot 10, 5 kg, sequence 1.
struct Rotulo {
    double id;
    double lote;
    double peso;
    double sequencia;
    std::optional<double> ultima = std::nullopt;
    // True stands for a sample already in the database. The walk leaves it unmarked, but the cases
    // show it still counts toward the lot's random count.
    bool amostra = false;
};

// Builds one label per Rotulo, in the given order, each carrying the same destination rules and
// lot limit. A nullopt limit stands for a lot without a limit.
std::vector<EtiquetaAmostragem> lote(const Destino& d, std::optional<double> limite, const std::vector<Rotulo>& rotulos)
{
    std::vector<EtiquetaAmostragem> lista;
    for (const Rotulo& r : rotulos) {
        EtiquetaAmostragem e;
        e.idPreEtiqueta = r.id;
        e.idLoteSeparacao = r.lote;
        e.pesoLimiteLote = limite;
        e.coletaPrimeira = d.primeira;
        e.coletaAleatoria = d.aleatoria;
        e.coletaUltima = d.ultima;
        e.qtdeCaixaColeta = d.quantidade;
        e.pesoLiquido = r.peso;
        e.amostra = r.amostra;
        e.sequenciaEtiqueta = r.sequencia;
        e.ultimaEtiquetaLote = r.ultima;
        lista.push_back(e);
    }
    return lista;
}

// Joins lots in the order written, so the walk meets the labels of one lot before those of the
// next.
std::vector<EtiquetaAmostragem> operator+(std::vector<EtiquetaAmostragem> a, const std::vector<EtiquetaAmostragem>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// amostras holds the label ids the walk must newly mark, and ultimas the ids whose last-label flag
// must become 1. Both are compared as whole vectors, so order and extra ids count.
struct Caso {
    const char* nome;
    std::vector<EtiquetaAmostragem> etiquetas;
    std::vector<double> amostras;
    std::vector<double> ultimas;
};

} // namespace

// Exact halves go to the even neighbour (0.5 to 0, 1.5 and 2.5 to 2, 20.5 to 20), while other
// fractions round normally (2.49 to 2, 2.51 to 3).
TEST(AmostragemLote, HalvesGoToTheEvenNeighbour)
{
    const std::vector<std::pair<double, double>> casos{
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {20.5, 20}, {14.5, 14}, {2.0, 2}, {2.49, 2}, {2.51, 3}, {33.3333, 33}};
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(arredondaPar(valor), esperado) << valor;
}

TEST(AmostragemLote, WalkMarksFirstLastAndRandomBoxesPerLot)
{
    const Destino primeira{.primeira = true};
    const Destino ultima{.ultima = true};
    const Destino nenhuma{};
    const Destino duasAleatorias{.aleatoria = true, .quantidade = 2};
    const Destino primeiraEDuas{.primeira = true, .aleatoria = true, .quantidade = 2};
    const Destino umaAleatoria{.aleatoria = true, .quantidade = 1};
    const Destino aleatoriaSemQuantidade{.aleatoria = true};

    // Traced example: six 40 kg labels under limit 100 give a step of 100. The accumulated weight
    // runs 40, 80, 120, so label 3 is marked at the first threshold, then 160, 200, so label 5 at
    // 2S. With the quantity of two reached, label 6 gets nothing.
    const std::vector<Caso> casos{
        {"the first box of every lot; a first box already a sample is left alone",
         lote(primeira, 100, {{1, 10, 5, 1}, {2, 10, 5, 2}, {3, 10, 5, 3}})
             + lote(primeira, 100, {{4, 20, 5, 1, std::nullopt, true}, {5, 20, 5, 2}}),
         {1}, {}},
        {"the last box, which also gets its last-label flag set to 1",
         lote(ultima, 100, {{1, 10, 5, 1}, {2, 10, 5, 2}, {3, 10, 5, 3, 3}}), {3}, {3}},
        {"a last label already flagged 1 (sequence 1) and a destination without collection: flag only",
         lote(ultima, 100, {{1, 10, 5, 1, 1}}) + lote(nenhuma, 100, {{2, 20, 5, 1}, {3, 20, 5, 2, 2}}), {1}, {3}},
        {"random boxes at S, then at 2S (limit 100, divisor 1)",
         lote(duasAleatorias, 100,
              {{1, 10, 40, 1}, {2, 10, 40, 2}, {3, 10, 40, 3}, {4, 10, 40, 4}, {5, 10, 40, 5}, {6, 10, 40, 6}}),
         {3, 5}, {}},
        {"halves to even decide: 20 + 14 + 14 + 2 reaches 50 only at the fourth label",
         lote(primeiraEDuas, 100, {{1, 10, 20.5, 1}, {2, 10, 14.5, 2}, {3, 10, 14.5, 3}, {4, 10, 2.0, 4}}), {1, 4}, {}},
        {"a sample already there counts in N and raises the threshold",
         lote(duasAleatorias, 100, {{1, 10, 50, 1, std::nullopt, true}, {2, 10, 60, 2}, {3, 10, 100, 3}}), {3}, {}},
        {"a new lot starts W and N again",
         lote(duasAleatorias, 100, {{1, 10, 90, 1}}) + lote(duasAleatorias, 100, {{2, 20, 20, 1}, {3, 20, 90, 2}})
             + lote(duasAleatorias, 100, {{4, 30, 100, 1}}),
         {3, 4}, {}},
        {"one random box and nothing else: the divisor 0 counts as 1, the box at the limit",
         lote(umaAleatoria, 30, {{1, 10, 10, 1}, {2, 10, 10, 2}, {3, 10, 10, 3}, {4, 10, 10, 4}}), {3}, {}},
        {"no quantity: the divisor -1 counts as 1 as well",
         lote(aleatoriaSemQuantidade, 30, {{1, 10, 15, 1}, {2, 10, 15, 2}, {3, 10, 15, 3}}), {2}, {}},
        {"no limit (empty or 0), or a step rounding to 0: no random box, the first box still",
         lote(primeiraEDuas, std::nullopt, {{1, 10, 40, 1}, {2, 10, 40, 2}})
             + lote(primeiraEDuas, 0, {{3, 20, 40, 1}, {4, 20, 40, 2}})
             + lote(duasAleatorias, 0.4, {{5, 30, 40, 1}, {6, 30, 40, 2}}),
         {1, 3}, {}},
    };
    // Each case walks its own label list, so no state carries over between cases.
    for (const Caso& c : casos) {
        const AmostragemLote r = percorreAmostragemLote(c.etiquetas);
        EXPECT_EQ(r.novasAmostras, c.amostras) << c.nome;
        EXPECT_EQ(r.ultimaEtiqueta, c.ultimas) << c.nome;
    }
}

namespace {

// An order of a pre-weighed product for a sales order whose destination
// collects samples per lot, and the planner's two connections.
class AmostragemBanco : public ::testing::Test {
protected:
    // Setup and read-back go through this admin connection. The fixture on the next line is built
    // from it, so it must stay declared first.
    PgConnPtr admin = TestDatabase::instance().connect();
    Fixture fx{admin.get()};
    // The caller's session: the tests open their transaction here and roll it back.
    std::unique_ptr<Connection> sessao = Connection::open(TestDatabase::instance().conninfo(TestDatabase::planner()));
    // A second planner connection for the writes that must survive the session's rollback.
    std::unique_ptr<Connection> autonoma = Connection::open(TestDatabase::instance().conninfo(TestDatabase::planner()));
    double ordem = 0;
    double item = 0;

    void SetUp() override
    {
        // The destination's collection flags are inserted as 1, 1, 1 with quantity 2: first,
        // random and last boxes, two random ones.
        const double empresa = fx.company();
        ordem = fx.order(fx.line(empresa), "2026-12-10");
        const double produto = fx.product("Picanha Pré-Pesada");
        // Only products flagged for pre-weighing take part in the sampling.
        exec(admin.get(), "update korva_ven.produto set utiliza_pre_pesagem = 1 where sequencial_produto = $1",
             {num(produto)});
        // Ids come from max plus one, so the fixture does not depend on sequences for these
        // tables.
        const std::string destino = *scalar(admin.get(),
            "insert into korva_pec.destino_abate (id_destino_abate, sigla, descricao, utiliza_coleta_lote,"
            " coleta_primeira_caixa_lote, coleta_aleatoria_caixa_lote, coleta_ultima_caixa_lote, qtde_caixa_coleta_lote)"
            " select coalesce(max(id_destino_abate), 0) + 1, 'CL', 'Coleta por lote', 1, 1, 1, 1, 2"
            " from korva_pec.destino_abate returning id_destino_abate");
        const std::string venda = *scalar(admin.get(),
            "insert into korva_ven.ordem_venda (id_ordem_venda, descricao, codigo_empresa, id_destino_abate)"
            " select coalesce(max(id_ordem_venda), 0) + 1, 'OV amostras', $1, $2 from korva_ven.ordem_venda"
            " returning id_ordem_venda",
            {num(empresa), destino});
        // The sampled product's item, tied to the sales order and through it to the collecting
        // destination.
        item = std::stod(*scalar(admin.get(),
            "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa,"
            " sequencial_produto, id_ordem_venda, situacao)"
            " values (nextval('korva_pcp.sq_item_tabela_pcp'), $1, $2, $3, $4, 'A') returning id_item_tabela_pcp",
            {num(ordem), num(empresa), num(produto), venda}));
        // A product weighed the ordinary way has no sampling, whatever its lot.
        const double outro = fx.product("Acém");
        // A second item of the same order and sales order. Its label lies in a lot with neither
        // limit nor situation, and every test expects both left untouched.
        const std::string itemOutro = *scalar(admin.get(),
            "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa,"
            " sequencial_produto, id_ordem_venda, situacao)"
            " values (nextval('korva_pcp.sq_item_tabela_pcp'), $1, $2, $3, $4, 'A') returning id_item_tabela_pcp",
            {num(ordem), num(empresa), num(outro), venda});
        loteComum = novoLote(std::nullopt, std::nullopt);
        etiquetaComum = etiqueta(loteComum, 1, 10, std::nullopt, std::nullopt, false, itemOutro);
    }

    // Declared after SetUp but default-initialized before it runs, so SetUp's assignments stand.
    double loteComum = 0;
    double etiquetaComum = 0;

    // Creates a lot with the next free id. An empty limit is written as SQL null, and the
    // situation goes in as given.
    double novoLote(std::optional<double> limite, std::optional<std::string> situacao)
    {
        return std::stod(*scalar(admin.get(),
            "insert into korva_pcp.lote_separacao (id_lote_separacao, peso_limite_lote, situacao)"
            " select coalesce(max(id_lote_separacao), 0) + 1, $1, $2 from korva_pcp.lote_separacao"
            " returning id_lote_separacao",
            {limite ? Value(num(*limite)) : Value(), situacao}));
    }

    // Adds a label with the next free id to this order. coleta is the collection timestamp as SQL
    // text, amostra true writes 'S' and otherwise null, and doItem attaches the label to another
    // item instead of the sampled one.
    double etiqueta(double lote, double sequencia, double peso, std::optional<double> ultima = std::nullopt,
                    std::optional<std::string> coleta = std::nullopt, bool amostra = false,
                    std::optional<std::string> doItem = std::nullopt)
    {
        return std::stod(*scalar(admin.get(),
            "insert into korva_pcp.pre_etiqueta (id_pre_etiqueta, id_tabela_pcp, id_item_tabela_pcp, id_lote_separacao,"
            " sequencia_etiqueta, peso_liquido, ultima_etiqueta_lote, data_coleta_amostra, amostra)"
            " select coalesce(max(id_pre_etiqueta), 0) + 1, $1, $2, $3, $4, $5, $6, $7::timestamp, $8"
            " from korva_pcp.pre_etiqueta returning id_pre_etiqueta",
            {num(ordem), doItem.value_or(num(item)), num(lote), num(sequencia), num(peso),
             ultima ? Value(num(*ultima)) : Value(), coleta, amostra ? Value("S") : Value()}));
    }

    // Each label as the database holds it, with whether a separation was stamped.
    ordered_json etiquetas()
    {
        // The coalesce to '[]' keeps the parse valid when the order has no labels. Ordering by id
        // matches the order of the expected arrays.
        return ordered_json::parse(*scalar(admin.get(),
            "select coalesce(json_agg(json_build_object('id', id_pre_etiqueta, 'amostra', amostra,"
            " 'automatica', amostra_automatica, 'separada', data_separacao_amostra is not null,"
            " 'usuario', user_separacao_amostra, 'enc_op', amostra_setada_enc_op,"
            " 'ultima', ultima_etiqueta_lote) order by id_pre_etiqueta), '[]') from korva_pcp.pre_etiqueta"
            " where id_tabela_pcp = $1",
            {num(ordem)}));
    }
    // Gives "id=situation" per lot, with '-' for a null situation. It covers only lots that hold
    // labels of this order, ordered by id.
    std::string situacoes()
    {
        return *scalar(admin.get(), "select string_agg(l.id_lote_separacao || '=' || coalesce(l.situacao, '-'), ','"
                                    " order by l.id_lote_separacao) from korva_pcp.lote_separacao l"
                                    " where exists (select 1 from korva_pcp.pre_etiqueta p"
                                    " where p.id_lote_separacao = l.id_lote_separacao and p.id_tabela_pcp = $1)",
                       {num(ordem)});
    }
    // Reads through the session, so it sees rows not yet rolled back. It yields an empty string
    // when key 11 has no rows.
    std::string chave11()
    {
        auto r = scalar(sessao->handle(),
                        "select string_agg(numero::text, ',' order by numero) from korva.clausula_in where chave = 11");
        return r.value_or("");
    }
    // The planner's role name in upper case, the form expected in the separation user column.
    static std::string usuario() { return QString::fromStdString(TestDatabase::planner()).toUpper().toStdString(); }
    static std::string n(double v) { return num(v); }
};

} // namespace

// Expected outcome: lot A gets a1 and a3 marked and becomes "I", B keeps "A" because its only
// sample is collected, and C stays "I". The order's closing is rolled back.
TEST_F(AmostragemBanco, PendingSampleStopsTheClosingAndItsMarksOutliveTheCallersRollback)
{
    // The destination collects the first, the last and two random boxes: a
    // limit of 1000 makes a step of 333 kg that these lots never reach. Lot
    // A: first and last box become samples, nothing collected. Lot B: its
    // first box is a collected sample. Lot C: left "I" by an earlier
    // closing, all collected.
    const double a = novoLote(1000, std::nullopt);
    const double b = novoLote(1000, std::nullopt);
    const double c = novoLote(1000, "I");
    const double a1 = etiqueta(a, 1, 20.5);
    const double a2 = etiqueta(a, 2, 14.5);
    const double a3 = etiqueta(a, 3, 14.5, 3);
    const double b1 = etiqueta(b, 1, 20, std::nullopt, "2026-12-15 08:00:00", true);
    const double b2 = etiqueta(b, 2, 20);
    const double c1 = etiqueta(c, 1, 20, std::nullopt, "2026-12-15 08:00:00", true);

    DialogScript dialogos;
    // The call must show the pending-samples error exactly once, answered with Ok.
    dialogos.expectMessage(mensagemAmostrasPendentes(), korva::module::MsgType::Error, korva::module::Ok,
                           korva::module::Ok);
    sessao->startTransaction();
    // The closing of the order runs inside the session transaction, so the rollback below restores
    // situation "A".
    sessao->exec("update korva_pcp.tabela_pcp set situacao = 'C' where id_tabela_pcp = $1", {ordem});
    // Counters are reset just before the call, so the statement counts cover only
    // ValidaAmostrasLote.
    sessao->resetStats();
    autonoma->resetStats();
    EXPECT_FALSE(ValidaAmostrasLote(*sessao, *autonoma, ordem));
    dialogos.verify();
    EXPECT_EQ(sessao->stats().statements, 4); // read, reread, key 11 cleared and filled
    EXPECT_EQ(autonoma->stats().statements, 3); // samples, last labels, lots
    // Key 11 lists every lot of the order with sampled labels, the pending lot A included.
    EXPECT_EQ(chave11(), n(a) + "," + n(b) + "," + n(c));
    // Only the session's work is undone. The marks and lot situations written on the second
    // connection stay.
    sessao->rollback();

    // Shape of a newly marked box: sample 'S', automatic 1, separation stamped with the planner's
    // user, and the order-closing flag 1.
    const ordered_json amostra = {{"amostra", "S"}, {"automatica", 1}, {"separada", true}, {"usuario", usuario()},
                                  {"enc_op", 1}};
    auto comUltima = [](ordered_json j, std::optional<int> ultima) {
        j["ultima"] = ultima ? ordered_json(*ultima) : ordered_json();
        return j;
    };
    // An untouched label: nothing set and no separation stamp.
    const ordered_json nada = {{"amostra", nullptr}, {"automatica", nullptr}, {"separada", false},
                               {"usuario", nullptr}, {"enc_op", nullptr}};
    // A sample collected before the call keeps its 'S' and gains none of the automatic fields.
    const ordered_json coletada = {{"amostra", "S"}, {"automatica", nullptr}, {"separada", false},
                                   {"usuario", nullptr}, {"enc_op", nullptr}};
    // Puts the id first and then copies the expected fields, so each expected entry is
    // self-describing.
    auto com = [&](double id, const ordered_json& j) {
        ordered_json r = {{"id", id}};
        for (const auto& [k, v] : j.items())
            r[k] = v;
        return r;
    };
    const ordered_json esperado = ordered_json::array({
        com(etiquetaComum, comUltima(nada, std::nullopt)), // the ordinary product's label
        com(a1, comUltima(amostra, std::nullopt)),
        com(a2, comUltima(nada, std::nullopt)),
        com(a3, comUltima(amostra, 1)),
        com(b1, comUltima(coletada, std::nullopt)),
        com(b2, comUltima(nada, std::nullopt)),
        com(c1, comUltima(coletada, std::nullopt)),
    });
    const ordered_json lido = etiquetas();
    // Stops before indexing past the read array when the label count differs.
    ASSERT_EQ(lido.size(), esperado.size());
    for (size_t i = 0; i < esperado.size(); ++i)
        for (const auto& [k, v] : esperado[i].items())
            EXPECT_EQ(lido[i][k], v) << "label " << i << " " << k;
    // The ordinary lot stays null, A turns "I", B keeps "A", and C keeps its earlier "I".
    EXPECT_EQ(situacoes(), n(loteComum) + "=-," + n(a) + "=I," + n(b) + "=A," + n(c) + "=I");
    EXPECT_EQ(*scalar(admin.get(), "select situacao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", {n(ordem)}),
              "A");
}

// Every sampled box here is already collected: a1 and b1. The step of 333 kg is never reached with
// 60 kg per lot, and lot b has no limit at all, so nothing new gets marked.
TEST_F(AmostragemBanco, CollectedSamplesLetTheClosingGoOnAndFinishTheLots)
{
    const double a = novoLote(1000, "I");
    const double b = novoLote(std::nullopt, "A");
    etiqueta(a, 1, 30, std::nullopt, "2026-12-15 08:00:00", true);
    etiqueta(a, 2, 30);
    etiqueta(b, 1, 30, 1, "2026-12-15 09:00:00", true);
    etiqueta(b, 2, 30);

    DialogScript dialogos;
    sessao->resetStats();
    autonoma->resetStats();
    // No transaction is opened here, and the call still succeeds and finishes both lots.
    EXPECT_TRUE(ValidaAmostrasLote(*sessao, *autonoma, ordem));
    EXPECT_EQ(sessao->stats().statements, 4);
    EXPECT_EQ(autonoma->stats().statements, 1); // nothing to mark: the lots only
    // Both lots become "F", whatever their earlier situation ("I" for a, "A" for b).
    EXPECT_EQ(situacoes(), n(loteComum) + "=-," + n(a) + "=F," + n(b) + "=F");
    EXPECT_EQ(chave11(), n(a) + "," + n(b));
    // A successful check shows no dialog at all.
    EXPECT_TRUE(dialogos.shown().isEmpty());

    // An order without sampled labels reads once and writes nothing.
    const double vazia = fx.order(fx.line(fx.company()), "2026-12-10");
    sessao->resetStats();
    autonoma->resetStats();
    // Only the first read runs on the session, and nothing at all on the second connection.
    EXPECT_TRUE(ValidaAmostrasLote(*sessao, *autonoma, vazia));
    EXPECT_EQ(sessao->stats().statements, 1);
    EXPECT_EQ(autonoma->stats().statements, 0);
}

TEST_F(AmostragemBanco, StatementsDoNotGrowWithTheLabels)
{
    // Two lots of 30 boxes of 10 kg, random every 100 kg after the first box.
    for (int l = 0; l < 2; ++l) {
        // Limit 300 with first 1, last 1 and quantity 2 gives the step of 100 traced below.
        const double lote = novoLote(300, std::nullopt);
        for (int s = 1; s <= 30; ++s)
            etiqueta(lote, s, 10, s == 30 ? std::optional<double>(30) : std::nullopt);
    }
    DialogScript dialogos;
    dialogos.expectMessage(mensagemAmostrasPendentes(), korva::module::MsgType::Error, korva::module::Ok,
                           korva::module::Ok);
    sessao->resetStats();
    autonoma->resetStats();
    EXPECT_FALSE(ValidaAmostrasLote(*sessao, *autonoma, ordem));
    // The same 4 and 3 statements as with three labels per lot: the writes are batched, not issued
    // per label.
    EXPECT_EQ(sessao->stats().statements, 4);
    EXPECT_EQ(autonoma->stats().statements, 3);
    // Per lot: the first box, the last box and the random ones. F 1, U 1, Q 2:
    // step 300 / 3 = 100; thresholds 100 (N = 1) and 200 (N = 2) at labels 10
    // and 20; label 30 is the last box.
    EXPECT_EQ(*scalar(admin.get(), "select string_agg(sequencia_etiqueta::text, ',' order by id_pre_etiqueta)"
                                   " from korva_pcp.pre_etiqueta where amostra = 'S' and id_tabela_pcp = $1",
                      {n(ordem)}),
              "1,10,20,30,1,10,20,30");
}

// The marks and the lot situations are separate writes, each committed on
// its own: when the lots' write fails, the marks already written stay, the
// lots keep their situation and the failure reaches the caller, who closes
// nothing.
TEST_F(AmostragemBanco, AFailedLotWriteKeepsTheMarksAndLeavesTheLotsAsTheyWere)
{
    const double a = novoLote(1000, std::nullopt);
    const double a1 = etiqueta(a, 1, 20.5);
    etiqueta(a, 2, 14.5);
    {
        // Makes an update on the lot table fail; seen() reports how many such updates were
        // attempted.
        FailingStatement falha("korva_pcp.lote_separacao", "update", 1);
        // The database error propagates out of ValidaAmostrasLote instead of turning into a false
        // result.
        EXPECT_THROW(ValidaAmostrasLote(*sessao, *autonoma, ordem), korva::db::DbError);
        EXPECT_EQ(falha.seen(), 1);
    }
    // a1's mark was committed before the lot write failed, so it is still 'S'.
    EXPECT_EQ(*scalar(admin.get(), "select amostra from korva_pcp.pre_etiqueta where id_pre_etiqueta = $1", {n(a1)}),
              "S");
    // Lot a's situation stays null rather than "I".
    EXPECT_EQ(situacoes(), n(loteComum) + "=-," + n(a) + "=-");
}
