#include "module/exports.h"

#include "detail/detalhe_instalacao.h"
#include "framework/inicializacao.h"
#include "lookups/C_PesquisaGlobal5.h"
#include "module/errors.h"
#include "module/library.h"
#include "scheduling/programacao_fabrica.h"

namespace {

// The search dialog lives in the lookups library, above the module's own;
// loading this library tells library load how to build it, before the host
// can call anything.
const bool pesquisaInstalada = (korva::lookups::instalaPesquisaGlobal(), true);
const bool programacaoInstalada = (korva::scheduling::instalaProgramacaoOrdemProducao(), true);
const bool detalheInstalado = (korva::detail::instalaDetalhe(), true);

} // namespace

// No exception may cross into the host: a failure goes to the module's
// error handler like one of any other event handler.

extern "C" void DBSync(void*, PGconn* connection, void*)
{
    korva::module::guardSlot([connection] {
        korva::module::dbSync(connection);
        // The forms sit above the module: the error dialog gets its list of
        // accounting inconsistencies from here, after each library load.
        korva::framework::inicializaFramework();
    });
}

extern "C" void Ex_F_ProgramacaoOrdemProducao(void*, unsigned char Modal)
{
    korva::module::guardSlot([Modal] { korva::module::openProgramacaoOrdemProducao(Modal != 0); });
}

extern "C" void LibExit()
{
    korva::module::guardSlot([] { korva::module::libExit(); });
}
