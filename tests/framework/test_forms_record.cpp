// The record screen's protocol driven through a list screen, as the
// scheduling screen drives its detail: new, change, delete and browse a
// record, permissions, read-only mode, the pending-changes question, the
// save sequence and the exit handler of the active edit.
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "module/dialogs.h"
#include "tests/framework/demo_screens.h"
#include "tests/framework/test_forms_fixture.h"

#include <QAction>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

using namespace korva::framework;
using namespace korva::test;
using korva::db::DatasetState;
using korva::module::MsgType;
namespace btn = korva::module;

namespace {

// Exact text of the pending-changes question; every expectMessage below must match it, so a change
// to the screen's wording must be made here too.
const QString alterados = "Dados alterados. Deseja gravar o registro?";
// Exact text of the delete confirmation; both the list's B_Exclui button and its Exclui1 menu item
// are expected to ask it.
const QString excluir = "Deseja excluir registro?";
// Buttons the pending-changes question is expected to offer, named next to the answer the script
// gives, so a plain Yes/No question does not match.
constexpr btn::Buttons simNaoCancela = btn::Yes | btn::No | btn::Cancel;

// Drives TF_DemoMae only through TF_DemoListaMae's buttons and actions, while the fixture's script
// answers each modal and message in the order it was queued.
class RecordScreen : public FormsTest {
protected:
    // Created by abreLista rather than in the fixture, so a test can first seed rows with mae and
    // the list reads them when it opens.
    std::unique_ptr<TF_DemoListaMae> lista;

    // The connection is given before show, so the list's query runs against the seeded rows when
    // it is first displayed.
    void abreLista()
    {
        lista = std::make_unique<TF_DemoListaMae>();
        lista->setConnection(conn.get());
        lista->show();
    }

    // The record screen with its first field focused and the text typed over.
    static TF_DemoMae& digita(QDialog& form, const QString& texto)
    {
        // The cast holds because every expectModal in this fixture names "F_DemoMae".
        auto& f = static_cast<TF_DemoMae&>(form);
        ativa(f);
        // The record screen is expected to open with the description edit focused; typing below
        // goes there.
        EXPECT_TRUE(f.DBEditDescricao->hasFocus());
        // Selecting first makes the typed text replace the field: "Bovinos" becomes "Bovinos de
        // corte" and not "BovinosBovinos de corte".
        f.DBEditDescricao->selectAll();
        QTest::keyClicks(f.DBEditDescricao, texto);
        return f;
    }

    // Reads the list's dataset at its current row, so it shows what the record screen's edit has
    // written through, not only what the widget displays.
    QString descricao() { return lista->MainTable.fieldByName("DESCRICAO").asString(); }
};

} // namespace

// First Sair is answered Cancel: the screen stays open, the text stays in the widget and the
// dataset, and the row stays in Edit. Second Sair is answered No: the screen closes and the edit
// is cancelled.
TEST_F(RecordScreen, ClosingAfterTypingAsksAndCancelKeepsTheTypedValueNoDiscardsIt)
{
    mae("Bovinos");
    abreLista();
    // The lambda runs while B_Altera's click is still inside the record screen's modal loop, so
    // the list's dataset can be inspected mid-edit.
    script.expectModal("F_DemoMae", [&](QDialog& form) {
        TF_DemoMae& f = digita(form, "Bovinos de corte");
        f.B_Sair->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.DBEditDescricao->text(), "Bovinos de corte");
        EXPECT_EQ(descricao(), "Bovinos de corte");
        EXPECT_EQ(lista->MainTable.state(), DatasetState::Edit);
        f.B_Sair->click();
        EXPECT_FALSE(f.isVisible());
    });
    // Messages are consumed in queue order: the first Sair receives Cancel, the second receives
    // No.
    script.expectMessage(alterados, MsgType::Confirmation, simNaoCancela, btn::Cancel);
    script.expectMessage(alterados, MsgType::Confirmation, simNaoCancela, btn::No);
    lista->B_Altera->click();
    script.verify();
    // After No, the row is back in Browse with its old value, nothing is pending and the database
    // still holds only "Bovinos".
    EXPECT_EQ(lista->MainTable.state(), DatasetState::Browse);
    EXPECT_EQ(descricao(), "Bovinos");
    EXPECT_FALSE(lista->MainTable.updatesPending());
    EXPECT_EQ(committed(), "Bovinos");
}

