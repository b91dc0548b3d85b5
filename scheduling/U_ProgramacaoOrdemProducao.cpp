#include "scheduling/U_ProgramacaoOrdemProducao.h"

TF_ProgramacaoOrdemProducao::TF_ProgramacaoOrdemProducao(PGconn* connection, QWidget* parent)
    : QDialog(parent), connection_(connection)
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducao"));
    setWindowTitle(QStringLiteral("Programação de Produção"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1024, 700);
}
