// The scheduling screen driven as a planner does: lines of the user, the
// month window of the calendar, the checks before an order is written and
// deleting a mother order.
#include "db/dataset.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/gridmodel.h"
#include "module/U_DataModule_Library.h"
#include "module/errors.h"
#include "module/library.h"
#include "module/rotinas.h"
#include "scheduling/planner/weekplanner.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"
#include "scheduling/programacao_sql.h"
#include "tests/support/dialogs_script.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using namespace korva::test;
using korva::module::MsgType;

namespace {

// Each test makes its own company, line and orders through admin. host is the planner's session,
// and pkg_korva.set_empresa on it chooses the company the screen works in.
class Programacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        korva::module::dbSync(host.get());
    }
    // The screen is destroyed before libExit, so it does not outlive the module state it was built
    // on.
    void TearDown() override
    {
        tela.reset();
        korva::module::libExit();
    }
    // A company whose parameters say whether generic orders are used, and a
    // line of it the planner may plan on.
    double linhaDoPlanejador(int usaGenerica, const std::string& tipo = "D")
    {
        // usaGenerica is 1 or 0. With 1 the generic tab is current when the screen opens; with 0
        // that tab is hidden.
        empresa = fx.company();
        exec(admin.get(), "insert into korva_pcp.parametros (codigo_empresa, usa_ordem_producao_generica) values ($1, $2)",
             {num(empresa), std::to_string(usaGenerica)});
        fx.permitCompany(TestDatabase::planner(), empresa);
        // The planner session is switched to the new company before the line is made, so the
        // screen opens on it.
        exec(host.get(), "call pkg_korva.set_empresa($1)", {num(empresa)});
        const double linha = fx.line(empresa, tipo);
        // The line shows to the planner only when its company is permitted and the line is also
        // assigned. The list test below checks both conditions separately.
        fx.assignLine(TestDatabase::planner(), linha);
        return linha;
    }
    // A new screen replaces any earlier one in tela, which TearDown destroys.
    TF_ProgramacaoOrdemProducao& abre()
    {
        tela = std::make_unique<TF_ProgramacaoOrdemProducao>(*korva::module::dataModuleLibrary());
        tela->show();
        return *tela;
    }
    // The ID_TABELA_PCP of every row now in MainTable, as doubles, so they compare directly with
    // the fixture's keys.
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

// The company is permitted, but its line is never assigned to the planner. The line list is
// therefore empty, and the order list opens active with no rows.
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

// A base date of 15 March lists 15 February through 15 April, both ends included. The orders on 14
// February and 16 April fall outside, and the planner widget reports month 2.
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

// One month either side of 31 March lands on 29 February (2024 is a leap year) and 30 April, the
// last days of those months, and both are listed.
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

// Without generic orders the generic tab is hidden and the scheduled tab is current. Posting a new
// row with its date cleared shows the error. The dataset stays in Insert so the user can still
// fill the date.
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
    // guardSlot runs the post the way a slot would run it. The dialog it raises is answered Ok by
    // the scripted DialogScript.
    korva::module::guardSlot([&] { t.MainTable.post(); });
    EXPECT_EQ(t.MainTable.state(), korva::db::DatasetState::Insert);
}

TEST_F(Programacao, SavingOnALineDeactivatedMeanwhileIsRefused)
{
    const double linha = linhaDoPlanejador(1);
    DialogScript dialogs;
    auto& t = abre();
    t.MainTable.insert();
    // The line is deactivated after the insert but before the post. The check is therefore made
    // against the database at post time, not against what was loaded when the screen opened.
    exec(admin.get(), "update korva_pcp.linha_producao set ativa = 0 where id_linha_producao = $1", {num(linha)});
    dialogs.expectMessage("ATENÇÃO: A linha de produção informada está desativada !", MsgType::Error,
                          korva::module::Ok, korva::module::Ok);
    korva::module::guardSlot([&] { t.MainTable.post(); });
    EXPECT_EQ(t.MainTable.state(), korva::db::DatasetState::Insert);
    // Nothing was written for the line.
    EXPECT_EQ(*scalar(admin.get(), "select count(*) from korva_pcp.tabela_pcp where id_linha_producao = $1", {num(linha)}),
              "0");
}

