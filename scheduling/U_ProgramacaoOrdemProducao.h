#pragma once

#include <QDialog>

class TDataModule_Library;

// The scheduling screen. For now the window frame the host opens; the order
// list, planner and tabs are added on top of it. Its statements run on the
// data module's Database1.
class TF_ProgramacaoOrdemProducao : public QDialog {
    Q_OBJECT
public:
    explicit TF_ProgramacaoOrdemProducao(TDataModule_Library& dataModule, QWidget* parent = nullptr);

private:
    TDataModule_Library& dataModule_;
};
