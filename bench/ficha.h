#pragma once

#include "bench/tela.h"

#include <libpq-fe.h>

// The item editor's technical-sheet tab on the demo's sheet that nests two
// levels of components.
namespace korva::bench {

// Preparing the tab (prepara) for that sheet, on the planner's session: the
// header, the tree to full depth and both grids.
ResultadoAcao medeFichaTecnica(PGconn* host, int repeticoes);

} // namespace korva::bench
