/*
 * Loads the module library first, then hands its error dialog the accounting inconsistencies.
 */
#include "framework/inicializacao.h"

#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "module/U_Erro.h"
#include "module/library.h"

namespace korva::framework {

void inicializaFramework()
{
    module::libraryLoad();
    // No error dialog means nothing to link, so that step is skipped.
    if (TF_Erro* erro = module::errorDialog())
        LigaInconsistenciasAoErro(*erro);
}

} // namespace korva::framework