TEST_F(RecordScreen, YesToTheQuestionSavesAndCommits)
{
    mae("Bovinos");
    abreLista();
    script.expectModal("F_DemoMae", [&](QDialog& form) {
        // Closing the window directly goes through the same question as B_Sair; answering Yes
        // saves before it closes.
        digita(form, "Bovinos de corte").close();
        EXPECT_FALSE(form.isVisible());
    });
    script.expectMessage(alterados, MsgType::Confirmation, simNaoCancela, btn::Yes);
    lista->B_Altera->click();
    script.verify();
    // committed() reads back what the database holds, so this proves the commit and not only a
    // post to the dataset.
    EXPECT_EQ(committed(), "Bovinos de corte");
    EXPECT_FALSE(lista->MainTable.updatesPending());
    EXPECT_EQ(descricao(), "Bovinos de corte");
}

TEST_F(RecordScreen, NothingChangedClosesWithoutAQuestion)
{
    mae("Bovinos");
    abreLista();
    // No message is queued, so any question on closing an unchanged record would break the script.
    script.expectModal("F_DemoMae", [](QDialog& form) { static_cast<TF_DemoMae&>(form).B_Sair->click(); });
    lista->B_Altera->click();
    EXPECT_EQ(lista->MainTable.state(), DatasetState::Browse);
}

// The list starts empty, so Altera is disabled; after Grava inserts and closes, the list enables
// Altera and Exclui because it now has a row.
TEST_F(RecordScreen, GravaSavesClosesAndTheListUpdatesItsButtons)
{
    abreLista();
    EXPECT_FALSE(lista->B_Altera->isEnabled());
    script.expectModal("F_DemoMae", [&](QDialog& form) {
        // The list's B_Novo has already put the dataset in Insert by the time the record screen
        // appears.
        EXPECT_EQ(lista->MainTable.state(), DatasetState::Insert);
        digita(form, "Aves").B_Grava->click();
        EXPECT_FALSE(form.isVisible());
    });
    lista->B_Novo->click();
    EXPECT_EQ(committed(), "Aves");
    EXPECT_TRUE(lista->B_Altera->isEnabled());
    EXPECT_TRUE(lista->B_Exclui->isEnabled());
}

TEST_F(RecordScreen, NovoSavesAndStartsTheNextRecordWithTheFirstFieldFocused)
{
    abreLista();
    script.expectModal("F_DemoMae", [&](QDialog& form) {
        TF_DemoMae& f = digita(form, "Aves");
        // Novo1 commits "Aves", starts a second insert in the same open screen, clears the field
        // and focuses it again.
        f.Novo1->trigger();
        EXPECT_EQ(committed(), "Aves");
        EXPECT_EQ(lista->MainTable.state(), DatasetState::Insert);
        EXPECT_TRUE(f.DBEditDescricao->hasFocus());
        EXPECT_EQ(f.DBEditDescricao->text(), "");
        QTest::keyClicks(f.DBEditDescricao, "Suinos");
        f.Grava1->trigger();
    });
    lista->B_Novo->click();
    // Both inserts are committed, in the order they were saved.
    EXPECT_EQ(committed(), "Aves,Suinos");
}

