// The scheduling screen's own writes: a planner move writes the day and
// nothing else and never over another planner's change, deleting a mother
// order is one unit, and mother rows never reach an order's row.
#include "framework/dbgrid.h"
#include "framework/gridmodel.h"
#include "module/U_Erro.h"
#include "module/library.h"
#include "scheduling/planner/weekplanner.h"
#include "tests/detail/detalhe_fixture.h"
#include "tests/support/faults.h"

#include <QToolButton>

using namespace korva::test;
namespace btn = korva::module;

namespace {

// Tests of the scheduling screen's own writes; every error it shows goes through the dialog, so
// each test can count the messages in exibidos.
class ProgramacaoGravacao : public DetalheTeste {
protected:
    void SetUp() override
    {
        DetalheTeste::SetUp();
        erroPeloDialogo();
    }
    // The whole row together with its xmin: a row rewritten with identical values still gets a new
    // xmin, so an equal string before and after proves nothing was written.
    std::string ordemComVersao(double o)
    {
        return snapshot(admin.get(), "select xmin, * from korva_pcp.tabela_pcp where id_tabela_pcp = " + n(o));
    }
    // Inserts a mother order under the key the caller gives instead of a sequence value, which
    // lets a test give it the same number as an ordinary order; the default date is the day the
    // list is opened on.
    double mae(double linha, double chave, const std::string& data = "2024-03-15")
    {
        exec(admin.get(), "insert into korva_pcp.tabela_pcp_mae (id_tabela_pcp_mae, codigo_empresa, descricao,"
                          " id_linha_producao, data_programacao) values ($1, $2, 'MÃE', $3, $4)",
             {n(chave), n(empresa), n(linha), data});
        return chave;
    }
};

} // namespace

TEST_F(ProgramacaoGravacao, AMoveWritesOnlyTheDayAndKeepsWhatTheListDoesNotShow)
{
    const double l = linha("D", "pesagem = 1");
    // Turns 1 and 3 are set on this order so the check after the move can see that the move left
    // the turns as they were.
    const double o = ordem(l, "turno1 = 1, turno3 = 1, quantidade = 12");
    abre(QDate(2024, 3, 15), l);
    ASSERT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {o}));
    // Records only the statements on tabela_pcp issued from here on, so the count below covers
    // just the move: exactly one update, setting the date.
    StatementLog log("korva_pcp.tabela_pcp");
    // Emits the planner's signal as a drag of the item to the 18th would.
    emit tela->DBPlanner2->itemMoved(o, QDate(2024, 3, 18));
    EXPECT_EQ(valor("select to_char(data_programacao, 'DD/MM/YYYY') from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o),
              "18/03/2024");
    EXPECT_EQ(valor("select concat(turno1, turno2, turno3, turno4) from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o),
              "1010");
    const auto escritos = log.statements();
    ASSERT_EQ(escritos.size(), 1u);
    EXPECT_NE(escritos[0].find("set DATA_PROGRAMACAO = $1 where"), std::string::npos) << escritos[0];
}

TEST_F(ProgramacaoGravacao, AMoveOverAnotherPlannersCancelIsRefusedAndTheListShowsIt)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l, "descricao = 'A MOVER', quantidade = 5");
    abre(QDate(2024, 3, 15), l);
    ASSERT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {o}));
    // Another session cancels the order after the list was read, so the screen's copy of the row
    // is out of date.
    exec(admin.get(), "update korva_pcp.tabela_pcp set situacao = 'X', data_encerramento = localtimestamp(0),"
                      " quantidade = 9, descricao = 'CANCELADA' where id_tabela_pcp = $1",
         {n(o)});
    const std::string deles = ordemComVersao(o);
    esperaErro();
    emit tela->DBPlanner2->itemMoved(o, QDate(2024, 3, 20));
    ASSERT_EQ(exibidos.size(), 1);
    EXPECT_EQ(exibidos[0], "Registro alterado ou excluído por outro usuário. Atualize a tela e tente novamente.");
    // The cancelled row, xmin included, is exactly as the other session left it: the refused move
    // wrote nothing.
    EXPECT_EQ(ordemComVersao(o), deles);
    ASSERT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {o}));
    // The list was read again after the refusal, so it shows the cancellation and has no pending
    // updates.
    EXPECT_EQ(cabecalho("SITUACAO").asString(), "X");
    EXPECT_EQ(cabecalho("DESCRICAO").asString(), "CANCELADA");
    EXPECT_FALSE(tela->MainTable.updatesPending());
}

