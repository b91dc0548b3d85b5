#pragma once

#include <QDialog>

#include <libpq-fe.h>

// The scheduling screen. For now the window frame the host opens; the order
// list, planner and tabs are added on top of it.
class TF_ProgramacaoOrdemProducao : public QDialog {
    Q_OBJECT
public:
    explicit TF_ProgramacaoOrdemProducao(PGconn* connection, QWidget* parent = nullptr);

private:
    PGconn* connection_;
};