TEST_F(RecordScreen, AFailedSaveCommitsNothingAndLeavesTheRecordInEditMode)
{
    // The id of the seeded row is kept so the commit hook can insert it a second time.
    const double existente = mae("Bovinos");
    abreLista();
    // Collects the error texts raised while it is alive; the failed save is expected to add
    // exactly one.
    ErrosColetados erros;
    // Runs inside the save's commit; this test expects the insert of an id that already exists to
    // fail there, which makes the whole save fail.
    lista->F_DemoMae->OnCommit = [&](bool deleting) {
        EXPECT_FALSE(deleting);
        conn->exec("insert into korva_pcp.tabela_pcp_mae (id_tabela_pcp_mae) values ($1)", {existente});
    };
    script.expectModal("F_DemoMae", [&](QDialog& form) {
        TF_DemoMae& f = digita(form, "Aves");
        f.B_Grava->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(erros.textos.size(), 1);
        EXPECT_EQ(lista->MainTable.state(), DatasetState::Edit);
        EXPECT_EQ(f.DBEditDescricao->text(), "Aves");
        // The failed save leaves no open transaction, and the database still holds only the
        // original row.
        EXPECT_FALSE(conn->inTransaction());
        EXPECT_EQ(committed(), "Bovinos");
        f.B_Sair->click();
    });
    // Closing with the unsaved "Aves" still asks; No discards the insert, so the list keeps its
    // single row.
    script.expectMessage(alterados, btn::No);
    lista->B_Novo->click();
    EXPECT_EQ(committed(), "Bovinos");
    EXPECT_EQ(lista->MainTable.recordCount(), 1);
    EXPECT_FALSE(lista->MainTable.updatesPending());
    // The hook captures locals by reference, and the record screen lives as long as the list, so
    // it is cleared before those locals go out of scope.
    lista->F_DemoMae->OnCommit = nullptr;
}

// No leaves the row and never reaches the commit hook; Yes, given through the list's menu action,
// deletes, commits with deleting set, and the emptied list disables Altera and Exclui.
TEST_F(RecordScreen, ExcluiAsksNoKeepsTheRecordYesDeletesAndCommits)
{
    mae("Bovinos");
    abreLista();
    bool hook = false;
    // The flag keeps false unless a commit happens, and becomes true only for a deleting commit.
    lista->F_DemoMae->OnCommit = [&](bool deleting) { hook = deleting; };
    script.expectMessage(excluir, MsgType::Confirmation, btn::Yes | btn::No, btn::No);
    lista->B_Exclui->click();
    script.verify();
    EXPECT_EQ(committed(), "Bovinos");
    EXPECT_EQ(lista->MainTable.recordCount(), 1);
    EXPECT_FALSE(hook);

    script.expectMessage(excluir, MsgType::Confirmation, btn::Yes | btn::No, btn::Yes);
    lista->Exclui1->trigger();
    script.verify();
    EXPECT_TRUE(hook);
    EXPECT_EQ(committed(), "");
    EXPECT_TRUE(lista->MainTable.isEmpty());
    EXPECT_FALSE(lista->B_Altera->isEnabled());
    EXPECT_FALSE(lista->B_Exclui->isEnabled());
}

TEST_F(RecordScreen, ExcluiWithoutAskingTakesTheAnswerGivenAndAFailureCancels)
{
    const double id = mae("Bovinos");
    abreLista();
    // With the question turned off the passed answer decides: No deletes nothing.
    lista->F_DemoMae->ExcluiRegistro(lista->MainTable, false, btn::No);
    EXPECT_EQ(committed(), "Bovinos");
    int cancelados = 0;
    lista->F_DemoMae->OnCancel = [&] { ++cancelados; };
    // The division by zero makes the commit raise an error, so the Yes below is expected to throw
    // out of ExcluiRegistro.
    lista->F_DemoMae->OnCommit = [&](bool) { conn->exec("select 1/0"); };
    EXPECT_ANY_THROW(lista->F_DemoMae->ExcluiRegistro(lista->MainTable, false, btn::Yes));
    // The failure runs the cancel handler exactly once and leaves the row on the same id with no
    // pending updates.
    EXPECT_EQ(cancelados, 1);
    EXPECT_EQ(committed(), "Bovinos");
    EXPECT_EQ(lista->MainTable.recordCount(), 1);
    EXPECT_EQ(lista->MainTable.fieldByName("ID_TABELA_PCP_MAE").asFloat(), id);
    EXPECT_FALSE(lista->MainTable.updatesPending());
}

