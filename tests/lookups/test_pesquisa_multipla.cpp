// The multiple selection driven with the mouse and keys: what cancel, OK
// and "Selecionar Tudo" give back, one match returning its row, nulls as
// empty texts, and a list of 50,000 orders that shows its first batch while
// the rest is still arriving.
#include "tests/lookups/pesquisa_fixture.h"

#include <QCoreApplication>
#include <QToolButton>

using namespace korva::test;

namespace {

using Multipla = TF_PesquisaMultiplaSelecao5;

class PesquisaMultipla : public SessaoPesquisa {
protected:
    // Opens a fresh dialog for each call, with searched column 2, operator 3 and result field 1
    // (the code) unless one is passed. The result is nullopt when the dialog is cancelled and an
    // empty list when OK is pressed with nothing selected.
    std::optional<QStringList> abre(const std::function<void(Multipla&)>& gesto, int resultField = 1)
    {
        DialogScript dialogs;
        dialogs.expectModal("F_PesquisaMultiplaSelecao5", [&](QDialog& form) { gesto(static_cast<Multipla&>(form)); });
        Multipla dialogo;
        return dialogo.Open(produtos(), resultField, 2, 3, pgWordSearchMultiplaSelecao, "", params);
    }
};

} // namespace

TEST_F(PesquisaMultipla, CancelGivesNoListAndOkWithNothingSelectedAnEmptyOne)
{
    criaProdutos({"Picanha", "Maminha", "Alcatra"});
    EXPECT_FALSE(abre([](Multipla& d) { d.B_Cancela->click(); }).has_value());
    const auto vazia = abre([](Multipla& d) {
        EXPECT_EQ(d.windowTitle(), "Pesquisa ");
        EXPECT_TRUE(d.DBGrid1->selectedRows().empty());
        d.B_OK->click();
    });
    ASSERT_TRUE(vazia.has_value());
    EXPECT_TRUE(vazia->isEmpty());
}

TEST_F(PesquisaMultipla, SelectingAllReturnsEveryRowInTheListsOrderWithNullsAsEmptyTexts)
{
    criaProdutos({"Picanha", "", "Alcatra"});
    const auto todos = abre(
        [](Multipla& d) {
            EXPECT_EQ(d.B_SelecionarTudo->text(), "Selecionar &Tudo");
            d.B_SelecionarTudo->click();
            EXPECT_EQ(d.DBGrid1->selectedRows(), std::vector<int>({0, 1, 2}));
            d.B_OK->click();
        },
        2);
    ASSERT_TRUE(todos.has_value());
    EXPECT_EQ(*todos, QStringList({"Picanha", "", "Alcatra"}));
}