TEST_F(Programacao, DeletingAMotherOrderKeepsItsMembers)
{
    const double linha = linhaDoPlanejador(0);
    const double membro = fx.order(linha, "2024-03-15");
    // The mother order is a tabela_pcp_mae row on the same line and date. The member points to it
    // through id_tabela_pcp_mae, and its key is read back as text for the message and the later
    // queries.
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
    // The list row with TABELA_MAE 1 is the mother order's row. The deletion is confirmed with
    // Yes.
    ASSERT_TRUE(t.MainTable.locate(QStringLiteral("TABELA_MAE"), {1}));
    dialogs.expectMessage(QString::fromStdString("Deseja excluir a OP Mãe " + mae + "?"), MsgType::Confirmation,
                          korva::module::Yes | korva::module::No, korva::module::Yes);
    t.B_Exclui->click();
    // The mother row is gone, the member's link is null (scalar gives no value), and the member
    // itself is still listed.
    EXPECT_EQ(*scalar(admin.get(), "select count(*) from korva_pcp.tabela_pcp_mae where id_tabela_pcp_mae = $1", {mae}), "0");
    EXPECT_FALSE(scalar(admin.get(), "select id_tabela_pcp_mae from korva_pcp.tabela_pcp where id_tabela_pcp = $1",
                        {num(membro)}));
    EXPECT_TRUE(ordensListadas().count(membro));
}

// With generic orders the generic tab is current. Each situation button lists only the undated
// order of that situation. The dated "A" order never shows, so every expected set holds exactly
// one key.
TEST_F(Programacao, GenericTabListsOnlyTheUndatedOrdersOfTheChosenSituation)
{
    const double linha = linhaDoPlanejador(1);
    const double ativa = fx.order(linha, "", "A");
    const double pausada = fx.order(linha, "", "P");
    const double concluida = fx.order(linha, "", "C");
    const double programada = fx.order(linha, "2024-03-15", "A");
    DialogScript dialogs;
    auto& t = abre();
    ASSERT_EQ(t.PageControl1->currentWidget(), t.TabGenerica);
    const struct {
        QRadioButton* botao;
        double esperada;
    } casos[] = {{t.rbAtiva, ativa}, {t.rbPausa, pausada}, {t.rbConcluida, concluida}};
    for (const auto& c : casos) {
        c.botao->click();
        EXPECT_EQ(ordensListadas(), std::set<double>{c.esperada}) << c.botao->objectName().toStdString();
    }
    (void)programada;
}

TEST_F(Programacao, ClearingTheLotOnLabelWithSlaughterLotsRecordedIsRefused)
{
    const double linha = linhaDoPlanejador(0);
    const double ordem = fx.order(linha, "2024-03-15");
    // The order now requires a slaughter lot on labels. It gets a production order with one lot
    // row beneath it, which is what makes clearing the flag refused.
    exec(admin.get(), "update korva_pcp.tabela_pcp set lote_abate_etiqueta = 1, id_familia = $2 where id_tabela_pcp = $1",
         {num(ordem), num(fx.family())});
    exec(admin.get(),
         "insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa)"
         " values (nextval('korva_pcp.sq_ordem_producao'), $1, $2)",
         {num(ordem), num(empresa)});
    exec(admin.get(),
         "insert into korva_pcp.ordem_producao_lote (id_ordem_producao_lote, id_ordem_producao, id_lote_abate)"
         " select nextval('korva_pcp.sq_ordem_producao_lote'), id_ordem_producao, 1 from korva_pcp.ordem_producao"
         " where id_tabela_pcp = $1",
         {num(ordem)});
    DialogScript dialogs;
    auto& t = abre();
    t.cxDatePeriodo->setDate(QDate(2024, 3, 15));
    t.B_Localiza->click();
    ASSERT_TRUE(t.MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {ordem}));
    t.MainTable.edit();
    t.MainTable.fieldByName(QStringLiteral("LOTE_ABATE_ETIQUETA")).setValue(0);
    dialogs.expectMessage("Não é permitido alterar o parâmetro \"Obrigatório Lote Abate nas Etiquetas produzidas\", "
                          "existem Lotes de Abate informados na aba \"Pesagem Matéria-Prima\"",
                          MsgType::Warning, korva::module::Ok, korva::module::Ok);
    // After the warning the dataset stays in Edit with the field back at 1, and the database still
    // holds 1.
    korva::module::guardSlot([&] { t.MainTable.post(); });
    EXPECT_EQ(t.MainTable.state(), korva::db::DatasetState::Edit);
    EXPECT_EQ(t.MainTable.fieldByName(QStringLiteral("LOTE_ABATE_ETIQUETA")).asInteger(), 1);
    EXPECT_EQ(*scalar(admin.get(), "select lote_abate_etiqueta from korva_pcp.tabela_pcp where id_tabela_pcp = $1",
                      {num(ordem)}),
              "1");
}

