#include "editors/U_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao.h"

TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao::TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao(
    QWidget* parent)
    : TCF_Login(parent)
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao"));
    setWindowTitle(QStringLiteral("Permissão Usuário"));
}
