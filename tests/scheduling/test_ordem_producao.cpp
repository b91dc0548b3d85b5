// Production-order records: labels, the derived situation driven by the real
// history package, and the values computed from an order.
#include "scheduling/ordem_producao.h"
#include "tests/support/fixture.h"

#include <gtest/gtest.h>

using namespace korva::scheduling;
using namespace korva::test;

// A label reads a one-letter code. The list label and the recorded label differ for the same code
// ("Concluída" against "Concluida"). An origin with no label, such as "I", gives an empty string
// rather than the code.
TEST(OrdemProducaoLabels, CodesReadAsTheListsShowThem)
{
    EXPECT_EQ(situacaoLabel("C"), "Concluída");
    EXPECT_EQ(situacaoLabel("W"), "Ag.Aprovação");
    EXPECT_EQ(situacaoLabelGravada("C"), "Concluida");
    EXPECT_EQ(situacaoLabelGravada("X"), "Cancelado");
    EXPECT_EQ(origemLabel("M"), "Miúdos");
    EXPECT_EQ(origemLabel("I"), "");
    EXPECT_EQ(tipoProcessoLabel("I"), "Industrializado");
    EXPECT_EQ(tipoProcessoLabel("D"), "Desossa");
}

// Each case builds a SituacaoOrdem by aggregate as origin, recorded text, history letter and three
// flags. The cases show which rule wins: an "I" order with both closing flags reads "Fechada" even
// with active history "A", and with only the first flag it reads "Encerrada". An empty letter
// keeps the recorded text, and the third flag gives an empty result whatever the rest says.
TEST(OrdemProducaoLabels, DerivedSituationFollowsTheFirstMatchingRule)
{
    struct Case {
        SituacaoOrdem ordem;
        const char* expected;
    } cases[] = {
        {{"P", "Iniciada", "", false, false, false}, "Iniciada"}, // no history letter: not "Programada"
        {{"P", "Iniciada", "S", false, false, false}, "Programada"},
        {{"P", "Iniciada", "P", false, false, false}, "Programada"},
        {{"P", "Iniciada", "A", false, false, false}, "Iniciada"},
        {{"P", "Iniciada", "E", false, false, false}, "Iniciada"},
        {{"M", "Finalizada", "P", true, true, false}, "Finalizada"},
        {{"I", "Iniciada", "A", true, true, false}, "Fechada"}, // both closing dates win over an active history
        {{"I", "Iniciada", "A", true, false, false}, "Encerrada"},
        {{"I", "Iniciada", "S", false, false, false}, "Ativa"},
        {{"I", "Finalizada", "P", false, false, false}, "Desativada"},
        {{"I", "Finalizada", "A", false, false, false}, "Finalizada"},
        {{"I", "Programada", "", false, false, false}, "Programada"},
        {{"I", "Iniciada", "A", false, false, true}, ""}, // mother-order rows
    };
    // The case array prints no index, so the streamed origin/text/letter names the case that
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(situacaoDerivada(c.ordem), c.expected)
            << c.ordem.origem.toStdString() << "/" << c.ordem.texto.toStdString() << "/" << c.ordem.letra.toStdString();
}

// Expected readings: status "W" gives awaiting "A". Otherwise the input side is started "I" for
// both "A" and "E". The output side is finished "F" for "E" or an empty letter, and started "I"
// for "S".
TEST(OrdemProducaoLabels, SidesAreAwaitingStartedOrFinished)
{
    EXPECT_EQ(situacaoLado("W", "A", Lado::Entrada), "A");
    EXPECT_EQ(situacaoLado("A", "A", Lado::Entrada), "I");
    EXPECT_EQ(situacaoLado("A", "E", Lado::Entrada), "I");
    EXPECT_EQ(situacaoLado("A", "E", Lado::Saida), "F");
    EXPECT_EQ(situacaoLado("A", "S", Lado::Saida), "I");
    EXPECT_EQ(situacaoLado("A", "", Lado::Saida), "F");
}

// The caption joins number, process label and description with CRLF and a blank line. With the
// last argument true the prefix is "OP Mãe" and a 70-character description is cut to 60. Both
// expected weights, 1000 and 800, equal the first argument times each of the other two. They are
// compared as three-decimal text, not as doubles.
TEST(OrdemProducaoLabels, CaptionAndWeights)
{
    EXPECT_EQ(numeroDescricaoOp(1234, "D", "DESOSSA DO DIANTEIRO"),
              "OP: 1234\r\nProcesso: Desossa\r\n\r\nDESOSSA DO DIANTEIRO");
    EXPECT_EQ(numeroDescricaoOp(7, "I", QString(70, 'X'), true),
              "OP Mãe: 7\r\nProcesso: Industrializado\r\n\r\n" + QString(60, 'X'));
    const auto p = pesosOrdem(10, 100, 80);
    EXPECT_EQ(QString::number(p.total, 'f', 3), "1000.000");
    EXPECT_EQ(QString::number(p.liquido, 'f', 3), "800.000");
}

