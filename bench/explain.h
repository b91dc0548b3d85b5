#pragma once

#include "bench/listas.h"
#include "bench/stats.h"

#include <QStringList>

// What the server itself spends on a list: EXPLAIN ANALYZE of the same
// statement with the same values, without per-node timing so that the
// instrumentation costs little.
namespace korva::bench {

struct ResultadoExplain {
    QString nome;
    int linhas = 0;
    Resumo execucao;        // "Execution Time", ms
    Resumo planejamento;    // "Planning Time", ms
    long blocos = 0;        // shared buffers touched by the last run
    QStringList acessos;    // how the plan reaches the orders table, e.g. "Index Scan ix_..."
};

ResultadoExplain explica(PGconn* conn, const Lista& lista, int repeticoes);

} // namespace korva::bench
