#pragma once

#include "bench/tela.h"

#include <libpq-fe.h>

// The webhook of a closing: the order with most products of the scaled
// history sent to a receiver on this machine.
namespace korva::bench {

// Two rows: the dispatch as the closing runs it (time to the receiver's
// answer, statements on the module's session), and the order's document
// alone on the integration connection (statements whatever its size).
std::vector<ResultadoAcao> medeWebhooks(PGconn* host, PGconn* admin, const QString& conninfo, int repeticoes);

} // namespace korva::bench
