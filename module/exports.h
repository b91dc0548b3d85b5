#pragma once

#include <libpq-fe.h>

// The three entry points the host calls, in this order: DBSync once (again to
// hand over another connection), Ex_F_ProgramacaoOrdemProducao as often as
// wanted, LibExit once before unloading.
extern "C" {
__attribute__((visibility("default"))) void DBSync(void* application, PGconn* connection, void* reserved);
__attribute__((visibility("default"))) void Ex_F_ProgramacaoOrdemProducao(void* application, unsigned char Modal);
__attribute__((visibility("default"))) void LibExit();
}
