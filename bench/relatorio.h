#pragma once

#include "bench/explain.h"
#include "bench/listas.h"
#include "bench/tela.h"

#include <QTextStream>

// The results of one scale as Markdown, the form BENCHMARKS.md keeps them in.
namespace korva::bench {

QString tempo(const Resumo& r);
void escreveListas(QTextStream& out, const std::vector<ResultadoLista>& listas);
void escreveExplain(QTextStream& out, const std::vector<ResultadoExplain>& planos);
void escreveTela(QTextStream& out, const ResultadoTela& tela, const ResultadoPesquisa* pesquisa);
void escreveAcoes(QTextStream& out, const ResultadoTela* tela, const ResultadoPesquisa* pesquisa,
                  const std::vector<ResultadoAcao>& acoes);
void escreveMemoria(QTextStream& out, const ResultadoMemoria& m);

} // namespace korva::bench
