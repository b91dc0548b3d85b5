/*
 * Provides the base for dialogs that end with OK or Cancela. The constructor adds two bold toolbar
 * buttons whose clicks reach the virtual click slots through guardSlot, and it installs a key
 * preview that passes each key to FormKeyPress. Both click slots call encerraEdicao before done(),
 * so the typed text reaches its field before the dialog closes.
 */
#include "framework/C_Filter5.h"

#include "framework/dataaware.h"
#include "framework/forms_keys.h"
#include "module/errors.h"

#include <QKeyEvent>
#include <QToolButton>

using namespace korva::framework;
using korva::module::guardSlot;

TFilter5::TFilter5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("Filter5"));
    SpeedButton2 = criaBotao(ToolBar1, QStringLiteral("SpeedButton2"), 0);
    SpeedButton2->setText(QStringLiteral("&OK"));
    SpeedButton1 = criaBotao(ToolBar1, QStringLiteral("SpeedButton1"), 1);
    SpeedButton1->setText(QStringLiteral("&Cancela"));
    for (QToolButton* botao : {SpeedButton2, SpeedButton1}) {
        QFont negrito = botao->font();
        negrito.setBold(true);
        botao->setFont(negrito);
    }
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { guardSlot([this] { SpeedButton2Click(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guardSlot([this] { SpeedButton1Click(); }); });
    new PreviewTeclas(this, [this](QKeyEvent& key) { return FormKeyPress(key); });
}

void TFilter5::encerraEdicao()
{
    // The pending text is committed while the editor still has focus. Only then is the focus
    // cleared, which ends the edit for any control, data-aware or not.
    if (QWidget* ativo = focusWidget()) {
        if (DataAwareEdit* edit = asDataAwareEdit(ativo))
            edit->commitPending();
        ativo->clearFocus();
    }
}

void TFilter5::SpeedButton2Click()
{
    encerraEdicao();
    done(QDialog::Accepted);
}

void TFilter5::SpeedButton1Click()
{
    encerraEdicao();
    done(QDialog::Rejected);
}

bool TFilter5::FormKeyPress(QKeyEvent& key)
{
    // Enter goes through trataEnter with MantemEnter::SoGrade. Outside that case it moves focus to
    // the next child. The result tells the preview whether the key was swallowed.
    return trataEnter(key, MantemEnter::SoGrade, [this] { focusNextChild(); });
}
