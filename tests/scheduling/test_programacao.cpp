// The scheduling screen driven as a planner does: lines of the user, the
// month window of the calendar, the checks before an order is written and
// deleting a mother order.
#include "db/dataset.h"
#include "framework/dbcontrols.h"
#include "module/U_DataModule_Library.h"
#include "module/errors.h"
#include "module/library.h"
#include "scheduling/planner/weekplanner.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"
#include "tests/support/dialogs_script.h"
#include "tests/support/fixture.h"

#include <QDateEdit>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace korva::test;
using korva::module::MsgType;

namespace {

class Programacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        korva::module::dbSync(host.get());
    }
    void TearDown() override
    {
        tela.reset();
        korva::module::libExit();
    }
    // A company whose parameters say whether generic orders are used, and a
    // line of it the planner may plan on.
    double linhaDoPlanejador(int usaGenerica, const std::string& tipo = "D")
    {
        empresa = fx.company();
        exec(admin.get(), "insert into korva_pcp.parametros (codigo_empresa, usa_ordem_producao_generica) values ($1, $2)",
             {num(empresa), std::to_string(usaGenerica)});
        fx.permitCompany(TestDatabase::planner(), empresa);
        exec(host.get(), "call pkg_korva.set_empresa($1)", {num(empresa)});
        const double linha = fx.line(empresa, tipo);
        fx.assignLine(TestDatabase::planner(), linha);
        return linha;
    }
    TF_ProgramacaoOrdemProducao& abre()
    {
        tela = std::make_unique<TF_ProgramacaoOrdemProducao>(*korva::module::dataModuleLibrary());
        tela->show();
        return *tela;
    }
    std::set<double> ordensListadas()
    {
        std::set<double> chaves;
        auto& m = tela->MainTable;
        for (int r = 0; r < m.recordCount(); ++r)
            chaves.insert(m.value(r, m.fieldIndex(QStringLiteral("ID_TABELA_PCP"))).toDouble());
        return chaves;
    }

    PgConnPtr admin = TestDatabase::instance().connect();
    PgConnPtr host = TestDatabase::instance().connect(TestDatabase::planner());
    Fixture fx{admin.get()};
    double empresa = 0;
    std::unique_ptr<TF_ProgramacaoOrdemProducao> tela;
};

} // namespace

TEST_F(Programacao, UserWithoutLinesSeesEmptyLineAndOrderLists)
{
    const double e = fx.company();
    fx.permitCompany(TestDatabase::planner(), e);
    fx.order(fx.line(e), "2024-03-15");
    DialogScript dialogs;
    auto& t = abre();
    EXPECT_EQ(t.Q_Empresa.recordCount(), 0);
    EXPECT_TRUE(t.MainTable.active());
    EXPECT_EQ(t.MainTable.recordCount(), 0);
}

TEST_F(Programacao, BaseDateOfFifteenMarchListsFifteenFebruaryToFifteenApril)
{
    const double linha = linhaDoPlanejador(0);
    const double antes = fx.order(linha, "2024-02-14");
    const double primeira = fx.order(linha, "2024-02-15");
    const double ultima = fx.order(linha, "2024-04-15");
    const double depois = fx.order(linha, "2024-04-16");
    DialogScript dialogs;
    auto& t = abre();
    t.cxDatePeriodo->setDate(QDate(2024, 3, 15));
    t.B_Localiza->click();
    const auto listadas = ordensListadas();
    EXPECT_TRUE(listadas.count(primeira));
    EXPECT_TRUE(listadas.count(ultima));
    EXPECT_FALSE(listadas.count(antes));
    EXPECT_FALSE(listadas.count(depois));
    EXPECT_EQ(t.DBPlanner2->month(), 2);
}

