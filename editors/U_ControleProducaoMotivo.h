#pragma once

#include "framework/C_Single_Form5.h"

class QComboBox;
class QLabel;
class QToolButton;

// Asks why production stops. The caller shows it modally and reads
// Confirma and the motive chosen; the dialog writes nothing.
class TF_ControleProducaoMotivo : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ControleProducaoMotivo(QWidget* parent = nullptr);

    QToolButton* btnConfirmar;
    QLabel* Label1;
    QComboBox* ComboBox1;

    bool Confirma = false;
    // The motive chosen; empty when none.
    QString Motivo() const;

public slots:
    void btnConfirmarClick();
    void B_SairClick() override;

protected:
    void FormShow() override;
};
