#pragma once

#include "framework/C_Single_Form5.h"

class QLabel;
class QToolButton;

namespace korva::framework {
class DateEdit;
}

// Asks for the day an order's production closes. The caller presets the
// date, decides whether it may be changed, shows the dialog and reads
// vConfirma and the date; the dialog writes nothing.
class TF_ProgramacaoOrdemProducaoDetalheEncerramento : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProgramacaoOrdemProducaoDetalheEncerramento(QWidget* parent = nullptr);

    QToolButton* btnOk;
    QToolButton* btnCancelar;
    QLabel* Label1;
    korva::framework::DateEdit* edtDataEncerramento;
    QLabel* Label2;

    bool vConfirma = false;

public slots:
    void btnOkClick();
    void btnCancelarClick();

protected:
    void FormShow() override;
};
