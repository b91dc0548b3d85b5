/*
 * Checks that quantities round to three decimals with exact halves going to the even last digit,
 * and that sameQuantity compares two quantities at that precision.
 */
#include "core/rounding.h"

#include <gtest/gtest.h>

using korva::core::roundQuantity;
using korva::core::sameQuantity;

TEST(RoundQuantity, HalvesGoToTheEvenNeighbourAtThreeDecimals)
{
    struct Case {
        double in, out;
    } cases[] = {
        {2.0005, 2.0},   {2.0015, 2.002}, {2.0025, 2.002}, {-2.0005, -2.0}, {-2.0015, -2.002},
        {1.23449, 1.234}, {1.23451, 1.235}, {0.0, 0.0},     {1234567.8915, 1234567.892},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundQuantity(c.in), c.out) << c.in;
}

TEST(RoundQuantity, QuantitiesEqualAtThreeDecimalsCompareEqual)
{
    // 10.0004 and 10.0 agree at three decimals, while 10.0006 rounds to 10.001 and does not.
    EXPECT_TRUE(sameQuantity(10.0004, 10.0));
    EXPECT_TRUE(sameQuantity(0.1 + 0.2, 0.3));
    EXPECT_FALSE(sameQuantity(10.0006, 10.0));
}