TEST_F(PesquisaMultipla, ClicksChooseRowsAndASingleOneIsTheCurrentRow)
{
    const auto codigos = criaProdutos({"Picanha", "Maminha", "Alcatra", "Cupim"});
    const auto dois = abre([](Multipla& d) {
        clicaLinha(d, 3);
        clicaLinha(d, 1, Qt::ControlModifier);
        d.OK1->trigger();
    });
    ASSERT_TRUE(dois.has_value());
    EXPECT_EQ(*dois, QStringList({QString::fromStdString(codigos[1]), QString::fromStdString(codigos[3])}));
    const auto faixa = abre([](Multipla& d) {
        clicaLinha(d, 1);
        clicaLinha(d, 3, Qt::ShiftModifier);
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    ASSERT_TRUE(faixa.has_value());
    EXPECT_EQ(faixa->size(), 3);
    const auto um = abre([](Multipla& d) {
        clicaLinha(d, 2);
        d.B_OK->click();
    });
    EXPECT_EQ(um, QStringList{QString::fromStdString(codigos[2])});
}

TEST_F(PesquisaMultipla, ASearchWithOneMatchReturnsItAndANewSearchClearsTheSelection)
{
    const auto codigos = criaProdutos({"Picanha", "Maminha", "Alcatra"});
    const auto achado = abre([](Multipla& d) {
        d.B_SelecionarTudo->click();
        procura(d, "  a");
        EXPECT_TRUE(d.DBGrid1->selectedRows().empty());
        EXPECT_EQ(d.DataSource1->rowCount(), 3);
        procura(d, "mam");
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(achado, QStringList{QString::fromStdString(codigos[1])});
}

TEST_F(PesquisaMultipla, ALargeListShowsItsFirstBatchBeforeTheRestArrives)
{
    const double linha = fixture.line(fixture.company());
    // Generates 50,000 orders on one line, each a minute apart and described as "Ordem g", in a
    // single statement.
    exec(admin.get(),
         "insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, situacao, id_linha_producao,"
         " data_programacao, descricao, quantidade)"
         " select nextval('korva_pcp.sq_tabela_pcp'), l.codigo_empresa, 'A', l.id_linha_producao,"
         " timestamp '2024-01-01' + g * interval '1 minute', 'Ordem ' || g, g"
         " from korva_pcp.linha_producao l, generate_series(1, 50000) g where l.id_linha_producao = $1",
         {num(linha)});
    params[QStringLiteral("LINHA")] = linha;
    const QString ordens = "select id_tabela_pcp \"OP\", data_programacao \"Data Programação\", descricao \"Descrição\""
                           " from korva_pcp.tabela_pcp where id_linha_producao = :LINHA";
    DialogScript dialogs;
    std::vector<int> linhasAoChegar;
    dialogs.expectModal("F_PesquisaMultiplaSelecao5", [&](QDialog& form) {
        auto& d = static_cast<Multipla&>(form);
        // Only the first batch of tamanhoLote rows is in the grid when the modal opens, and
        // loading is still going on.
        const int lote = korva::lookups::PesquisaQuery::tamanhoLote;
        EXPECT_EQ(d.DataSource1->rowCount(), lote);
        EXPECT_TRUE(d.QueryConsulta.loading());
        // The user picks a row while the list is still filling.
        clicaLinha(d, 2);
        // Each pass of the event loop lets more batches arrive. The counts recorded here must rise
        // and must start below 50,000, which shows that the rows came in over several passes. The
        // row picked early is still the only one selected at the end.
        while (d.QueryConsulta.loading()) {
            QCoreApplication::processEvents();
            linhasAoChegar.push_back(d.DataSource1->rowCount());
        }
        EXPECT_EQ(d.DataSource1->rowCount(), 50000);
        EXPECT_EQ(d.DBGrid1->selectedRows(), std::vector<int>({2}));
        // A search starts over with a list of its own, first batch first.
        procura(d, "ordem 1");
        EXPECT_EQ(d.DataSource1->rowCount(), lote);
        d.B_SelecionarTudo->click();
        EXPECT_FALSE(d.QueryConsulta.loading());
        EXPECT_EQ(d.DBGrid1->selectedRows().size(), 11111u); // 1, 10-19, 100-199, ..., 10000-19999
        d.B_OK->click();
    });
    TF_PesquisaMultiplaSelecao5 dialogo;
    // Result field 3 returns descriptions, so the first entry is "Ordem 1". The host connection
    // must be idle afterwards.
    const auto escolhidas = dialogo.Open(ordens, 3, 3, 1, pgWordSearchMultiplaSelecao, "", params);
    ASSERT_GT(linhasAoChegar.size(), 2u);
    EXPECT_LT(linhasAoChegar.front(), 50000);
    EXPECT_TRUE(std::is_sorted(linhasAoChegar.begin(), linhasAoChegar.end()));
    ASSERT_TRUE(escolhidas.has_value());
    EXPECT_EQ(escolhidas->size(), 11111);
    EXPECT_EQ(escolhidas->front(), "Ordem 1");
    EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_IDLE);
}
