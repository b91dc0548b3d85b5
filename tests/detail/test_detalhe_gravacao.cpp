// Saving an order from the detail when another planner, another session or
// the database gets in the way: nothing of theirs is lost, nothing is
// reported saved that was not, and the screen can always be left.
#include "framework/dbcontrols.h"
#include "db/transaction.h"
#include "module/U_Erro.h"
#include "scheduling/programacao_sql.h"
#include "module/library.h"
#include "tests/detail/detalhe_fixture.h"
#include "tests/support/faults.h"

#include <QToolButton>

using namespace korva::test;
using korva::module::MsgType;
namespace btn = korva::module;

namespace {

// The text every refused concurrent save must produce. The first test compares each case's single
// collected message against it, and the two-planner test expects it as the only message.
const QString registroAlterado =
    QStringLiteral("Registro alterado ou excluído por outro usuário. Atualize a tela e tente novamente.");
// Question asked when leaving the detail with an unsaved edit. The lost-connection test answers it
// Yes, so leaving also tries to save into the dead session.
const QString dadosAlterados = QStringLiteral("Dados alterados. Deseja gravar o registro?");

// Fixture for the saving tests. Its helpers read the order and its items back through the admin
// session, so assertions compare the database's own rows rather than what the screen shows.
class Gravacao : public DetalheTeste {
protected:
    // The order as the database holds it.
    std::string linhaDaOrdem(double o)
    {
        // Snapshots only the columns the concurrent cases change or check. A whole row before and
        // after a refused save can then be compared as one string.
        return snapshot(admin.get(), "select situacao, descricao, quantidade, prioridade, data_programacao,"
                                     " data_encerramento from korva_pcp.tabela_pcp where id_tabela_pcp = " + n(o));
    }
    std::string itensDaOrdem(double o)
    {
        // Ordered by item key, so two snapshots of the same items compare equal whatever order the
        // database returns them in.
        return snapshot(admin.get(), "select id_item_tabela_pcp, situacao from korva_pcp.item_tabela_pcp"
                                     " where id_tabela_pcp = " + n(o) + " order by 1");
    }
};

} // namespace

TEST_F(Gravacao, ASaveOverAnotherPlannersChangeIsRefusedAndTheListShowsTheirData)
{
    // Each case is one way the order changes under the open detail. The expected description is
    // null when the list can no longer find the order by its key, which covers both the delete and
    // the moved key.
    const struct {
        const char* nome;
        const char* outro; // what the other planner did meanwhile ($1 the order)
        const char* descricao; // the list afterwards, or null when the order is gone
    } casos[] = {
        {"the other one saved first", "update korva_pcp.tabela_pcp set quantidade = 42, descricao = 'DO OUTRO' where id_tabela_pcp = $1", "DO OUTRO"},
        {"the other one cancelled it", "update korva_pcp.tabela_pcp set situacao = 'X', data_encerramento = localtimestamp(0) where id_tabela_pcp = $1", "ORIGINAL"},
        {"the other one deleted it", "delete from korva_pcp.tabela_pcp where id_tabela_pcp = $1", nullptr},
        {"the other one changed its key", "update korva_pcp.tabela_pcp set id_tabela_pcp = id_tabela_pcp + 100000 where id_tabela_pcp = $1", nullptr},
    };
    erroPeloDialogo();
    const double l = linha("D", "pesagem = 1");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh order per case, so one case's cancel, delete or moved key never reaches the
        // next.
        const double o = ordem(l, "descricao = 'ORIGINAL', quantidade = 10");
        altera(o, [&](Detalhe& d) {
            digitaESai(d, d.DBEdit4, QStringLiteral("minha descricao"));
            // The other planner's change runs after the typed edit. Its result is snapshotted
            // before the click, so the equality below proves the refused save wrote nothing over
            // it.
            exec(admin.get(), c.outro, {n(o)});
            const std::string deles = linhaDaOrdem(o);
            esperaErro();
            d.B_Grava->click();
            // Closing is required because a retry would meet the same changed row. The equality
            // after it checks that the rows still hold the other planner's values.
            EXPECT_FALSE(d.isVisible()) << "saving again could not succeed";
            EXPECT_EQ(linhaDaOrdem(o), deles);
        });
        // Exactly one message per case. takeFirst also empties the list for the next iteration.
        ASSERT_EQ(exibidos.size(), 1);
        EXPECT_EQ(exibidos.takeFirst(), registroAlterado);
        // When the order still exists, the list must show the database's description ("DO OUTRO",
        // or "ORIGINAL" when it was only cancelled), never the refused "minha descricao".
        if (c.descricao) {
            ASSERT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {o}));
            EXPECT_EQ(cabecalho("DESCRICAO").asString(), QString::fromUtf8(c.descricao));
        } else {
            EXPECT_FALSE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {o}));
        }
    }
}

