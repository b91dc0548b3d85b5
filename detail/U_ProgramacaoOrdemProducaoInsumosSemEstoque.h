#pragma once

#include "db/dataset.h"
#include "framework/C_Single_Form5.h"

#include <QVariant>

class QToolButton;

namespace korva::framework {
class DBGrid;
class DataSource;
} // namespace korva::framework

// The inputs a closing of this session found short in stock: what was
// required, what the warehouse holds today and the difference, with an
// export of the list to a spreadsheet.
class TF_ProgramacaoOrdemProducaoInsumosSemEstoque : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProgramacaoOrdemProducaoInsumosSemEstoque(korva::db::Connection& connection, QWidget* parent = nullptr);

    korva::db::Dataset Q_InsumosSemEstoque;
    korva::framework::DataSource* DS_InsumosSemEstoque;
    korva::framework::DBGrid* cxGridInsumos;
    QToolButton* btnExportarExcel;

    // Reads what this session recorded (for one order, or all when null);
    // true when some input was short.
    bool VerificaInsumosSemEstoque(const QVariant& idTabelaPcp = {});

public slots:
    void btnExportarExcelClick();
};