TEST_F(Programacao, MovingAPlannerItemWritesItsDayAtOnce)
{
    const double linha = linhaDoPlanejador(0);
    const double ordem = fx.order(linha, "2024-03-15");
    exec(admin.get(), "update korva_pcp.tabela_pcp set id_familia = $2 where id_tabela_pcp = $1",
         {num(ordem), num(fx.family())});
    DialogScript dialogs;
    auto& t = abre();
    t.cxDatePeriodo->setDate(QDate(2024, 3, 15));
    t.B_Localiza->click();
    // The signal is emitted as the planner widget would emit it when an item is dragged to 20
    // March.
    emit t.DBPlanner2->itemMoved(ordem, QDate(2024, 3, 20));
    // The new day reaches the database at once. The widget's item moves too, and MainTable is left
    // in Browse with no edit open.
    EXPECT_EQ(*scalar(admin.get(), "select data_programacao from korva_pcp.tabela_pcp where id_tabela_pcp = $1",
                      {num(ordem)}),
              "2024-03-20 00:00:00");
    const int item = t.DBPlanner2->indexOfKey(ordem);
    // A key that is not in the widget gives a negative index, so this assert guards the items()
    // access below.
    ASSERT_GE(item, 0);
    EXPECT_EQ(t.DBPlanner2->items().at(item).date, QDate(2024, 3, 20));
    EXPECT_EQ(t.MainTable.state(), korva::db::DatasetState::Browse);
}

TEST_F(Programacao, CopyingFromThePlannerNeedsASelectedItem)
{
    const double linha = linhaDoPlanejador(0);
    fx.order(linha, "2024-03-15");
    DialogScript dialogs;
    auto& t = abre();
    t.cxDatePeriodo->setDate(QDate(2024, 3, 15));
    t.B_Localiza->click();
    // With nothing selected in the planner widget, copying shows only this error.
    t.DBPlanner2->clearSelection();
    dialogs.expectMessage("Atenção! \r\rSelecione uma OP Válida...", MsgType::Error, korva::module::Ok,
                          korva::module::Ok);
    t.b_copiar->click();
}

TEST_F(Programacao, CopyingOnTheIndustrialisedTabListsTheSelectedOrdersUnderKeyEleven)
{
    const double linha = linhaDoPlanejador(0, "I");
    const double a = fx.order(linha, "2024-03-15");
    const double b = fx.order(linha, "2024-03-16");
    fx.order(linha, "2024-03-17");
    exec(admin.get(), "update korva_pcp.tabela_pcp set origem = 'I' where id_linha_producao = $1", {num(linha)});
    // A stale list of an earlier copy must not leak into this one.
    korva::module::InsereClausulaIn(korva::module::dataModuleLibrary()->Database1.connection(), 11, 999999.0);
    DialogScript dialogs;
    auto& t = abre();
    t.edtDataInicio->setDate(QDate(2024, 3, 1));
    t.edtDataFinal->setDate(QDate(2024, 3, 31));
    t.B_Localiza->click();
    ASSERT_EQ(t.PageControl1->currentWidget(), t.TabIndustrializados);
    // All three orders are on the industrialised tab. Only a and b get SELECIONADO 1, so the third
    // must be left out of the copy.
    ASSERT_EQ(t.MainTable.recordCount(), 3);
    for (double chave : {a, b}) {
        ASSERT_TRUE(t.MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {chave}));
        t.MainTable.edit();
        t.MainTable.fieldByName(QStringLiteral("SELECIONADO")).setValue(1);
    }
    t.b_copiar->click();
    // The list is read back through the planner's session, sorted by number and joined with
    // commas.
    EXPECT_EQ(*scalar(host.get(), "select string_agg(numero::text, ',' order by numero) from korva.clausula_in"
                                  " where chave = 11"),
              num(a) + "," + num(b));
}