TEST_F(Gravacao, TwoPlannersOnTheSameOrderTheSecondSaveIsRefusedAndTheFirstOnesWorkStays)
{
    erroPeloDialogo();
    const double l = linha("D", "pesagem = 1");
    // The second planner gets the same line and company, so the module's list, opened with these
    // parameters, can find the order for them.
    fx.assignLine(TestDatabase::secondPlanner(), l);
    fx.permitCompany(TestDatabase::secondPlanner(), empresa);
    const double o = ordem(l, "descricao = 'ORIGINAL', quantidade = 10");
    // The second planner works through the module's own list and update
    // statements on a session of their own.
    auto sessao = secondPlannerSession(empresa);
    // The second planner edits through the module's own list SQL and update object with cached
    // updates, so the conflict comes from the module's real statements.
    auto conexao = korva::db::Connection::adopt(sessao.get());
    korva::db::Dataset lista(conexao.get(), QStringLiteral("MainTable"));
    auto upd = korva::scheduling::programacao::updMainTable();
    lista.setSql(korva::scheduling::programacao::sqlMainTable());
    lista.setCachedUpdates(true);
    lista.setUpdateObject(&upd);
    // List parameters: type 'P', the shared line, and the base date that the expected
    // data_programacao below repeats.
    lista.param(QStringLiteral("TIPO")) = QStringLiteral("P");
    lista.param(QStringLiteral("ID_LINHA_PRODUCAO")) = l;
    lista.param(QStringLiteral("DATA_BASE")) = QDate(2024, 3, 15);
    lista.open();
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_TABELA_PCP"), {o}));

    altera(o, [&](Detalhe& d) {
        digitaESai(d, d.DBEdit4, QStringLiteral("do primeiro"));
        // The second planner saves while the first still holds an unsaved change, so the second
        // planner's save reaches the database first.
        lista.edit();
        lista.fieldByName(QStringLiteral("QUANTIDADE")).setValue(42.0);
        lista.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("DO SEGUNDO"));
        korva::db::saveRecord(lista);
        esperaErro();
        d.B_Grava->click();
        EXPECT_FALSE(d.isVisible());
    });
    // The refusal is the only message; the second planner's save raised nothing in the first
    // planner's session.
    EXPECT_EQ(exibidos, QStringList{registroAlterado});
    // Whole expected row: situation 'A', the second planner's description and quantity, priority
    // 1, the base date, and no closing date. "do primeiro" appears nowhere.
    EXPECT_EQ(linhaDaOrdem(o), snapshot(admin.get(), "select 'A', 'DO SEGUNDO', 42, 1, timestamp '2024-03-15', null"));
    ASSERT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {o}));
    EXPECT_EQ(cabecalho("DESCRICAO").asString(), "DO SEGUNDO");
}

