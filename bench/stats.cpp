/*
 * Reduces timed repetitions to a median, extremes and an interquartile spread; cronometra times
 * one call with Cronometro's steady clock, and resume sorts its own copy of the samples before
 * quantil reads ranks from it.
 */
#include "bench/stats.h"

#include <algorithm>

namespace korva::bench {

namespace {

// Linear interpolation between the closest ranks.
double quantil(const std::vector<double>& ordenadas, double q)
{
    // With four samples and q = 0.25, pos is 0.75, so the result lies three quarters of the way
    // from the first value to the second.
    const double pos = q * double(ordenadas.size() - 1);
    const auto baixo = size_t(pos);
    const auto alto = std::min(baixo + 1, ordenadas.size() - 1);
    return ordenadas[baixo] + (pos - double(baixo)) * (ordenadas[alto] - ordenadas[baixo]);
}

} // namespace

Resumo resume(std::vector<double> amostras)
{
    Resumo r;
    // Empty input keeps every field at zero, and quantil never sees an empty vector.
    if (amostras.empty())
        return r;
    std::sort(amostras.begin(), amostras.end());
    r.n = int(amostras.size());
    r.mediana = quantil(amostras, 0.5);
    r.minimo = amostras.front();
    r.maximo = amostras.back();
    r.dispersao = r.mediana > 0 ? (quantil(amostras, 0.75) - quantil(amostras, 0.25)) / 2 / r.mediana : 0;
    return r;
}

double cronometra(const std::function<void()>& trabalho)
{
    Cronometro c;
    trabalho();
    return c.ms();
}

} // namespace korva::bench
