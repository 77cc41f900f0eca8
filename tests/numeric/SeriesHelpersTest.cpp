// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/SeriesHelpers.h"

#include "numeric/Checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Pins down the edge behaviour of the small array, line-fit and time-format helpers. Each test
// builds its own literal inputs and shares nothing with the others. The array and formatting
// results are compared exactly, while the fitted coefficients allow a few units in the last place.
// Bad input has to surface as an exception.
TEST(SeriesHelpers, ExtremesReadOnlyTheFirstElementForNAtMostOne)
{
    const double a[] = {3, 1, 2};
    EXPECT_EQ(fm::ArrayMin(3, a), 1);
    EXPECT_EQ(fm::ArrayMax(3, a), 3);
    // Even n = 0 yields a[0], so callers must pass at least one readable element. The minimum of 3
    // shows that the smaller 1 behind it is not looked at.
    for (int32_t n : {0, 1}) {
        EXPECT_EQ(fm::ArrayMin(n, a), 3);
        EXPECT_EQ(fm::ArrayMax(n, a), 3);
    }
    const double equal[] = {-4, -4, -4};
    EXPECT_EQ(fm::ArrayMin(3, equal), -4);
    EXPECT_EQ(fm::ArrayMax(3, equal), -4);
}

TEST(SeriesHelpers, WidenEqualRangeOnlyOnExactEquality)
{
    struct Case { double lo, hi, wantLo, wantHi; };
    const Case cases[] = {{5, 5, 4, 6}, {5, 5.5, 5, 5.5}, {-1, -1, -2, 0}, {0, 0, -1, 1}};
    for (const Case& c : cases) {
        double lo = c.lo, hi = c.hi;
        fm::WidenEqualRange(lo, hi);
        EXPECT_EQ(lo, c.wantLo);
        EXPECT_EQ(hi, c.wantHi);
    }
}

TEST(SeriesHelpers, CopyArrayCopiesNElementsAndNothingForNZero)
{
    const double src[] = {1, 2, 3};
    double dst[] = {9, 9, 9};
    fm::CopyArray(0, src, dst);
    EXPECT_EQ(dst[0], 9);
    fm::CopyArray(2, src, dst);
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(dst[1], 2);
    EXPECT_EQ(dst[2], 9);
}

TEST(SeriesHelpers, LineFitAndLineValue)
{
    const double x[] = {0, 1, 2}, y[] = {1, 3, 5};
    double a0 = 0, a1 = 0;
    fm::LineFit(3, x, y, a0, a1);
    EXPECT_DOUBLE_EQ(a0, 1);
    EXPECT_DOUBLE_EQ(a1, 2);
    EXPECT_EQ(fm::LineValue(2, 1, 3), 7);
}

TEST(SeriesHelpers, LineFitWithoutDistinctAbscissaeRaises)
{
    // Both points lie at x = 2, so the line would be vertical and has no finite slope.
    const double x[] = {2, 2}, y[] = {1, 3};
    double a0 = 42, a1 = 43;
    EXPECT_THROW(fm::LineFit(2, x, y, a0, a1), fm::ArithmeticError);
    EXPECT_THROW(fm::LineFit(1, x, y, a0, a1), fm::ArithmeticError);
    EXPECT_THROW(fm::LineFit(0, x, y, a0, a1), fm::InvalidOperationError);  // 0/0
    EXPECT_EQ(a0, 42);  // outputs are written only on success
    EXPECT_EQ(a1, 43);
    const double bad[] = {0, std::nan("")};
    EXPECT_THROW(fm::LineFit(2, bad, y, a0, a1), fm::InvalidOperationError);
}

TEST(SeriesHelpers, SecToMinSecFixesMinutesThenRoundsSecondsHalfToEven)
{
    struct Case { double seconds; const char* text; };
    // Minutes are cut toward zero first and the rounded remainder never carries: 59.7 stays in
    // minute 0 and gives 60, and -90 gives -1 and -30. Ties go to the even second, so 30.5 becomes
    // 30 and 31.5 becomes 32.
    const Case cases[] = {{0, "0:0"},     {65, "1:5"},     {600, "10:0"}, {90.5, "1:30"},
                          {59.7, "0:60"}, {-30, "0:-30"}, {30.5, "0:30"}, {31.5, "0:32"},
                          {-90, "-1:-30"}};
    for (const Case& c : cases)
        EXPECT_EQ(fm::SecToMinSec(c.seconds), c.text) << c.seconds;
    EXPECT_THROW(fm::SecToMinSec(std::nan("")), fm::InvalidOperationError);
    EXPECT_THROW(fm::SecToMinSec(1e12), fm::InvalidOperationError);  // minutes beyond int32
}

}  // namespace
