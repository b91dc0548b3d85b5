#include "module/exports.h"

#include "module/errors.h"
#include "module/library.h"

// No exception may cross into the host: a failure goes to the module's
// error handler like one of any other event handler.

extern "C" void DBSync(void*, PGconn* connection, void*)
{
    korva::module::guardSlot([connection] { korva::module::dbSync(connection); });
}

extern "C" void Ex_F_ProgramacaoOrdemProducao(void*, unsigned char Modal)
{
    korva::module::guardSlot([Modal] { korva::module::openProgramacaoOrdemProducao(Modal != 0); });
}

extern "C" void LibExit()
{
    korva::module::guardSlot([] { korva::module::libExit(); });
}
