#pragma once

#include "framework/C_Single_Form5.h"

class QCheckBox;
class QLabel;
class QToolButton;

namespace korva::framework {
class TNumEdit;
}

// Asks the detail screen's planner for one box tare, or for clearing it,
// to be written into every selected item of the order. The dialog writes
// nothing itself: after it closed, its caller reads result() (Accepted on
// "C&onfirmar"), Tara() and LimparConteudo().
class TF_ProgramacaoOrdemProducaoDetalheTara : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProgramacaoOrdemProducaoDetalheTara(QWidget* parent = nullptr);

    QToolButton* btnConfirmar;
    QToolButton* btnCancelar;
    QLabel* lblTara;
    korva::framework::TNumEdit* edtTara;
    QCheckBox* ckbLimparConteudo;

    // The tare typed; 0 when nothing was typed.
    double Tara() const;
    // The tare is to be cleared rather than written.
    bool LimparConteudo() const;

public slots:
    void btnConfirmarClick();
    void btnCancelarClick();
    void ckbLimparConteudoClick();

protected:
    void FormShow() override;

private:
    void criaControles();
    // The tare edit writable on the window colour, or read-only on the
    // button face.
    void liberaTara(bool livre);
};