TEST_F(Gravacao, AFailedCommitKeepsTheEditAndTheNextGravaWritesItOnce)
{
    erroPeloDialogo();
    const double o = ordem(linha("D", "pesagem = 1"), "descricao = 'ANTES'");
    // Makes the next commit touching tabela_pcp fail. fired() is asserted, so the test cannot pass
    // on a save that never reached the commit.
    FailingCommit falha("korva_pcp.tabela_pcp");
    altera(o, [&](Detalhe& d) {
        digitaESai(d, d.DBEdit4, QStringLiteral("depois"));
        esperaErro();
        d.B_Grava->click();
        EXPECT_TRUE(falha.fired());
        // After the failed commit the screen stays open, and the database still holds "ANTES".
        // Nothing is reported saved that was not.
        EXPECT_TRUE(d.isVisible()) << "a failed save keeps the screen";
        EXPECT_EQ(valor("select descricao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "ANTES");
        // With the fault spent, the same click must now write the edit and close. One message
        // overall means the retry raised nothing.
        d.B_Grava->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(exibidos.size(), 1);
    // Typed as "depois" and stored as "DEPOIS", so the retry wrote the kept edit and not an older
    // value.
    EXPECT_EQ(valor("select descricao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "DEPOIS");
}

TEST_F(Gravacao, ReactivatingAPausedOrderIsAllOrNothing)
{
    erroPeloDialogo();
    // A paused order with two paused items, so reactivating must change both tables together.
    const double o = ordem(linha("D", "pesagem = 1"), "situacao = 'P', descricao = 'PAUSADA'");
    item(o, "situacao = 'P'");
    item(o, "situacao = 'P'");
    const struct {
        const char* nome;
        // A factory rather than a fault object, so each case arms its fault inside the open detail
        // just before the click, and the fault is released when the lambda ends.
        std::function<std::unique_ptr<Fault>()> falha;
    } casos[] = {
        {"the items' update", [] { return std::make_unique<FailingStatement>("korva_pcp.item_tabela_pcp", "update", 1); }},
        {"the order's update", [] { return std::make_unique<FailingStatement>("korva_pcp.tabela_pcp", "update", 1); }},
        {"the commit", [] { return std::make_unique<FailingCommit>("korva_pcp.tabela_pcp"); }},
    };
    // Taken once. Each failing case must leave the rows exactly like this, or the next case would
    // start from a half-reactivated order.
    const std::string ordemAntes = linhaDaOrdem(o), itensAntes = itensDaOrdem(o);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        altera(o, [&](Detalhe& d) {
            // While the order is paused the button reads "Reativar"; it must switch to "Pausar"
            // only after a reactivation that succeeded.
            ASSERT_EQ(d.B_Pausar->text(), "&Reativar Produção");
            d.B_Pausar->show(); // the toolbar shows it with the closing commands
            auto falha = c.falha();
            esperaErro();
            d.B_Pausar->click();
            EXPECT_EQ(linhaDaOrdem(o), ordemAntes);
            EXPECT_EQ(itensDaOrdem(o), itensAntes);
            EXPECT_EQ(cabecalho("SITUACAO").asString(), "P") << "the screen shows what the database holds";
        });
        // One message per failure. Clearing keeps the count per case.
        EXPECT_EQ(exibidos.size(), 1);
        exibidos.clear();
    }
    // With no fault armed the same click reactivates. The aggregate below returns the single value
    // "A" only when both items and no other state remain.
    altera(o, [&](Detalhe& d) {
        d.B_Pausar->show();
        d.B_Pausar->click();
        EXPECT_EQ(d.B_Pausar->text(), "&Pausar");
    });
    EXPECT_EQ(valor("select situacao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "A");
    EXPECT_EQ(valor("select string_agg(distinct situacao, ',') from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1", o),
              "A");
}

TEST_F(Gravacao, ARowAnotherSessionHoldsFailsWithinTheLockTimeoutAndTheScreenStaysInEdit)
{
    erroPeloDialogo();
    // Shortens this session's lock wait, so a held row fails in half a second instead of the
    // module's own timeout tested below.
    exec(host.get(), "set lock_timeout = '500ms'");
    const double o = ordem(linha("D", "pesagem = 1"), "descricao = 'LIVRE'");
    altera(o, [&](Detalhe& d) {
        digitaESai(d, d.DBEdit4, QStringLiteral("presa"));
        // Held by another session while the detail saves. It is released when trava leaves scope
        // at the end of the lambda.
        RowLock trava("select 1 from korva_pcp.tabela_pcp where id_tabela_pcp = " + n(o));
        esperaErro();
        d.B_Grava->click();
        EXPECT_TRUE(d.isVisible());
        // The typed value stays on screen, uppercased, and the dataset stays in Edit, so the
        // planner can retry once the lock is gone.
        EXPECT_EQ(cabecalho("DESCRICAO").asString(), "PRESA");
        EXPECT_EQ(tela->MainTable.state(), korva::db::DatasetState::Edit);
    });
    ASSERT_EQ(exibidos.size(), 1);
    EXPECT_EQ(exibidos[0], "Registro em uso por outro usuário. Tente novamente em instantes.");
    EXPECT_EQ(valor("select descricao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "LIVRE");
}

TEST_F(Gravacao, TheModulesSessionSetsItsLockTimeout)
{
    // host is the module's session, so this reads the lock timeout the module's saves run under.
    EXPECT_EQ(*scalar(host.get(), "show lock_timeout"), "5s");
}

TEST_F(Gravacao, ALostConnectionIsSaidInPortugueseAndTheScreenCloses)
{
    erroPeloDialogo();
    const double o = ordem(linha("D", "pesagem = 1"), "descricao = 'INTACTA'");
    altera(o, [&](Detalhe& d) {
        digitaESai(d, d.DBEdit4, QStringLiteral("perdida"));
        // Ends the module's server session under the open detail, so both the save and the later
        // reread of the list fail.
        killBackend(host.get());
        // Leaving with an unsaved edit asks whether to save. Yes sends the save into the dead
        // connection.
        roteiro.expectMessage(dadosAlterados, btn::Yes);
        esperaErro();
        d.B_Sair->click();
        EXPECT_FALSE(d.isVisible());
        esperaErro(); // the list behind cannot be read again either
    });
    const QString perdida = QStringLiteral("A conexão com o banco de dados foi perdida. Nada foi gravado; feche a tela e "
                                           "entre novamente no sistema.");
    // The same text twice: once for the save and once for the list behind.
    EXPECT_EQ(exibidos, QStringList({perdida, perdida}));
    // The description is unchanged, so nothing of the lost edit reached the database.
    EXPECT_EQ(valor("select descricao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "INTACTA");
}

TEST_F(Gravacao, EachOrderOpensOnItsOwnLineAndLeavesWithoutAQuestion)
{
    const double a = linha("D", "pesagem = 1");
    const double b = linha("D", "pesagem = 1");
    // Two lines, and the second order sits on line b after another order of b with a different
    // priority. Opening it must show its own row, not that order or the one on line a.
    const double primeira = ordem(a, "prioridade = 40");
    ordem(b, "prioridade = 33");
    const double segunda = ordem(b, "prioridade = 16, situacao = 'W', operacao = 'R', turno2 = 1");
    const std::string antes = linhaDaOrdem(segunda);
    // Opening and leaving the first order beforehand checks that the detail does not carry over
    // the previous order's line.
    altera(primeira, [](Detalhe& d) { d.B_Sair->click(); });
    altera(segunda, [&](Detalhe& d) {
        EXPECT_EQ(cabecalho("PRIORIDADE").asInteger(), 16);
        EXPECT_EQ(cabecalho("ID_LINHA_PRODUCAO").asFloat(), b);
        // No question is scripted here, so leaving the untouched order must not ask anything.
        d.B_Sair->click();
        EXPECT_FALSE(d.isVisible());
    });
    // The row is unchanged and turno2 is still 1, so opening and leaving wrote nothing, not even
    // columns outside the snapshot.
    EXPECT_EQ(linhaDaOrdem(segunda), antes);
    EXPECT_EQ(valor("select turno2 from korva_pcp.tabela_pcp where id_tabela_pcp = $1", segunda), "1");
}