// The caption is recomputed from the data each time setarCaptionBotaoFechar is called. No closing
// date gives "&Fechar"; with data_fechamento set it gives "&Reabrir".
TEST_F(Programacao, CloseButtonCaptionFollowsTheLatestClosing)
{
    const double linha = linhaDoPlanejador(0, "I");
    const double ordem = fx.order(linha, "2024-03-15");
    exec(admin.get(), "update korva_pcp.tabela_pcp set origem = 'I' where id_tabela_pcp = $1", {num(ordem)});
    DialogScript dialogs;
    auto& t = abre();
    t.edtDataInicio->setDate(QDate(2024, 3, 1));
    t.edtDataFinal->setDate(QDate(2024, 3, 31));
    t.B_Localiza->click();
    ASSERT_EQ(t.MainTable.recordCount(), 1);
    EXPECT_EQ(t.b_fechar->text(), QStringLiteral("&Fechar"));
    exec(admin.get(), "update korva_pcp.tabela_pcp set data_fechamento = localtimestamp(0) where id_tabela_pcp = $1",
         {num(ordem)});
    t.setarCaptionBotaoFechar(t.b_fechar);
    EXPECT_EQ(t.b_fechar->text(), QStringLiteral("&Reabrir"));

    // Lines that close orders in preparation go by the order's latest closing row.
    exec(admin.get(), "update korva_pcp.linha_producao set permite_fechar_op_elaboracao = 1 where id_linha_producao = $1",
         {num(linha)});
    // Reopening Q_Empresa picks up the line's new permite_fechar_op_elaboracao value before the
    // captions are checked.
    t.Q_Empresa.close();
    t.Q_Empresa.open();
    const struct {
        const char* tipo;
        bool fechada;
        const char* legenda;
    } casos[] = {{nullptr, false, "&Fechar Parcial"}, {"E", false, "&Fechar Parcial"}, {"E", true, "&Reabrir Parcial"},
                 {"F", false, "&Fechar"},         {"F", true, "&Reabrir"}};
    for (const auto& c : casos) {
        // The case with a null type inserts nothing and checks the caption before any closing row
        // exists.
        if (c.tipo)
            exec(admin.get(),
                 "insert into korva_pcp.tabela_pcp_encerramento (id_tabela_pcp_encerramento, id_tabela_pcp,"
                 " tipo_encerramento, data_fechamento) values (nextval('korva_pcp.sq_tabela_pcp_encerramento'), $1, $2,"
                 " case when $3 then localtimestamp(0) end)",
                 {num(ordem), c.tipo, c.fechada ? "true" : "false"});
        t.setarCaptionBotaoFechar(t.b_fechar);
        EXPECT_EQ(t.b_fechar->text(), QString::fromUtf8(c.legenda)) << (c.tipo ? c.tipo : "-") << c.fechada;
    }
}

