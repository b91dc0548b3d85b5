// The checks before a final closing or a reopening, on the real database,
// against the server's date: the line's window (exactly its days pass), an
// order already closed, production still open, and the cost calendar.
#include "scheduling/fechamento_conferencia.h"
#include "tests/support/fixture.h"

#include <gtest/gtest.h>

using namespace korva::test;
using korva::module::MsgType;
using korva::scheduling::conferenciaFechamento;

namespace {

class ConferenciaFechamento : public ::testing::Test {
protected:
    // linha gets a reopening window of 5 days. linhaParcial also allows closing an order still in
    // preparation, with the same window.
    void SetUp() override
    {
        admin = TestDatabase::instance().connect();
        Fixture fx(admin.get());
        empresa = fx.company();
        linha = fx.line(empresa, "D");
        linhaParcial = fx.line(empresa, "D", "Linha parcial");
        exec(admin.get(), "update korva_pcp.linha_producao set reabertura_producao = 5 where id_linha_producao = $1",
             {num(linha)});
        exec(admin.get(), "update korva_pcp.linha_producao set permite_fechar_op_elaboracao = 1, reabertura_producao = 5"
                          " where id_linha_producao = $1",
             {num(linhaParcial)});
        sessao = korva::db::Connection::open(TestDatabase::instance().conninfo(TestDatabase::planner()));
        // The checks run under the application's user role, not the admin's.
        sessao->exec("set role korva_user");
    }

    // An order whose production was closed yesterday, finally closed by
    // the supervisor at the given moment (SQL), programmed three days ago.
    double ordem(double naLinha, const std::string& fechamento = "null", const std::string& usuario = "SUPERVISOR")
    {
        // The fechamento argument is spliced into the SQL as text, so callers pass expressions
        // such as "current_date - 5" or "null".
        Fixture fx(admin.get());
        const double o = fx.order(naLinha);
        exec(admin.get(),
             "update korva_pcp.tabela_pcp set situacao = 'C', data_programacao = current_date - 3,"
             " data_encerramento = current_date - 1, data_fechamento = " + fechamento + ", usuario_fechamento = $2"
             " where id_tabela_pcp = $1",
             {num(o), usuario});
        return o;
    }

    // Flattens the outcome to "-" when nothing refuses. Otherwise it gives the type letter (E, W
    // or I), '*' when the order is already closed, a space and the text, e.g. "I* Operação não
    // permitida! ...".
    std::string recusa(double o, const char* operacao)
    {
        auto r = conferenciaFechamento(*sessao, o, QString::fromLatin1(operacao));
        if (!r)
            return "-";
        const char* tipo = r->tipo == MsgType::Error ? "E" : r->tipo == MsgType::Warning ? "W" : "I";
        return std::string(tipo) + (r->jaFechada ? "*" : "") + " " + r->texto.toStdString();
    }

    PgConnPtr admin;
    std::unique_ptr<korva::db::Connection> sessao;
    double empresa = 0, linha = 0, linhaParcial = 0;
};

// The refusal for a line whose reopening window is 5 days.
const std::string kJanela5 = "E Não é possível Reativar a Produção, pois só é permitido reativar produções encerradas"
                             " a menos de 5 dias! Verifique no cadastro de Linha de Produção!";

} // namespace

// Only dates count: closed 5 days ago, even at 14:00, is allowed, while 6 days ago at 14:00 is
// refused. With a null window the limit becomes 0, refusing yesterday and allowing today.
TEST_F(ConferenciaFechamento, TheReopeningWindowCountsWholeDaysAndAnEmptyOneIsZero)
{
    struct Caso {
        const char* fechamento;
        std::string esperado;
    } casos[] = {
        {"current_date - 5", "-"},
        {"current_date - 5 + time '14:00'", "-"},
        {"current_date - 6 + time '14:00'", kJanela5},
        {"current_date - 40", kJanela5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fechamento);
        EXPECT_EQ(recusa(ordem(linha, c.fechamento), "R"), c.esperado);
    }
    exec(admin.get(), "update korva_pcp.linha_producao set reabertura_producao = null where id_linha_producao = $1",
         {num(linha)});
    EXPECT_EQ(recusa(ordem(linha, "current_date - 1"), "R"),
              "E Não é possível Reativar a Produção, pois só é permitido reativar produções encerradas a menos de 0"
              " dias! Verifique no cadastro de Linha de Produção!");
    EXPECT_EQ(recusa(ordem(linha, "current_date"), "R"), "-");
}