TEST_F(ProgramacaoGravacao, DeletingAMotherOrderIsAllOrNothing)
{
    const double l = linha("I");
    const double m = mae(l, 7001);
    const double a = ordem(l, "origem = 'I', id_tabela_pcp_mae = 7001");
    const double b = ordem(l, "origem = 'I', id_tabela_pcp_mae = 7001");
    const auto estado = [&] {
        return snapshot(admin.get(), "select id_tabela_pcp, id_tabela_pcp_mae from korva_pcp.tabela_pcp"
                                     " where id_tabela_pcp in (" + n(a) + ", " + n(b) + ") order by 1")
               + snapshot(admin.get(), "select id_tabela_pcp_mae from korva_pcp.tabela_pcp_mae where id_tabela_pcp_mae = " + n(m));
    };
    const std::string antes = estado();
    // Each case makes a different step of the deletion fail: the update releasing the members, the
    // delete of the mother row, or the commit. After any of them, the members' links and the
    // mother row must be as before.
    const struct {
        const char* nome;
        std::function<std::unique_ptr<Fault>()> falha;
    } casos[] = {
        {"releasing the members", [] { return std::make_unique<FailingStatement>("korva_pcp.tabela_pcp", "update", 1); }},
        {"deleting the mother", [] { return std::make_unique<FailingStatement>("korva_pcp.tabela_pcp_mae", "delete", 1); }},
        {"the commit", [] { return std::make_unique<FailingCommit>("korva_pcp.tabela_pcp_mae"); }},
    };
    abre(QDate(2024, 3, 15), l);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A mother order's row is found by its own key in ID_TABELA_PCP with TABELA_MAE = 1.
        ASSERT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), {m, 1.0}));
        // The fault lives only for this iteration, so the final delete after the loop runs without
        // it.
        auto falha = c.falha();
        roteiro.expectMessage(QStringLiteral("Deseja excluir a OP Mãe 7001?"), btn::Yes);
        esperaErro();
        tela->B_Exclui->click();
        EXPECT_EQ(estado(), antes);
        EXPECT_EQ(exibidos.size(), 1);
        exibidos.clear();
    }
    ASSERT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), {m, 1.0}));
    roteiro.expectMessage(QStringLiteral("Deseja excluir a OP Mãe 7001?"), btn::Yes);
    tela->B_Exclui->click();
    // The members are now unlinked, shown as ∅, and the mother row is gone, leaving the second
    // snapshot empty.
    EXPECT_EQ(estado(), n(a) + "|∅\n" + n(b) + "|∅\n");
}