TEST_F(Programacao, SelectionButtonsMarkClearAndInvertEveryRowOfTheGrid)
{
    const double linha = linhaDoPlanejador(0, "I");
    for (const char* dia : {"2024-03-15", "2024-03-16", "2024-03-17"})
        fx.order(linha, dia);
    exec(admin.get(), "update korva_pcp.tabela_pcp set origem = 'I' where id_linha_producao = $1", {num(linha)});
    DialogScript dialogs;
    auto& t = abre();
    t.edtDataInicio->setDate(QDate(2024, 3, 1));
    t.edtDataFinal->setDate(QDate(2024, 3, 31));
    t.B_Localiza->click();
    // SELECIONADO of every row, in list order.
    auto selecao = [&] {
        std::vector<int> v;
        for (int r = 0; r < t.MainTable.recordCount(); ++r)
            v.push_back(t.MainTable.value(r, t.MainTable.fieldIndex(QStringLiteral("SELECIONADO"))).toInt());
        return v;
    };
    // Select all marks the three rows.
    t.b_SelecionarTodos->click();
    EXPECT_EQ(selecao(), (std::vector<int>{1, 1, 1}));
    // The planner unticks the first row's box in the grid.
    auto* modelo = t.cxGrid2DBBandedTableView1->datasetModel();
    // setData with CheckStateRole is the grid's path for a click on the box. It returns true only
    // when the model took the value.
    ASSERT_TRUE(modelo->setData(modelo->index(0, modelo->columnOf(QStringLiteral("SELECIONADO"))), Qt::Unchecked,
                                Qt::CheckStateRole));
    // Inverting after unticking row 0 leaves only that row marked, and clearing then unmarks every
    // row.
    t.b_InverterSelecao->click();
    EXPECT_EQ(selecao(), (std::vector<int>{1, 0, 0}));
    t.b_DesmarcarTodos->click();
    EXPECT_EQ(selecao(), (std::vector<int>{0, 0, 0}));
    // Selecting is no change of an order.
    EXPECT_EQ(t.MainTable.state(), korva::db::DatasetState::Browse);
    EXPECT_FALSE(t.MainTable.updatesPending());
}

TEST_F(Programacao, ListsShowOnlyTheOrdersOfTheUsersLinesInPermittedCompanies)
{
    // Four lines are made. The planner's "D" and "I" lines are in a permitted company, a third
    // line there is not assigned, and a fourth line is assigned but belongs to a company never
    // permitted.
    const double minha = linhaDoPlanejador(1, "D");
    const double industrial = fx.line(empresa, "I");
    fx.assignLine(TestDatabase::planner(), industrial);
    const double alheia = fx.line(empresa, "D");             // same company, not the user's line
    const double outraEmpresa = fx.line(fx.company(), "D"); // the user's line, company not permitted
    fx.assignLine(TestDatabase::planner(), outraEmpresa);
    std::map<double, std::vector<double>> ordens;
    // Each line gets a dated order at [0], an undated one at [1] and a dated order of origin "I"
    // at [2].
    for (double l : {minha, industrial, alheia, outraEmpresa}) {
        ordens[l].push_back(fx.order(l, "2024-03-15"));
        ordens[l].push_back(fx.order(l, ""));
        const double i = fx.order(l, "2024-03-15");
        exec(admin.get(), "update korva_pcp.tabela_pcp set origem = 'I' where id_tabela_pcp = $1", {num(i)});
        ordens[l].push_back(i);
    }
    // A separate Dataset runs the list SQL directly with chosen parameters, without the screen.
    korva::db::Dataset lista(&korva::module::dataModuleLibrary()->Database1.connection(), "MainTable");
    lista.setSql(korva::scheduling::programacao::sqlMainTable());
    // Closes and reopens with the given TIPO and line. The keys are filtered to the orders made
    // here.
    const auto listadas = [&](const char* tipo, double linha) {
        lista.close();
        lista.param("TIPO") = QString::fromLatin1(tipo);
        lista.param("SITUACAO") = QStringLiteral("A");
        lista.param("ID_LINHA_PRODUCAO") = linha;
        lista.param("DATA_BASE") = QDate(2024, 3, 15);
        lista.param("DATA_INICIO") = QDate(2024, 3, 1);
        lista.param("DATA_FINAL") = QDate(2024, 3, 31);
        lista.open();
        // Orders other cases of this suite made for the planner are left out.
        std::set<double> deste;
        for (const auto& [l, chaves] : ordens)
            deste.insert(chaves.begin(), chaves.end());
        std::set<double> chaves;
        for (int r = 0; r < lista.recordCount(); ++r)
            if (const double k = lista.value(r, lista.fieldIndex("ID_TABELA_PCP")).toDouble(); deste.count(k))
                chaves.insert(k);
        return chaves;
    };
    const struct {
        const char* tipo;
        double linha;
        std::set<double> esperadas;
    } casos[] = {
        {"P", 0, {ordens[minha][0], ordens[minha][2], ordens[industrial][2], ordens[industrial][0]}},
        {"P", minha, {ordens[minha][0], ordens[minha][2]}},
        {"P", industrial, {ordens[industrial][0], ordens[industrial][2]}},
        {"G", 0, {ordens[minha][1], ordens[industrial][1]}},
        {"P", alheia, {}},
        {"G", alheia, {}},
        {"P", outraEmpresa, {}},
        {"G", outraEmpresa, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + num(c.linha));
        EXPECT_EQ(listadas(c.tipo, c.linha), c.esperadas);
    }
}

