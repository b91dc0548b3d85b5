/*
 * Asks why production stops, from a fixed list of four motives. Confirmar refuses until a motive
 * is chosen, then sets Confirma true and accepts. FormShow and Sair both reset Confirma to false,
 * so after the dialog closes the caller reads Confirma and Motivo() to know what was chosen.
 */
#include "editors/U_ControleProducaoMotivo.h"

#include "module/dialogs.h"
#include "module/errors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

using korva::framework::criaBotao;
using korva::module::Dialogs;
using korva::module::guardSlot;
using korva::module::MsgType;

TF_ControleProducaoMotivo::TF_ControleProducaoMotivo(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ControleProducaoMotivo"));
    setWindowTitle(QStringLiteral("Controle Produção Motivo"));
    resize(340, 110);

    btnConfirmar = criaBotao(ToolBar1, QStringLiteral("btnConfirmar"), 0);
    btnConfirmar->setText(QStringLiteral("&Confirmar"));
    btnConfirmar->setToolTip(QStringLiteral("Fechar a tela"));
    B_Sair->setProperty("Tag", 1);
    // The click goes through guardSlot, as FormCreate does below.
    connect(btnConfirmar, &QToolButton::clicked, this, [this] { guardSlot([this] { btnConfirmarClick(); }); });

    Label1 = new QLabel(QStringLiteral("Motivo"), clientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(clientArea());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The stop reports group by these words: no free text.
    ComboBox1->setEditable(false);
    ComboBox1->addItems({QStringLiteral("Produção Finalizada"), QStringLiteral("Parada para Intervalo (Almoço)"),
                         QStringLiteral("Parada para Manutenção"), QStringLiteral("Parada de Controle")});
    // With index -1 no motive is preselected, so Motivo() returns empty text until the user picks
    // one.
    ComboBox1->setCurrentIndex(-1);
    Label1->setBuddy(ComboBox1);

    auto* grade = new QGridLayout(clientArea());
    grade->setContentsMargins(12, 10, 12, 12);
    grade->setVerticalSpacing(3);
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(ComboBox1, 1, 0);
    grade->setRowStretch(2, 1);

    // FormCreate runs last, once every widget exists.
    guardSlot([this] { FormCreate(); });
}

QString TF_ControleProducaoMotivo::Motivo() const
{
    return ComboBox1->currentText();
}

void TF_ControleProducaoMotivo::FormShow()
{
    TF_Single_Form5::FormShow();
    // Confirma is reset on each show, so a confirmation from an earlier showing does not carry
    // over.
    Confirma = false;
    ComboBox1->setFocus(Qt::OtherFocusReason);
}

void TF_ControleProducaoMotivo::btnConfirmarClick()
{
    // An index below 0 means no motive was chosen; the dialog stays open and Confirma is left
    // unchanged.
    if (ComboBox1->currentIndex() < 0) {
        Dialogs::current().messageDlg(QStringLiteral("O Motivo precisa ser informado!"), MsgType::Information,
                                      korva::module::Ok);
        return;
    }
    Confirma = true;
    accept();
}

void TF_ControleProducaoMotivo::B_SairClick()
{
    Confirma = false;
    TF_Single_Form5::B_SairClick();
}