// Without update permission two Altera opens show a read-only screen; the next Novo must put back
// every button, menu item and the grid.
TEST_F(RecordScreen, WithoutUpdatePermissionAlteraShowsEverythingDisabledAndNovoRestoresIt)
{
    permissoes(0, 1, 0);
    mae("Bovinos");
    abreLista();
    const auto somenteLeitura = [&](QDialog& form) {
        auto& f = static_cast<TF_DemoMae&>(form);
        for (QToolButton* b : {f.B_Novo, f.B_Grava})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (QAction* a : {f.Novo1, f.Grava1, f.Adiciona1, f.Modifica1, f.Exclui1})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(f.B_Sair->isEnabled());
        EXPECT_TRUE(f.Sair1->isEnabled());
        EXPECT_TRUE(f.GridOrdens->isReadOnly());
        // The show handler is detached while read-only, which is why the count below includes one
        // handler.
        EXPECT_FALSE(f.OnShow);
        EXPECT_EQ(f.SavedObjectsCount(), 1 + 2 + 5 + 1); // show handler, buttons, menu items, grid
        // Without update permission nothing is asked on closing.
        digita(f, "Bovinos de corte");
        f.Sair1->trigger();
        EXPECT_FALSE(f.isVisible());
    };
    script.expectModal("F_DemoMae", somenteLeitura);
    // The same check runs twice, so a second read-only open must not toggle the saved state back
    // or save it twice.
    script.expectModal("F_DemoMae", somenteLeitura);
    script.expectModal("F_DemoMae", [&](QDialog& form) {
        auto& f = static_cast<TF_DemoMae&>(form);
        for (QToolButton* b : {f.B_Novo, f.B_Grava, f.B_Sair})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        for (QAction* a : {f.Novo1, f.Grava1, f.Sair1, f.Adiciona1, f.Modifica1, f.Exclui1})
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_FALSE(f.GridOrdens->isReadOnly());
        EXPECT_TRUE(f.OnShow);
        // Zero saved objects after the Novo open shows the read-only state was fully restored and
        // nothing is held over.
        EXPECT_EQ(f.SavedObjectsCount(), 0);
        f.B_Sair->click();
    });
    lista->B_Altera->click();
    lista->B_Altera->click();
    // Typing on the read-only screens never reached the dataset, and Novo closed by Sair adds no
    // row.
    EXPECT_EQ(descricao(), "Bovinos");
    lista->B_Novo->click();
    EXPECT_EQ(committed(), "Bovinos");
    EXPECT_EQ(lista->MainTable.recordCount(), 1);
}

// B_Novo, disabled before Consulta, must still be disabled afterwards, so the restore puts back
// earlier states instead of enabling everything.
TEST_F(RecordScreen, ConsultaDisablesSavingWhileShownAndRestoresTheButtons)
{
    mae("Bovinos");
    abreLista();
    lista->F_DemoMae->B_Novo->setEnabled(false);
    script.expectModal("F_DemoMae", [&](QDialog& form) {
        auto& f = static_cast<TF_DemoMae&>(form);
        EXPECT_FALSE(f.B_Grava->isEnabled());
        EXPECT_FALSE(f.Grava1->isEnabled());
        EXPECT_FALSE(f.Novo1->isEnabled());
        EXPECT_TRUE(f.B_Sair->isEnabled());
        f.B_Sair->click();
    });
    // Opens the record screen directly on the list's dataset, not through a list button.
    lista->F_DemoMae->ConsultaRegistro(lista->MainTable);
    EXPECT_TRUE(lista->F_DemoMae->B_Grava->isEnabled());
    EXPECT_TRUE(lista->F_DemoMae->Grava1->isEnabled());
    EXPECT_FALSE(lista->F_DemoMae->B_Novo->isEnabled());
    EXPECT_FALSE(lista->F_DemoMae->Novo1->isEnabled());
}

