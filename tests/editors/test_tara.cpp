// The tare dialog as the detail screen opens it: its looks when clearing is
// ticked or not, the question before confirming, and what it hands back.
#include "editors/U_ProgramacaoOrdemProducaoDetalheTara.h"
#include "framework/numedit.h"
#include "tests/support/dialogs_script.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

using korva::framework::TNumEdit;
using korva::module::Buttons;
using korva::module::MsgType;
using korva::test::DialogScript;

namespace {

// The exact confirmation text handed to expectMessage, so any change to the dialog's wording must
// be made here too.
const QString pergunta = QStringLiteral(
    "Atenção! Esta operação irá alterar a tara da caixa de todos os registros selecionados! Deseja continuar?");
// The buttons the question is expected to offer, combined as flags.
const Buttons okCancel = korva::module::Ok | korva::module::Cancel;

// The edit's own Base colour, i.e. the background it is painted with at the moment.
QColor fundo(const QWidget* w)
{
    return w->palette().color(QPalette::Base);
}

// The application's default Base colour for this widget; when fundo matches it, the edit still has
// its normal writable background.
QColor corJanela(const QWidget* w)
{
    return QApplication::palette(w).color(QPalette::Base);
}

// The Button colour a locked edit is expected to take on instead of the window background.
QColor corBotao(const QWidget* w)
{
    return QApplication::palette(w).color(QPalette::Button);
}

// Opens the dialog as the detail screen does and runs `acao` against it.
int abre(TF_ProgramacaoOrdemProducaoDetalheTara& tela, DialogScript& roteiro,
         const std::function<void(TF_ProgramacaoOrdemProducaoDetalheTara&)>& acao)
{
    // The expectation is registered before execModal, and the callback then runs against the shown
    // dialog; it works on tela and ignores the QDialog it is given. Activating the window and
    // waiting first lets the focus check and the simulated keys reach the dialog.
    roteiro.expectModal(QStringLiteral("F_ProgramacaoOrdemProducaoDetalheTara"), [&](QDialog&) {
        QApplication::setActiveWindow(&tela);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&tela));
        acao(tela);
    });
    // Returns the code the modal run ends with, compared by callers against QDialog::Accepted or
    // Rejected.
    return korva::module::Dialogs::current().execModal(tela);
}

TEST(Tara, OpensWithItsCaptionButtonsAndAWritableTare)
{
    DialogScript roteiro;
    TF_ProgramacaoOrdemProducaoDetalheTara tela;
    abre(tela, roteiro, [](TF_ProgramacaoOrdemProducaoDetalheTara& t) {
        EXPECT_EQ(t.windowTitle(), "Detalhes Programação de Produção - Tara");
        EXPECT_EQ(t.btnConfirmar->text(), "C&onfirmar");
        EXPECT_EQ(t.btnConfirmar->toolTip(), "Confirmar Alteração Tara");
        EXPECT_EQ(t.btnCancelar->text(), "&Cancelar");
        EXPECT_EQ(t.btnCancelar->toolTip(), "Cancelar Alteração Tara");
        EXPECT_EQ(t.findChild<QLabel*>("lblTara")->text(), "Tara da Caixa");
        EXPECT_EQ(t.ckbLimparConteudo->text(), "Limpar Conteúdo");
        EXPECT_EQ(t.findChild<TNumEdit*>("edtTara"), t.edtTara);
        EXPECT_EQ(t.edtTara->Decimals(), 3);
        EXPECT_EQ(t.edtTara->Alignment(), Qt::AlignRight);
        EXPECT_TRUE(t.edtTara->ShowSeparator());
        EXPECT_FALSE(t.ckbLimparConteudo->isChecked());
        EXPECT_FALSE(t.edtTara->isReadOnly());
        EXPECT_EQ(fundo(t.edtTara), corJanela(t.edtTara));
        EXPECT_TRUE(t.edtTara->hasFocus());
        // Equal selected and full text means the first key typed replaces the whole tare.
        EXPECT_EQ(t.edtTara->selectedText(), t.edtTara->text()) << "the tare is ready to be typed over";
        // Within an office laptop's screen, frame included.
        EXPECT_LE(t.frameGeometry().width(), 1366);
        EXPECT_LE(t.frameGeometry().height(), 768);
        // A screenshot is saved only when the variable names a folder.
        if (const char* pasta = std::getenv("KORVA_EDITORS_PNG"))
            t.grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath("tara.png"));
        // Closing the dialog is what lets execModal return and the test end.
        t.btnCancelar->click();
    });
}

