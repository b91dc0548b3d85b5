#pragma once

#include "framework/C_Single_Form5.h"

#include <QDate>

#include <functional>

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace korva::db {
class Dataset;
}
namespace korva::framework {
class DataSource;
class DateEdit;
class DBGrid;
} // namespace korva::framework

// What the closings dialog needs of the order's detail screen: its list of
// closings and the operations that change it. The dialog only asks; the
// detail screen checks, writes and refuses.
struct EncerramentosDaOrdem {
    // The order's closings, newest first, with the column SITUACAO.
    korva::db::Dataset* Q_Encerramento = nullptr;
    std::function<void()> reabreEncerramentos;
    // A closing of the type on the day (partial closing).
    std::function<void(const QString& pTipoEncerramento, const QDate& pData)> inserirEncerramentoParcial;
    // The total closing or reopening; it reads the dialog's date itself.
    std::function<bool()> encerrarReabrirOP;
    std::function<void()> atualizaInsumos;
    // Deletes the current closing of Q_Encerramento and applies it.
    std::function<void()> excluiEncerramento;
};

// Closes an order's production in elaboration (month end, one closing at a
// time) or as finished, and lists and deletes its closings. Shown modally
// by the detail screen when its line allows closing orders in elaboration.
class TF_ProgramacaoOrdemProducaoDetalheEncerrar : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProgramacaoOrdemProducaoDetalheEncerrar(EncerramentosDaOrdem ordem, QWidget* parent = nullptr);

    QToolButton* btnEncerrar;
    QGroupBox* rgProducao;
    QRadioButton* rbFinalizado;
    QRadioButton* rbEmElaboracao;
    QLabel* Label1;
    korva::framework::DateEdit* edtDataEncerramento;
    QGroupBox* gbEncerramentos;
    korva::framework::DBGrid* grdEncerramentos;
    QToolButton* btnExcluir;
    korva::framework::DataSource* DS_Encerramento;

    // "F" finished or "E" in elaboration.
    QString TipoEncerramento() const;
    // The closing day; null when the edit holds none.
    QDate DataEncerramento() const;

public slots:
    void btnEncerrarClick();
    void btnExcluirClick();

protected:
    void FormShow() override;

private:
    void criaControles();
    void criaGrade();

    EncerramentosDaOrdem ordem_;
};
