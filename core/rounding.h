#pragma once

namespace korva::core {

// Quantities are compared at three decimals, halves going to the even
// neighbour, so that 0.0005 and 0.0015 do not both round up and make two
// equal weights look different.
double roundQuantity(double value);

// True when both quantities are equal at three decimals.
bool sameQuantity(double a, double b);

} // namespace korva::core