TEST_F(ConferenciaFechamento, AClosedOrderAndOpenProductionAreRefusedInTheirTurn)
{
    // Closed today by a user, so the answer is the informational refusal flagged as already
    // closed.
    const double fechada = ordem(linha, "current_date");
    EXPECT_EQ(recusa(fechada, "F"),
              "I* Operação não permitida! A Ordem de Produção >> " + num(fechada)
                  + " << ja está fechada. Por favor, verifique!");
    // Closed without a user counts as not closed.
    EXPECT_EQ(recusa(ordem(linha, "current_date", "  "), "F"), "-");

    // An order whose production is still open gets a warning, not an error.
    const double aberta = ordem(linha);
    exec(admin.get(), "update korva_pcp.tabela_pcp set situacao = 'A' where id_tabela_pcp = $1", {num(aberta)});
    EXPECT_EQ(recusa(aberta, "F"), "W É Necessário Encerrar a Ordem de Produção!");

    // A line closing in preparation asks for a closing row, whatever the order's situation.
    const double parcial = ordem(linhaParcial);
    exec(admin.get(), "update korva_pcp.tabela_pcp set situacao = 'A' where id_tabela_pcp = $1", {num(parcial)});
    EXPECT_EQ(recusa(parcial, "F"), "W É Necessário Encerrar a Ordem de Produção!");
    exec(admin.get(), "insert into korva_pcp.tabela_pcp_encerramento (id_tabela_pcp_encerramento, id_tabela_pcp,"
                      " data_encerramento, tipo_encerramento) values (nextval('korva_pcp.sq_tabela_pcp_encerramento'),"
                      " $1, current_date - 2, 'E')",
         {num(parcial)});
    // A partial closing row now exists, so the order passes.
    EXPECT_EQ(recusa(parcial, "F"), "-");
}

TEST_F(ConferenciaFechamento, TheDaysCostsClosedRefuseByTheCriterionsDay)
{
    // Both orders were programmed 3 days ago and their production closed yesterday. The partial
    // line's order also gets a partial closing 2 days ago.
    const double o = ordem(linha);
    const double parcial = ordem(linhaParcial);
    exec(admin.get(), "insert into korva_pcp.tabela_pcp_encerramento (id_tabela_pcp_encerramento, id_tabela_pcp,"
                      " data_encerramento, tipo_encerramento) values (nextval('korva_pcp.sq_tabela_pcp_encerramento'),"
                      " $1, current_date - 2, 'E')",
         {num(parcial)});
    // Formats the server's date as DD/MM/YYYY to match the refusal text.
    const auto dia = [&](int atras) {
        return *scalar(admin.get(), "select to_char(current_date - $1::int, 'DD/MM/YYYY')", {std::to_string(atras)});
    };
    // Clears both cost tables first, so only one closed cost day exists at a time.
    const auto fecha = [&](const char* tabela, int atras, const char* usuario) {
        exec(admin.get(), "delete from korva_cst.industrial");
        exec(admin.get(), "delete from korva_cst.abate");
        exec(admin.get(), std::string("insert into korva_cst.") + tabela + " (id_unidade, data, data_fechamento,"
                          " usuario_fechamento) values ($1, current_date - $2::int + time '00:00', localtimestamp, $3)",
             {num(empresa), std::to_string(atras), usuario});
    };
    // Leaves a single cost base with the given criterion, starting 100 days back.
    const auto base = [&](const char* criterio) {
        exec(admin.get(), "delete from korva_cst.base_custo");
        exec(admin.get(), "insert into korva_cst.base_custo (criterio_data_op, id_unidade, data_inicial)"
                          " values ($1, $2, current_date - 100)",
             {criterio, num(empresa)});
    };
    const std::string finalizada = "E A Ordem de Produção não pode ser finalizada pois o custo do dia ";
    const std::string reaberta = "E A Ordem de Produção não pode ser reaberta pois o custo do dia ";
    const std::string fim = " foi fechado. Entre em contato com a área de custos!";

    // Criterion "P" uses the programming day: the day 3 back refuses, and a closed day 1 back lets
    // the order pass.
    base("P");
    fecha("industrial", 3, "CUSTOS");
    EXPECT_EQ(recusa(o, "F"), finalizada + dia(3) + fim);
    fecha("industrial", 1, "CUSTOS");
    EXPECT_EQ(recusa(o, "F"), "-");
    // Any other criterion: the order's closing day, or its latest partial closing's.
    base("E");
    fecha("abate", 1, "CUSTOS");
    EXPECT_EQ(recusa(o, "F"), finalizada + dia(1) + fim);
    EXPECT_EQ(recusa(parcial, "F"), "-");
    // The partial order's latest partial closing was 2 days back, so that day's closed cost
    // refuses it.
    fecha("abate", 2, "CUSTOS");
    EXPECT_EQ(recusa(parcial, "F"), finalizada + dia(2) + fim);
    // A day closed without its user is still open.
    fecha("abate", 1, " ");
    EXPECT_EQ(recusa(o, "F"), "-");

    const double fechada = ordem(linha, "current_date");
    fecha("industrial", 1, "CUSTOS");
    // Reopening a closed order checks its closing day, yesterday here, and refuses with the
    // reopening text.
    EXPECT_EQ(recusa(fechada, "R"), reaberta + dia(1) + fim);
    // Without a cost base the closing day counts.
    exec(admin.get(), "delete from korva_cst.base_custo");
    EXPECT_EQ(recusa(fechada, "R"), reaberta + dia(1) + fim);
}