TEST_F(ProgramacaoGravacao, AMotherRowSharingAnOrdersNumberNeverWritesThatOrder)
{
    // An order of another line, closed, whose number the mother order got
    // from its own sequence.
    const double outra = linha("M", "pesagem = 1");
    // A closed order of another line whose key is then given to the mother order.
    const double vitima = ordem(outra, "situacao = 'C', descricao = 'ABATE FECHADO', prioridade = 4");
    const double l = linha("I");
    mae(l, vitima);
    const double membro = ordem(l, "origem = 'I', id_tabela_pcp_mae = " + n(vitima));
    const double solta = ordem(l, "origem = 'I'");
    const std::string vitimaAntes = ordemComVersao(vitima);
    const std::string maeAntes =
        snapshot(admin.get(), "select xmin, * from korva_pcp.tabela_pcp_mae where id_tabela_pcp_mae = " + n(vitima));

    abre(QDate(2024, 3, 15), l);
    auto& m = tela->MainTable;
    // The list must be in Browse: its boxes write through their handlers, not through an edit of
    // the dataset.
    ASSERT_EQ(m.state(), korva::db::DatasetState::Browse) << "the industrialised list's boxes write through their handlers";
    // Clicking through the list, selecting and moving it.
    for (double chave : {membro, solta})
        ASSERT_TRUE(m.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), {chave, 0.0}));
    ASSERT_TRUE(m.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), {vitima, 1.0}));
    auto* modelo = tela->cxGrid2DBBandedTableView1->datasetModel();
    // The model refuses the check on a mother row, returning false.
    EXPECT_FALSE(modelo->setData(modelo->index(m.currentRow(), modelo->columnOf(QStringLiteral("SELECIONADO"))),
                                 Qt::Checked, Qt::CheckStateRole))
        << "a mother row is never selected";
    ASSERT_TRUE(m.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), {solta, 0.0}));
    tela->b_SelecionarTodos->click();
    tela->b_InverterSelecao->click();
    tela->b_DesmarcarTodos->click();
    ASSERT_TRUE(m.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), {vitima, 1.0}));
    // The planner's item id for the mother row is the victim's number; the move must not reach the
    // victim order.
    emit tela->DBPlanner2->itemMoved(vitima, QDate(2024, 3, 20));
    tela->B_Localiza->click();

    // Neither the victim nor the mother row got a new version, and no message was shown.
    EXPECT_EQ(ordemComVersao(vitima), vitimaAntes);
    EXPECT_EQ(snapshot(admin.get(), "select xmin, * from korva_pcp.tabela_pcp_mae where id_tabela_pcp_mae = " + n(vitima)),
              maeAntes);
    EXPECT_TRUE(exibidos.isEmpty()) << exibidos.join(" / ").toStdString();
}

TEST_F(ProgramacaoGravacao, DeletingAnOrderAnotherPlannerChangedIsRefusedAndTheListShowsIt)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l, "descricao = 'A EXCLUIR'");
    abre(QDate(2024, 3, 15), l);
    ASSERT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {o}));
    // Another session changes the order after the list was read, so the delete works on an
    // outdated copy.
    exec(admin.get(), "update korva_pcp.tabela_pcp set descricao = 'MUDOU' where id_tabela_pcp = $1", {n(o)});
    const std::string deles = ordemComVersao(o);
    roteiro.expectMessage(QStringLiteral("Deseja excluir registro?"), btn::Yes);
    esperaErro();
    tela->B_Exclui->click();
    EXPECT_EQ(ordemComVersao(o), deles);
    ASSERT_EQ(exibidos.size(), 1);
    EXPECT_EQ(exibidos[0], "Registro alterado ou excluído por outro usuário. Atualize a tela e tente novamente.");
    ASSERT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {o}));
    // After the refusal the list was read again and shows the other session's description.
    EXPECT_EQ(cabecalho("DESCRICAO").asString(), "MUDOU");
}

TEST_F(ProgramacaoGravacao, TheCopyListOfSelectedOrdersIsReplacedAsAWhole)
{
    const double l = linha("I");
    const double a = ordem(l, "origem = 'I'");
    const double b = ordem(l, "origem = 'I'");
    // The list is the session's own: read and seeded on the module's session.
    exec(host.get(), "insert into korva.clausula_in (chave, numero) values (11, 999)");
    const auto lista = [&] {
        return snapshot(host.get(), "select numero from korva.clausula_in where chave = 11 order by 1");
    };
    abre(QDate(2024, 3, 15), l);
    tela->b_SelecionarTodos->click();
    {
        // The second insert fails, after the copy has already begun writing the new list.
        FailingStatement falha("korva.clausula_in", "insert", 2);
        esperaErro();
        tela->b_copiar->click();
    }
    // Only the seeded 999 is left, so the failed copy was undone as a whole.
    EXPECT_EQ(lista(), "999\n") << "the list before the copy is still whole";
    EXPECT_EQ(exibidos.size(), 1);
    tela->b_copiar->click();
    // A successful copy replaces 999 with the two selected orders, in key order.
    EXPECT_EQ(lista(), n(std::min(a, b)) + "\n" + n(std::max(a, b)) + "\n");
}