namespace {

// Members initialise in declaration order: admin must exist before fx uses it, and raw before conn
// adopts it. admin writes fixture rows. raw is a session of the planner role, so the code under
// test runs with the planner's rights.
class OrdemProducaoDb : public ::testing::Test {
protected:
    PgConnPtr admin = TestDatabase::instance().connect();
    Fixture fx{admin.get()};
    PgConnPtr raw = TestDatabase::instance().connect(TestDatabase::planner());
    std::unique_ptr<korva::db::Connection> conn = korva::db::Connection::adopt(raw.get());
};

} // namespace

// A line with no orders gives 1. Once its only order has priority 7 the answer is 8, although the
// other line's order is dated ten years later.
TEST_F(OrdemProducaoDb, PriorityIsOneMoreThanTheLinesHighestWhateverTheDate)
{
    const double company = fx.company();
    const double line = fx.line(company);
    EXPECT_EQ(proximaPrioridade(*conn, line), 1);
    const double order = fx.order(line, "2020-01-01");
    exec(admin.get(), "update korva_pcp.tabela_pcp set prioridade = 7 where id_tabela_pcp = $1", {num(order)});
    fx.order(fx.line(company), "2030-01-01"); // other lines do not count
    EXPECT_EQ(proximaPrioridade(*conn, line), 8);
}

// An order counts as closed with situation "C" or with data_encerramento set. An unknown key such
// as -1 reads as not closed.
TEST_F(OrdemProducaoDb, ClosedTestNeverFails)
{
    const double line = fx.line(fx.company());
    const double open = fx.order(line, "2026-12-16");
    const double concluded = fx.order(line, "2026-12-16", "C");
    const double ended = fx.order(line, "2026-12-16");
    exec(admin.get(), "update korva_pcp.tabela_pcp set data_encerramento = localtimestamp(0) where id_tabela_pcp = $1",
         {num(ended)});
    EXPECT_FALSE(ordemEncerrada(*conn, open));
    EXPECT_TRUE(ordemEncerrada(*conn, concluded));
    EXPECT_TRUE(ordemEncerrada(*conn, ended));
    EXPECT_FALSE(ordemEncerrada(*conn, -1));
    // Inside a transaction that already failed: not closed, and no exception.
    conn->startTransaction();
    // The division by zero leaves the transaction aborted, so the check below is expected to
    // answer false rather than throw DbError. The rollback afterwards returns the connection to a
    // usable state.
    EXPECT_THROW(conn->exec("select 1 / 0"), korva::db::DbError);
    EXPECT_FALSE(ordemEncerrada(*conn, concluded));
    conn->rollback();
}

// The company is permitted to the planner and the line is of type "D", so the package call can act
// on the order. Each step passes the order, a null second argument and a side letter. The expected
// situation after each call is Iniciada, Iniciada, Programada and then Finalizada.
TEST_F(OrdemProducaoDb, HistoryPackageDrivesTheSituationOfASavedRow)
{
    const double company = fx.company();
    fx.permitCompany(TestDatabase::planner(), company);
    const double line = fx.line(company, "D");
    const double order = fx.order(line, "2026-12-16");
    const QString before = situacaoTabelaPcp(*conn, order);
    // A freshly saved row already has a non-empty situation before any history call.
    EXPECT_FALSE(before.isEmpty());
    struct Step {
        const char* lado;
        const char* expected;
    } steps[] = {{"E", "Iniciada"}, {"S", "Iniciada"}, {"E", "Programada"}, {"S", "Finalizada"}};
    for (const auto& s : steps) {
        conn->exec("call pkg_historico_horas_tabela_pcp.ativa_desativa($1, $2, $3)", {order, QVariant(), QString(s.lado)});
        EXPECT_EQ(situacaoTabelaPcp(*conn, order), s.expected) << "after switching " << s.lado;
    }
}

// Both closing dates and a closing user are set, so both closing flags read 1. The single item
// uses process 9001, placed at sequence 2 on the line, which is shown as "sequence - description".
// With no inputs both input flags are 0 and the text is "-".
TEST_F(OrdemProducaoDb, ListFlagsOfAnIndustrialisedOrder)
{
    const double company = fx.company();
    const double line = fx.line(company, "I");
    const double order = fx.order(line, "2026-12-16");
    exec(admin.get(), "update korva_pcp.tabela_pcp set origem = 'I', data_encerramento = localtimestamp(0),"
                      " data_fechamento = localtimestamp(0), usuario_fechamento = 'X' where id_tabela_pcp = $1",
         {num(order)});
    exec(admin.get(), "insert into korva_pcp.processo (id_processo, descricao) values (9001, 'COZIMENTO')");
    exec(admin.get(), "insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia)"
                      " values ($1, 9001, 2)", {num(line)});
    exec(admin.get(), "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa,"
                      " sequencial_produto, id_processo) values (nextval('korva_pcp.sq_item_tabela_pcp'), $1, $2, $3, 9001)",
         {num(order), num(company), num(fx.product())});
    auto f = flagsOrdem(*conn, order);
    EXPECT_EQ(f.situacaoEncerrado, 1);
    EXPECT_EQ(f.situacaoFechamento, 1);
    EXPECT_EQ(f.situacaoInsumos, 0);
    EXPECT_EQ(f.possuiInsumos, 0);
    EXPECT_EQ(f.descPossuiInsumos, "-");
    EXPECT_EQ(f.processo, "2 - COZIMENTO");
}
