/*
 * Collects a closing date for a production order and reports whether it was confirmed. OK accepts
 * the date only when it is filled and valid, sets vConfirma and leaves through the base's exit
 * routine. Cancel clears vConfirma and closes the dialog. FormShow resets vConfirma on every
 * showing, so after the dialog closes the caller sees only the answer given during that showing.
 */
#include "editors/U_ProgramacaoOrdemProducaoDetalheEncerramento.h"

#include "framework/dateedit.h"
#include "module/dialogs.h"
#include "module/errors.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

using korva::framework::DateEdit;
using korva::framework::criaBotao;
using korva::module::Dialogs;
using korva::module::guardSlot;
using korva::module::MsgType;

TF_ProgramacaoOrdemProducaoDetalheEncerramento::TF_ProgramacaoOrdemProducaoDetalheEncerramento(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducaoDetalheEncerramento"));
    setWindowTitle(QStringLiteral("Ordem Produção Data Encerramento"));
    resize(330, 120);

    btnOk = criaBotao(ToolBar1, QStringLiteral("btnOk"), 0);
    btnOk->setText(QStringLiteral("&Ok"));
    btnOk->setToolTip(QStringLiteral("Ok"));
    btnCancelar = criaBotao(ToolBar1, QStringLiteral("btnCancelar"), 1);
    btnCancelar->setText(QStringLiteral("&Cancelar"));
    btnCancelar->setToolTip(QStringLiteral("Cancelar"));
    // "&Cancelar" stands for the base's exit button, which Esc still presses.
    B_Sair->setProperty("Tag", 2);
    B_Sair->hide();
    connect(btnOk, &QToolButton::clicked, this, [this] { guardSlot([this] { btnOkClick(); }); });
    connect(btnCancelar, &QToolButton::clicked, this, [this] { guardSlot([this] { btnCancelarClick(); }); });

    Label1 = new QLabel(QStringLiteral("Data Encerramento"), clientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    edtDataEncerramento = new DateEdit(clientArea());
    edtDataEncerramento->setObjectName(QStringLiteral("edtDataEncerramento"));
    edtDataEncerramento->setFixedWidth(120);
    Label1->setBuddy(edtDataEncerramento);
    Label2 = new QLabel(QStringLiteral("* Data última movimentação de produção desta O.P."), clientArea());
    Label2->setObjectName(QStringLiteral("Label2"));

    auto* grade = new QGridLayout(clientArea());
    grade->setContentsMargins(12, 10, 12, 12);
    grade->setVerticalSpacing(3);
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(edtDataEncerramento, 1, 0, Qt::AlignLeft);
    grade->addWidget(Label2, 2, 0);
    grade->setRowStretch(3, 1);

    // Runs last, once every control it might reach already exists.
    guardSlot([this] { FormCreate(); });
}

void TF_ProgramacaoOrdemProducaoDetalheEncerramento::FormShow()
{
    TF_Single_Form5::FormShow();
    // Reset after the base's own show handling, so a confirmation from an earlier showing of the
    // same dialog does not carry over.
    vConfirma = false;
}

void TF_ProgramacaoOrdemProducaoDetalheEncerramento::btnOkClick()
{
    // A blank edit and a partly typed or impossible date are both refused. The dialog then stays
    // open and vConfirma keeps the false it was given in FormShow.
    if (edtDataEncerramento->isBlank() || !edtDataEncerramento->date().isValid()) {
        Dialogs::current().messageDlg(
            QStringLiteral("É Necessário Informar uma Data de Encerramento para a Ordem de Produção!"),
            MsgType::Warning, korva::module::Ok);
        return;
    }
    // Set before leaving, so anything that runs as the dialog closes already sees the
    // confirmation.
    vConfirma = true;
    B_SairClick();
}

void TF_ProgramacaoOrdemProducaoDetalheEncerramento::btnCancelarClick()
{
    // Cancel closes directly instead of going through B_SairClick, and it always reports no
    // confirmation.
    vConfirma = false;
    close();
}
