// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/SmoothFuncs.h"
#include "numeric/Splines.h"

#include "numeric/Checked.h"
#include "NumericTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using fm::test::Close;

// The smoothing spline of one series with one weight, with its coefficient arrays.
class SmoothingSpline : public ::testing::Test {
protected:
    // The arrays are sized from x, so y needs at least as many elements. All four coefficient
    // arrays are zeroed anew, which lets one test call build repeatedly with different weights. If
    // the construction throws, the fixture already holds the new nodes, so the evaluators must not
    // be used after that.
    void build(std::vector<double> x, std::vector<double> y, double smooth)
    {
        m_x = std::move(x);
        m_y = std::move(y);
        const size_t n = m_x.size();
        m_d.assign(n, 0.0);
        m_c.assign(n, 0.0);
        m_b.assign(n, 0.0);
        m_a.assign(n, 0.0);
        fm::SplineSmooth(count(), m_x.data(), m_y.data(), smooth, m_d.data(), m_c.data(), m_b.data(), m_a.data());
    }
    int32_t count() const { return static_cast<int32_t>(m_x.size()); }
    double value(double t) const { return fm::SplineSmoothValue(t, count(), m_x.data(), m_y.data(), m_d.data(), m_c.data(), m_b.data(), m_a.data()); }
    double diff1(double t) const { return fm::SplineSmoothDiff1(t, count(), m_x.data(), m_y.data(), m_d.data(), m_c.data(), m_b.data(), m_a.data()); }
    double diff2(double t) const { return fm::SplineSmoothDiff2(t, count(), m_x.data(), m_y.data(), m_d.data(), m_c.data(), m_b.data(), m_a.data()); }
    // Sum of squared distances between the data and the curve at the nodes, used as the measure of
    // closeness.
    double residuals() const
    {
        double sum = 0;
        for (size_t i = 0; i < m_x.size(); ++i)
            sum += (m_y[i] - value(m_x[i])) * (m_y[i] - value(m_x[i]));
        return sum;
    }

    // Coefficients in the argument order of the fm functions. The piece from X[k-1] to X[k] keeps
    // its coefficients at index k: A is its starting value, B its starting slope and 2C its
    // starting second derivative.
    std::vector<double> m_x, m_y, m_d, m_c, m_b, m_a;
};

// A zigzag whose slopes alternate between 2 and -1, so every inner node is a corner that smoothing
// has to flatten.
const std::vector<double> ZigX = {0, 1, 2, 3, 4, 5, 6};
const std::vector<double> ZigY = {0, 2, 1, 3, 2, 4, 3};

TEST_F(SmoothingSpline, EndSlopesAreTheEndChordsForEveryWeight)
{
    // The first chord is (2 - 0) / 1 = 2 and the last is (3 - 4) / 1 = -1.
    for (double smooth : {0.0, 1.0, 10.0, 1e4}) {
        build(ZigX, ZigY, smooth);
        EXPECT_TRUE(Close(diff1(0), 2.0, 1e-11)) << smooth;
        EXPECT_TRUE(Close(diff1(6), -1.0, 1e-11)) << smooth;
    }
}

TEST_F(SmoothingSpline, DerivativesAreContinuousAtInnerNodes)
{
    build(ZigX, ZigY, 1.0);
    // At X[j] the evaluators use the piece ending there; the next piece starts with slope B and s'' 2C.
    for (int j = 1; j < 6; ++j) {
        EXPECT_TRUE(Close(value(ZigX[j]), m_a[j + 1], 1e-12)) << j;
        EXPECT_TRUE(Close(diff1(ZigX[j]), m_b[j + 1], 1e-12)) << j;
        EXPECT_TRUE(Close(diff2(ZigX[j]), 2 * m_c[j + 1], 1e-12)) << j;
    }
}

TEST_F(SmoothingSpline, LargerWeightNeverBringsTheCurveCloser)
{
    build(ZigX, ZigY, 0.0);
    EXPECT_LT(residuals(), 1e-25);  // the weight 0 interpolates
    // The rounding residue of the interpolating curve is the starting bound, so even the weight
    // 0.1 must move the curve visibly off the data.
    double previous = residuals();
    for (double smooth : {0.1, 1.0, 10.0, 100.0}) {
        build(ZigX, ZigY, smooth);
        EXPECT_GT(residuals(), previous) << smooth;
        previous = residuals();
    }
}

TEST_F(SmoothingSpline, StraightLineStaysStraight)
{
    // The points lie on y = 1 - 2x at uneven spacing. The probes -1 and 9 fall outside the nodes,
    // so extrapolation has to keep the line too.
    build({0, 1, 3, 3.5, 7}, {1, -1, -5, -6, -13}, 25.0);
    for (double t : {-1.0, 0.5, 3.2, 7.0, 9.0}) {
        EXPECT_TRUE(Close(value(t), 1 - 2 * t, 1e-12)) << t;
        EXPECT_NEAR(diff2(t), 0.0, 1e-12) << t;
    }
}

TEST_F(SmoothingSpline, NegativeWeightMeetingAZeroPivotRaises)
{
    // First pivot h/3 + 2 Smooth/h^2 is exactly 0 for h = 3 and Smooth = -4.5.
    EXPECT_THROW(build({0, 3, 6, 9}, {0, 1, 0, 1}, -4.5), fm::DivisionByZeroError);
    EXPECT_THROW(build({0, 3, 6, 9}, {0, 1, 0, 1}, std::nan("")), fm::InvalidOperationError);
}

TEST(SmoothSeries, WeightZeroKeepsTheSeriesAndAWeightSmoothsIt)
{
    std::vector<double> y = ZigY;
    fm::SmoothSeries(7, ZigX.data(), y.data(), 0.0);
    for (size_t i = 0; i < y.size(); ++i)
        EXPECT_TRUE(Close(y[i], ZigY[i], 1e-12)) << i;
    // SmoothSeries works in place. The series is still the zigzag to within 1e-12 here, so this
    // call smooths practically the original data.
    fm::SmoothSeries(7, ZigX.data(), y.data(), 10.0);
    // Roughness is the sum of absolute second differences. Those of the zigzag are -3, 3, -3, 3,
    // -3, so the original is 15 and the smoothed series must stay below 7.5.
    double roughness = 0, original = 0;
    for (size_t i = 1; i + 1 < y.size(); ++i) {
        roughness += std::fabs(y[i + 1] - 2 * y[i] + y[i - 1]);
        original += std::fabs(ZigY[i + 1] - 2 * ZigY[i] + ZigY[i - 1]);
    }
    EXPECT_LT(roughness, original / 2);
}

TEST(SmoothSeries, FewPointsOrAFailedConstructionLeaveTheSeriesAsItWas)
{
    // The repeated abscissa 1 is reached only with n = 4. That call must throw before it has
    // written anything into y.
    const std::vector<double> x = {0, 1, 1, 2}, y0 = {5, 6, 7, 8};
    for (int32_t n : {0, 1, 2}) {
        std::vector<double> y = y0;
        fm::SmoothSeries(n, x.data(), y.data(), 10.0);
        EXPECT_EQ(y, y0) << n;
    }
    std::vector<double> y = y0;
    EXPECT_THROW(fm::SmoothSeries(4, x.data(), y.data(), 10.0), fm::ArithmeticError);
    EXPECT_EQ(y, y0);
}

}  // namespace