TEST_F(Programacao, WithoutLinesTheListIsEmptyAndItsButtonsFollowTheEmptyList)
{
    const double e = fx.company();
    fx.permitCompany(TestDatabase::planner(), e);
    exec(host.get(), "call pkg_korva.set_empresa($1)", {num(e)});
    // Three orders dated today on a line that is never assigned, so nothing may show although the
    // dates fall in any window.
    for (int i = 0; i < 3; ++i)
        fx.order(fx.line(e), QDate::currentDate().toString(Qt::ISODate).toStdString());
    DialogScript dialogs;
    auto& t = abre();
    // With an empty list, altering, deleting and printing are disabled and the planner widget
    // holds no items.
    EXPECT_EQ(t.MainTable.recordCount(), 0);
    EXPECT_FALSE(t.B_Altera->isEnabled());
    EXPECT_FALSE(t.B_Exclui->isEnabled());
    EXPECT_FALSE(t.B_Print->isEnabled());
    EXPECT_TRUE(t.DBPlanner2->items().isEmpty());
}

// Typing a new date changes the field's value without reloading. Return confirms it and reloads
// the list to July. A second editingFinished with an unchanged date does not reload, so the order
// added for 16 July stays out and only one key is listed.
TEST_F(Programacao, AConfirmedBaseDateReloadsTheListAndTypingAloneDoesNot)
{
    const double linha = linhaDoPlanejador(0);
    const double marco = fx.order(linha, "2024-03-15");
    const double julho = fx.order(linha, "2024-07-15");
    DialogScript dialogs;
    auto& t = abre();
    t.cxDatePeriodo->setDate(QDate(2024, 3, 15));
    t.B_Localiza->click();
    ASSERT_TRUE(ordensListadas().count(marco));
    // The user comes to the field, picks another date, and confirms it.
    QApplication::setActiveWindow(&t);
    t.cxDatePeriodo->setFocus();
    QFocusEvent entrada(QEvent::FocusIn);
    QCoreApplication::sendEvent(t.cxDatePeriodo, &entrada);
    t.cxDatePeriodo->selectAll();
    // The text is typed as day/month/year.
    QTest::keyClicks(t.cxDatePeriodo, QStringLiteral("15/07/2024"));
    EXPECT_EQ(t.cxDatePeriodo->date(), QDate(2024, 7, 15));
    EXPECT_TRUE(ordensListadas().count(marco)) << "not reloaded before the date is confirmed";
    QTest::keyClick(t.cxDatePeriodo, Qt::Key_Return);
    EXPECT_TRUE(ordensListadas().count(julho));
    EXPECT_FALSE(ordensListadas().count(marco));
    // Confirming the same date again does not reload.
    fx.order(linha, "2024-07-16");
    emit t.cxDatePeriodo->editingFinished();
    EXPECT_EQ(ordensListadas().size(), 1u);
}
