// The dialog base of the OK/Cancela dialogs on a small copy dialog over a
// mother order: its buttons, what they commit, and Enter.
#include "framework/C_Filter5.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "tests/framework/test_forms_fixture.h"

#include <QFormLayout>
#include <QTest>
#include <QToolButton>

using namespace korva::framework;
using namespace korva::test;

namespace {

// Exercises the TFilter5 dialog base through TF_DemoCopia, a minimal descendant. Its client area
// holds a data-bound edit, a plain line edit and a grid, all over one cached-update dataset of
// mother orders, and the fixture seeds two orders before each test. Modal tests arm
// script.expectModal with the dialog's object name before calling execModal, so the callback can
// act while the dialog is modal; the return code is checked afterwards. TF_DemoCopiaValida
// overrides the OK handler to show that a descendant can keep the dialog open.
class TF_DemoCopia : public TFilter5 {
public:
    explicit TF_DemoCopia(korva::db::Connection& conexao)
        : Q_Mae(&conexao, QStringLiteral("Q_Mae"))
    {
        // "F_DemoCopia" is the key every modal test passes to script.expectModal, and
        // TF_DemoCopiaValida inherits it, so renaming it breaks those tests.
        setObjectName(QStringLiteral("F_DemoCopia"));
        setWindowTitle(QStringLiteral("Cópia"));
        // Ordering by id makes the first row the first mother seeded in SetUp, "Bovinos", which
        // the OK test appends to.
        Q_Mae.setSql(QStringLiteral("select id_tabela_pcp_mae, descricao, id_familia from korva_pcp.tabela_pcp_mae"
                                    " order by id_tabela_pcp_mae"));
        Q_Mae.setCachedUpdates(true);
        DS_Mae = new DataSource(&Q_Mae, this);
        // The bound control whose pending text OK has to commit into Q_Mae.
        edtDescricao = new DBEdit(DS_Mae, QStringLiteral("DESCRICAO"), clientArea());
        edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
        // Unbound; it follows edtDescricao in the order Enter walks, and it is the field
        // TF_DemoCopiaValida checks.
        edtDias = new QLineEdit(clientArea());
        edtDias->setObjectName(QStringLiteral("edtDias"));
        Grade = new DBGrid(clientArea());
        // Exactly three columns, so in the Enter test column 1 moves to 2 and then wraps to 0.
        Grade->setDatasetModel(new DatasetModel(DS_Mae, {{"ID_TABELA_PCP_MAE", "Código"}, {"DESCRICAO", "Descrição"},
                                                          {"ID_FAMILIA", "Família"}}, Grade));
        // The controls are created and laid out as description, days, grid, which is the order
        // Enter is expected to walk.
        auto* layout = new QFormLayout(clientArea());
        layout->addRow(QStringLiteral("Descrição"), edtDescricao);
        layout->addRow(QStringLiteral("Dias"), edtDias);
        layout->addRow(Grade);
        resize(420, 300);
        // Opened only after the data source, controls and grid model over DS_Mae are in place.
        Q_Mae.open();
    }

    korva::db::Dataset Q_Mae;
    DataSource* DS_Mae;
    DBEdit* edtDescricao;
    QLineEdit* edtDias;
    DBGrid* Grade;
};

// A descendant with its own OK: it closes only when the days are given.
class TF_DemoCopiaValida : public TF_DemoCopia {
public:
    using TF_DemoCopia::TF_DemoCopia;
    void SpeedButton2Click() override
    {
        // Editing is ended before the check, as the base does before closing. While edtDias is
        // empty the method returns and the dialog stays open.
        encerraEdicao();
        if (edtDias->text().isEmpty())
            return;
        done(QDialog::Accepted);
    }
};

class DialogoBase : public FormsTest {
protected:
    // Bovinos is inserted first and so gets the lower sequence id; the dialog therefore opens
    // positioned on it.
    void SetUp() override
    {
        FormsTest::SetUp();
        mae("Bovinos");
        mae("Suínos");
    }
};

} // namespace

TEST_F(DialogoBase, TheToolbarHoldsOkAndCancelaInBoldFlatButtons)
{
    TF_DemoCopia copia(*conn);
    // The ampersand marks the mnemonic letter. SpeedButton2 is OK and SpeedButton1 is Cancela.
    EXPECT_EQ(copia.SpeedButton2->text(), "&OK");
    EXPECT_EQ(copia.SpeedButton1->text(), "&Cancela");
    for (QToolButton* b : {copia.SpeedButton2, copia.SpeedButton1}) {
        EXPECT_TRUE(b->font().bold());
        EXPECT_TRUE(b->autoRaise());
        EXPECT_EQ(b->parentWidget(), copia.ToolBar1);
    }
}

TEST_F(DialogoBase, OkCommitsTheTextBeingTypedAndClosesWithOk)
{
    TF_DemoCopia copia(*conn);
    script.expectModal("F_DemoCopia", [&](QDialog& d) {
        ativa(d);
        copia.edtDescricao->setFocus();
        QTest::keyClicks(copia.edtDescricao, " novo");
        // The typed text is still only in the edit here, so the check on Q_Mae after execModal
        // proves that OK committed it.
        EXPECT_TRUE(copia.edtDescricao->isPending());
        copia.SpeedButton2->click();
    });
    EXPECT_EQ(korva::module::Dialogs::current().execModal(copia), int(QDialog::Accepted));
    // The keys are appended to the current text: "Bovinos" plus " novo" gives "Bovinos novo".
    EXPECT_EQ(copia.Q_Mae.fieldByName("DESCRICAO").asString(), "Bovinos novo");
}

TEST_F(DialogoBase, CancelaClosesWithCancel)
{
    TF_DemoCopia copia(*conn);
    script.expectModal("F_DemoCopia", [&](QDialog& d) {
        ativa(d);
        copia.SpeedButton1->click();
    });
    EXPECT_EQ(korva::module::Dialogs::current().execModal(copia), int(QDialog::Rejected));
}

TEST_F(DialogoBase, EnterMovesToTheNextControlAndInTheGridToTheNextColumn)
{
    TF_DemoCopia copia(*conn);
    ativa(copia);
    copia.edtDescricao->setFocus();
    // Return in an edit only moves focus on to edtDias; it must not accept the dialog.
    QTest::keyClick(copia.edtDescricao, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), copia.edtDias);
    EXPECT_TRUE(copia.isVisible()) << "Enter never closes the dialog";

    copia.Grade->setFocus();
    // Starts on column 1 (Descrição). Return goes to column 2 (Família), and the next Return wraps
    // to column 0 with focus kept in the grid.
    copia.Grade->setCurrentIndex(copia.Grade->model()->index(0, 1));
    QTest::keyClick(copia.Grade, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), copia.Grade);
    EXPECT_EQ(copia.Grade->currentIndex().column(), 2);
    QTest::keyClick(copia.Grade, Qt::Key_Return);
    EXPECT_EQ(copia.Grade->currentIndex().column(), 0);
}

TEST_F(DialogoBase, ADescendantPutsItsOwnWorkOnOk)
{
    TF_DemoCopiaValida copia(*conn);
    script.expectModal("F_DemoCopia", [&](QDialog& d) {
        ativa(d);
        // With no days the first click leaves the dialog open. After "3" is typed, the second
        // click closes it and execModal reports Accepted.
        copia.SpeedButton2->click();
        EXPECT_TRUE(copia.isVisible());
        copia.edtDias->setText("3");
        copia.SpeedButton2->click();
        EXPECT_FALSE(copia.isVisible());
    });
    EXPECT_EQ(korva::module::Dialogs::current().execModal(copia), int(QDialog::Accepted));
}
