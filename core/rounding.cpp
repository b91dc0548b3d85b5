#include "core/rounding.h"

#include <cmath>

namespace korva::core {

double roundQuantity(double value)
{
    if (!std::isfinite(value))
        return value;
    // Scale in long double and snap away binary noise first: 2.0005 is stored
    // as 2.000499999..., yet users typed an exact half.
    const long double scaled = static_cast<long double>(value) * 1000.0L;
    const long double snapped = std::nearbyint(scaled * 1e6L) / 1e6L;
    const long double floorPart = std::floor(snapped);
    const long double diff = snapped - floorPart;
    long double result;
    if (diff > 0.5L)
        result = floorPart + 1.0L;
    else if (diff < 0.5L)
        result = floorPart;
    else
        result = std::fmod(floorPart, 2.0L) == 0.0L ? floorPart : floorPart + 1.0L;
    return static_cast<double>(result / 1000.0L);
}

bool sameQuantity(double a, double b)
{
    return roundQuantity(a) == roundQuantity(b);
}

} // namespace korva::core
