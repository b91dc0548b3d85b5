#pragma once

#include <chrono>
#include <functional>
#include <vector>

// Repetitions of one measurement and what the report says of them.
namespace korva::bench {

struct Resumo {
    int n = 0;
    double mediana = 0; // milliseconds
    double minimo = 0;
    double maximo = 0;
    // Half the distance between the quartiles, relative to the median: the
    // spread that one slow outlier does not dominate.
    double dispersao = 0;
};

Resumo resume(std::vector<double> amostras);

// Wall-clock milliseconds of one call.
double cronometra(const std::function<void()>& trabalho);

class Cronometro {
public:
    Cronometro() : inicio_(std::chrono::steady_clock::now()) {}
    double ms() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio_).count();
    }

private:
    std::chrono::steady_clock::time_point inicio_;
};

} // namespace korva::bench
