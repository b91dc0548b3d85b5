#pragma once

#include "bench/tela.h"

#include <libpq-fe.h>

// "Atualizar Matéria-Prima" on the scaled data.
namespace korva::bench {

// The raw material of the busiest open order (most items, all with a
// technical sheet) rebuilt from the sheets and listed again, on the
// planner's session. Each repetition runs in a transaction rolled back
// afterwards, so every one rebuilds the lines from the same state and the
// database ends as it began.
ResultadoAcao medeMateriaPrima(PGconn* host, int repeticoes);

} // namespace korva::bench
