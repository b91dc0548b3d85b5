/*
 * Registers criaProgramacao as the module's schedule screen factory, so the module builds each
 * TF_ProgramacaoOrdemProducao dialog on the data module it passes in.
 */
#include "scheduling/programacao_fabrica.h"

#include "module/library.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

namespace korva::scheduling {

namespace {
QDialog* criaProgramacao(TDataModule_Library& dataModule)
{
    return new TF_ProgramacaoOrdemProducao(dataModule);
}
} // namespace

void instalaProgramacaoOrdemProducao()
{
    module::setScheduleScreenFactory(&criaProgramacao);
}

} // namespace korva::scheduling