// ExecutaOnExit runs the focused edit's exit handler once, after the typed text is in the dataset,
// and leaves focus and the handler in place.
TEST_F(RecordScreen, ExecutaOnExitWritesTheTextAndRunsTheExitHandlerOnce)
{
    mae("Bovinos");
    abreLista();
    int saidas = 0;
    script.expectModal("F_DemoMae", [&](QDialog& form) {
        auto& f = static_cast<TF_DemoMae&>(form);
        f.DBEditDescricao->onExit = [&](QWidget* sender) {
            ++saidas;
            EXPECT_EQ(sender, f.DBEditDescricao);
            // Seeing the new value here proves the text is written to the dataset before the
            // handler runs.
            EXPECT_EQ(descricao(), "Bovinos de corte");
        };
        digita(f, "Bovinos de corte");
        f.ExecutaOnExit();
        EXPECT_EQ(saidas, 1);
        EXPECT_TRUE(f.DBEditDescricao->hasFocus());
        EXPECT_TRUE(bool(f.DBEditDescricao->onExit));
        // Leaving the edit afterwards is an ordinary exit again.
        f.DBEditFamilia->setFocus();
        EXPECT_EQ(saidas, 2);
        // Cleared before closing, so leaving the edit while the screen closes does not raise the
        // count beyond 2.
        f.DBEditDescricao->onExit = nullptr;
        f.B_Sair->click();
    });
    script.expectMessage(alterados, btn::No);
    lista->B_Altera->click();
    EXPECT_EQ(saidas, 2);
}

// In the grid, Insert and Return go to the grid's menu: Adiciona runs once and Modifica1 fires
// once, while the form's Novo does not run.
TEST_F(RecordScreen, TheGridMenuTakesItsKeysInItsGridAndTheFormMenuElsewhere)
{
    mae("Bovinos");
    abreLista();
    int modificados = 0;
    // Connected before the modal opens, so the Return key's trigger is counted.
    QObject::connect(lista->F_DemoMae->Modifica1, &QAction::triggered, [&] { ++modificados; });
    script.expectModal("F_DemoMae", [&](QDialog& form) {
        auto& f = static_cast<TF_DemoMae&>(form);
        ativa(f);
        f.GridOrdens->setFocus();
        QTest::keyClick(f.GridOrdens, Qt::Key_Insert);
        QTest::keyClick(f.GridOrdens, Qt::Key_Return);
        EXPECT_EQ(f.adicionados, 1);
        EXPECT_EQ(modificados, 1);
        EXPECT_EQ(lista->MainTable.state(), DatasetState::Edit); // B_Novo did not run
        f.Adiciona1->setEnabled(false);
        // Escape in the grid is expected to close the screen; the edit made no change, so no
        // question is queued.
        QTest::keyClick(f.GridOrdens, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
    lista->B_Altera->click();
    // Nothing typed in the grid reaches the database.
    EXPECT_EQ(committed(), "Bovinos");
}

TEST_F(RecordScreen, TheRecordScreenLooksLikeItsBase)
{
    abreLista();
    TF_DemoMae& f = *lista->F_DemoMae;
    EXPECT_EQ(f.windowTitle(), "Ordem Mãe");
    EXPECT_EQ(f.B_Novo->toolTip(), "Gravar e inserir um registro");
    EXPECT_EQ(f.B_Grava->toolTip(), "Gravar e fechar a tela");
    EXPECT_EQ(f.B_Grava->text(), "&Grava");
    EXPECT_EQ(f.Grava1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(f.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(f.Modifica1->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(f.Exclui1->text(), "&Exclui");
    // The Tag value is what the toolbar uses to order its buttons, as the list screen test of the
    // inconsistency form also checks.
    EXPECT_EQ(f.B_Sair->property("Tag").toInt(), 2);
}

// Record screens, single forms and the module's message boxes all use a customised frame with a
// close button and neither minimise nor maximise.
TEST(DialogFrames, DialogsAndMessageBoxesOfferNoMinimiseOrMaximise)
{
    TF_DetailGrid5 registro;
    TF_Single_Form5 simples;
    const auto caixa = korva::module::QtDialogs::build(QStringLiteral("Deseja excluir registro?"),
                                                        korva::module::MsgType::Confirmation,
                                                        korva::module::Yes | korva::module::No);
    // Collected into one table so every frame runs through the same checks, each labelled by
    // SCOPED_TRACE with its window's name.
    const std::pair<const char*, Qt::WindowFlags> janelas[] = {
        {"record screen", registro.windowFlags()},
        {"single form", simples.windowFlags()},
        {"message box", caixa->windowFlags()},
    };
    for (const auto& [nome, flags] : janelas) {
        SCOPED_TRACE(nome);
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "the frame is the module's, not the window manager's default";
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    }
}
