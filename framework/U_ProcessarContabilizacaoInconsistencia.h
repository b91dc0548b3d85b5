#pragma once

#include "db/dataset.h"
#include "framework/C_Single_Form5.h"
#include "framework/report/report.h"

class QPagedPaintDevice;
class QToolButton;
class TF_Erro;

namespace korva::framework {
class DataSource;
class DBGrid;
} // namespace korva::framework

// The inconsistencies of the online accounting that the database recorded
// for the last failure, as a list and as a printed report.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(korva::db::Connection& conexao, QWidget* parent = nullptr);

    QToolButton* B_Imprime;
    korva::db::Dataset Q_Inconsistencia;
    korva::framework::DataSource* DS_Inconsistencia;
    korva::framework::DBGrid* cxGrid1;
    korva::report::Report Relatorio;
    korva::report::TextItem* pplbEmpresa;
    korva::report::TextItem* pplbPeriodo;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Where B_Imprime prints; the default printer when none is given.
    void setImpressora(QPagedPaintDevice* impressora) { impressora_ = impressora; }

    void RelatorioBeforePrint();

public slots:
    void B_ImprimeClick();

protected:
    void FormCreate() override;

private:
    void criaGrade();
    void criaRelatorio();
    void criaCabecalhoRelatorio();
    void criaRodapeRelatorio();

    korva::db::Connection& conexao_;
    QPagedPaintDevice* impressora_ = nullptr;
};

namespace korva::framework {

// The error dialog's way to list the recorded inconsistencies: the list is
// shown, modally, only when there is a row; the caller clears the rows.
void MostraInconsistenciasContabeis(db::Connection& conexao);

// Gives the error dialog that way. The module's library load has no access
// to the forms (they link the module, not the other way round), so whoever
// links both calls this once the error dialog exists.
void LigaInconsistenciasAoErro(TF_Erro& erro);

} // namespace korva::framework
