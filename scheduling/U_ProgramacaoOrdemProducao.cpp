#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include "module/U_DataModule_Library.h"

TF_ProgramacaoOrdemProducao::TF_ProgramacaoOrdemProducao(TDataModule_Library& dataModule, QWidget* parent)
    : QDialog(parent), dataModule_(dataModule)
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducao"));
    setWindowTitle(QStringLiteral("Programação de Produção"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1024, 700);
}