TEST(Tara, TickingClearsTheTareAndLocksItUntickingFreesIt)
{
    DialogScript roteiro;
    TF_ProgramacaoOrdemProducaoDetalheTara tela;
    abre(tela, roteiro, [](TF_ProgramacaoOrdemProducaoDetalheTara& t) {
        // A value is typed first, with a comma as decimal separator, so ticking has content to
        // clear.
        QTest::keyClicks(t.edtTara, "2,5");
        QTest::mouseClick(t.ckbLimparConteudo, Qt::LeftButton);
        ASSERT_TRUE(t.ckbLimparConteudo->isChecked());
        EXPECT_EQ(t.edtTara->text(), "");
        EXPECT_TRUE(t.edtTara->isReadOnly());
        EXPECT_EQ(fundo(t.edtTara), corBotao(t.edtTara));
        if (const char* pasta = std::getenv("KORVA_EDITORS_PNG"))
            t.grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath("tara_limpar.png"));
        // Typing after the clear proves read-only is enforced, not just shown.
        QTest::keyClicks(t.edtTara, "7");
        EXPECT_EQ(t.edtTara->text(), "") << "a locked tare takes nothing typed";

        // Unticking unlocks the edit and restores the background; the cleared text is not asserted
        // to come back.
        QTest::mouseClick(t.ckbLimparConteudo, Qt::LeftButton);
        ASSERT_FALSE(t.ckbLimparConteudo->isChecked());
        EXPECT_FALSE(t.edtTara->isReadOnly());
        EXPECT_EQ(fundo(t.edtTara), corJanela(t.edtTara));
        t.btnCancelar->click();
    });
}

// What the detail screen finds after each way out.
struct Saida {
    const char* caso;
    bool limpar;
    int resposta;      // to the question; 0: "&Cancelar" pressed instead of "C&onfirmar"
    // The exec code the detail screen receives.
    int resultado;
    // Tara() read after closing; in the clearing row 1234,5 was typed but the tick empties the
    // edit, so 0 is expected.
    double tara;
};

TEST(Tara, ConfirmingAsksFirstAndHandsBackTheResultTheTareAndTheClearing)
{
    const Saida saidas[] = {
        {"confirmed tare", false, korva::module::Ok, QDialog::Accepted, 1234.5},
        {"confirmed clearing", true, korva::module::Ok, QDialog::Accepted, 0},
        {"cancelled", false, 0, QDialog::Rejected, 1234.5},
    };
    // Each row gets a fresh script and dialog, so no expectation or typed value carries over into
    // the next row.
    for (const Saida& s : saidas) {
        SCOPED_TRACE(s.caso);
        DialogScript roteiro;
        TF_ProgramacaoOrdemProducaoDetalheTara tela;
        const int resultado = abre(tela, roteiro, [&](TF_ProgramacaoOrdemProducaoDetalheTara& t) {
            QTest::keyClicks(t.edtTara, "1234,5");
            if (s.limpar)
                t.ckbLimparConteudo->click();
            // Cancelling never shows the question, so no message is expected; Tara() still reports
            // the 1234.5 typed.
            if (s.resposta == 0) {
                t.btnCancelar->click();
                return;
            }
            // Set before the click, because the question is raised while the click is handled.
            roteiro.expectMessage(pergunta, MsgType::Confirmation, okCancel, s.resposta);
            t.btnConfirmar->click();
        });
        EXPECT_EQ(resultado, s.resultado);
        EXPECT_FALSE(tela.isVisible());
        EXPECT_DOUBLE_EQ(tela.Tara(), s.tara);
        EXPECT_EQ(tela.LimparConteudo(), s.limpar);
        roteiro.verify();
    }
}

TEST(Tara, AnsweringCancelToTheQuestionKeepsTheDialogOpen)
{
    DialogScript roteiro;
    TF_ProgramacaoOrdemProducaoDetalheTara tela;
    const int resultado = abre(tela, roteiro, [&](TF_ProgramacaoOrdemProducaoDetalheTara& t) {
        QTest::keyClicks(t.edtTara, "0,75");
        roteiro.expectMessage(pergunta, MsgType::Confirmation, okCancel, korva::module::Cancel);
        t.btnConfirmar->click();
        // After a Cancel answer the modal run has not ended and the dialog is still up.
        EXPECT_TRUE(t.isVisible());
        EXPECT_DOUBLE_EQ(t.Tara(), 0.75) << "the tare typed stays";
        // The second time the planner agrees.
        roteiro.expectMessage(pergunta, MsgType::Confirmation, okCancel, korva::module::Ok);
        t.btnConfirmar->click();
    });
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_DOUBLE_EQ(tela.Tara(), 0.75);
}

TEST(Tara, EscCancelsAsTheCancelButtonDoes)
{
    DialogScript roteiro;
    TF_ProgramacaoOrdemProducaoDetalheTara tela;
    const int resultado = abre(tela, roteiro, [](TF_ProgramacaoOrdemProducaoDetalheTara& t) {
        QTest::keyClicks(t.edtTara, "3");
        // Esc on the edit rejects the dialog without asking the question.
        QTest::keyClick(t.edtTara, Qt::Key_Escape);
        EXPECT_FALSE(t.isVisible());
    });
    EXPECT_EQ(resultado, QDialog::Rejected);
}

} // namespace
