#pragma once

// Hands the module the builder of the scheduling screen; the shared library
// calls it when it is loaded, and tests that open the screen through the
// module do the same.
namespace korva::scheduling {
void instalaProgramacaoOrdemProducao();
}