TEST_F(Programacao, MonthEndBaseDateReachesTheMonthEndsAround)
{
    const double linha = linhaDoPlanejador(0);
    const double fimFevereiro = fx.order(linha, "2024-02-29");
    const double fimAbril = fx.order(linha, "2024-04-30");
    DialogScript dialogs;
    auto& t = abre();
    t.cxDatePeriodo->setDate(QDate(2024, 3, 31));
    t.B_Localiza->click();
    const auto listadas = ordensListadas();
    EXPECT_TRUE(listadas.count(fimFevereiro));
    EXPECT_TRUE(listadas.count(fimAbril));
}

TEST_F(Programacao, CompanyWithoutGenericOrdersHidesTheTabAndRequiresADate)
{
    linhaDoPlanejador(0);
    DialogScript dialogs;
    auto& t = abre();
    EXPECT_FALSE(t.PageControl1->isTabVisible(t.PageControl1->indexOf(t.TabGenerica)));
    EXPECT_EQ(t.PageControl1->currentWidget(), t.TabProgramada);
    t.MainTable.insert();
    t.MainTable.fieldByName(QStringLiteral("DATA_PROGRAMACAO")).clear();
    dialogs.expectMessage("ATENÇÃO: É necessário informar a data de programação !", MsgType::Error, korva::module::Ok,
                          korva::module::Ok);
    korva::module::guardSlot([&] { t.MainTable.post(); });
    EXPECT_EQ(t.MainTable.state(), korva::db::DatasetState::Insert);
}

TEST_F(Programacao, SavingOnALineDeactivatedMeanwhileIsRefused)
{
    const double linha = linhaDoPlanejador(1);
    DialogScript dialogs;
    auto& t = abre();
    t.MainTable.insert();
    exec(admin.get(), "update korva_pcp.linha_producao set ativa = 0 where id_linha_producao = $1", {num(linha)});
    dialogs.expectMessage("ATENÇÃO: A linha de produção informada está desativada !", MsgType::Error,
                          korva::module::Ok, korva::module::Ok);
    korva::module::guardSlot([&] { t.MainTable.post(); });
    EXPECT_EQ(t.MainTable.state(), korva::db::DatasetState::Insert);
    EXPECT_EQ(*scalar(admin.get(), "select count(*) from korva_pcp.tabela_pcp where id_linha_producao = $1", {num(linha)}),
              "0");
}

TEST_F(Programacao, DeletingAMotherOrderKeepsItsMembers)
{
    const double linha = linhaDoPlanejador(0);
    const double membro = fx.order(linha, "2024-03-15");
    exec(admin.get(),
         "insert into korva_pcp.tabela_pcp_mae (id_tabela_pcp_mae, codigo_empresa, descricao, id_linha_producao,"
         " data_programacao) values (nextval('korva_pcp.sq_tabela_pcp_mae'), $1, 'MAE', $2, '2024-03-15')",
         {num(empresa), num(linha)});
    const std::string mae = *scalar(admin.get(), "select max(id_tabela_pcp_mae) from korva_pcp.tabela_pcp_mae");
    exec(admin.get(), "update korva_pcp.tabela_pcp set id_tabela_pcp_mae = $1 where id_tabela_pcp = $2", {mae, num(membro)});
    DialogScript dialogs;
    auto& t = abre();
    t.cxDatePeriodo->setDate(QDate(2024, 3, 15));
    t.B_Localiza->click();
    ASSERT_TRUE(t.MainTable.locate(QStringLiteral("TABELA_MAE"), {1}));
    dialogs.expectMessage(QString::fromStdString("Deseja excluir a OP Mãe " + mae + "?"), MsgType::Confirmation,
                          korva::module::Yes | korva::module::No, korva::module::Yes);
    t.B_Exclui->click();
    EXPECT_EQ(*scalar(admin.get(), "select count(*) from korva_pcp.tabela_pcp_mae where id_tabela_pcp_mae = $1", {mae}), "0");
    EXPECT_FALSE(scalar(admin.get(), "select id_tabela_pcp_mae from korva_pcp.tabela_pcp where id_tabela_pcp = $1",
                        {num(membro)}));
    EXPECT_TRUE(ordensListadas().count(membro));
}
