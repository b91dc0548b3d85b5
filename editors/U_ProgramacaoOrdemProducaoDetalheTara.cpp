/*
 * Builds the tare dialog on the base single form: two toolbar buttons take the place of the base's
 * exit button, a three-decimal number edit holds the tare, and a check box asks for the tare to be
 * cleared instead. Each showing unchecks the box and frees the edit. Checking the box empties and
 * locks the edit, and unchecking it only unlocks the edit. Confirming asks once more and closes as
 * Accepted only on Ok. Cancelling marks the result Rejected and leaves through the base's exit
 * handler.
 */
#include "editors/U_ProgramacaoOrdemProducaoDetalheTara.h"

#include "framework/numedit.h"
#include "module/dialogs.h"
#include "module/errors.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

using korva::framework::TNumEdit;
using korva::framework::criaBotao;
using korva::module::Dialogs;
using korva::module::guardSlot;
using korva::module::MsgType;

TF_ProgramacaoOrdemProducaoDetalheTara::TF_ProgramacaoOrdemProducaoDetalheTara(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducaoDetalheTara"));
    setWindowTitle(QStringLiteral("Detalhes Programação de Produção - Tara"));
    resize(330, 110);

    btnConfirmar = criaBotao(ToolBar1, QStringLiteral("btnConfirmar"), 0);
    btnConfirmar->setText(QStringLiteral("C&onfirmar"));
    btnConfirmar->setToolTip(QStringLiteral("Confirmar Alteração Tara"));
    btnCancelar = criaBotao(ToolBar1, QStringLiteral("btnCancelar"), 1);
    btnCancelar->setText(QStringLiteral("&Cancelar"));
    btnCancelar->setToolTip(QStringLiteral("Cancelar Alteração Tara"));
    // "&Cancelar" takes the place of the base's exit button; Esc still
    // closes through it, with the same result.
    B_Sair->setProperty("Tag", 2);
    B_Sair->hide();
    connect(btnConfirmar, &QToolButton::clicked, this, [this] { guardSlot([this] { btnConfirmarClick(); }); });
    connect(btnCancelar, &QToolButton::clicked, this, [this] { guardSlot([this] { btnCancelarClick(); }); });

    // The controls are built before FormCreate is called, so it runs on a complete form.
    criaControles();
    // The base constructor ran its own part before this form existed.
    guardSlot([this] { FormCreate(); });
}

void TF_ProgramacaoOrdemProducaoDetalheTara::criaControles()
{
    lblTara = new QLabel(QStringLiteral("Tara da Caixa"), clientArea());
    lblTara->setObjectName(QStringLiteral("lblTara"));
    edtTara = new TNumEdit(clientArea());
    edtTara->setObjectName(QStringLiteral("edtTara"));
    edtTara->setDecimals(3);
    edtTara->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtTara->setShowSeparator(true);
    edtTara->setFixedWidth(121);
    lblTara->setBuddy(edtTara);
    ckbLimparConteudo = new QCheckBox(QStringLiteral("Limpar Conteúdo"), clientArea());
    ckbLimparConteudo->setObjectName(QStringLiteral("ckbLimparConteudo"));
    connect(ckbLimparConteudo, &QCheckBox::toggled, this, [this] { guardSlot([this] { ckbLimparConteudoClick(); }); });

    auto* grade = new QGridLayout(clientArea());
    grade->setContentsMargins(12, 10, 12, 12);
    grade->setHorizontalSpacing(16);
    grade->setVerticalSpacing(3);
    grade->addWidget(lblTara, 0, 0);
    grade->addWidget(edtTara, 1, 0);
    grade->addWidget(ckbLimparConteudo, 1, 1);
    grade->setColumnStretch(2, 1);
    grade->setRowStretch(2, 1);
}

double TF_ProgramacaoOrdemProducaoDetalheTara::Tara() const
{
    return edtTara->Value();
}

bool TF_ProgramacaoOrdemProducaoDetalheTara::LimparConteudo() const
{
    return ckbLimparConteudo->isChecked();
}

void TF_ProgramacaoOrdemProducaoDetalheTara::FormShow()
{
    TF_Single_Form5::FormShow();
    // A reused dialog keeps the box and the edit as its last use left them, so each showing starts
    // unchecked and writable, with the focus on the tare.
    ckbLimparConteudo->setChecked(false);
    liberaTara(true);
    edtTara->setFocus(Qt::OtherFocusReason);
}

void TF_ProgramacaoOrdemProducaoDetalheTara::liberaTara(bool livre)
{
    edtTara->setReadOnly(!livre);
    QPalette p = edtTara->palette();
    // Colours come from the application palette for the edit, not from its current one, so
    // repeated calls never stack. A free edit gets the Base colour and a locked one the Button
    // colour, in both the active and inactive groups; the disabled group is left as it is.
    const QPalette padrao = QApplication::palette(edtTara);
    for (const auto grupo : {QPalette::Active, QPalette::Inactive})
        p.setColor(grupo, QPalette::Base, livre ? padrao.color(grupo, QPalette::Base) : padrao.color(grupo, QPalette::Button));
    edtTara->setPalette(p);
}

void TF_ProgramacaoOrdemProducaoDetalheTara::ckbLimparConteudoClick()
{
    // Checking empties the edit before locking it. Unchecking only unlocks it, so a number typed
    // earlier is not brought back.
    if (ckbLimparConteudo->isChecked())
        edtTara->clear();
    liberaTara(!ckbLimparConteudo->isChecked());
}

void TF_ProgramacaoOrdemProducaoDetalheTara::btnConfirmarClick()
{
    const int resposta = Dialogs::current().messageDlg(
        QStringLiteral("Atenção! Esta operação irá alterar a tara da caixa de todos os registros selecionados! "
                       "Deseja continuar?"),
        MsgType::Confirmation, korva::module::Ok | korva::module::Cancel);
    // Cancel on this question keeps the dialog open with its values unchanged.
    if (resposta == korva::module::Ok)
        done(QDialog::Accepted);
}

void TF_ProgramacaoOrdemProducaoDetalheTara::btnCancelarClick()
{
    // The result is set first, so the dialog reads as Rejected when the base's exit handler closes
    // it.
    setResult(QDialog::Rejected);
    B_SairClick();
}
