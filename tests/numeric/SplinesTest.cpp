// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/Splines.h"

#include "numeric/Checked.h"
#include "numeric/IntervalSearch.h"
#include "NumericTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using fm::test::Close;

// Every construction and its value evaluator behind one interface, so that the rules shared by all the
// curves (edges, few nodes, bad input) are checked once for each of them.
struct Curve {
    // Printed with each failure, since one loop covers all the curves.
    std::string name;
    // Builds into coefficient arrays of n elements (filled with `fill` first) and returns them.
    std::function<void(int32_t, const double*, const double*, std::vector<std::vector<double>>&)> build;
    std::function<double(double, int32_t, const double*, const double*, const std::vector<std::vector<double>>&)> value;
    // Null for the curves without a slope evaluator here, so test it before calling.
    std::function<double(double, int32_t, const double*, const double*, const std::vector<std::vector<double>>&)> slope;
};

// Marks coefficient elements that nothing has written; tests compare against it exactly.
constexpr double Fill = 12345.0;

// Each entry adapts one spline to the common signatures and assigns its coefficient arrays by
// position in Coef. Spline3P takes three, SplineSmooth four, SplineStrain and Spline2P one; unused
// arrays keep Fill. A build and its evaluators must use the same positions, or an evaluator reads
// another coefficient.
std::vector<Curve> curves()
{
    using Coef = std::vector<std::vector<double>>;
    return {
        {"Spline3P",
         [](int32_t n, const double* x, const double* y, Coef& c) { fm::Spline3P(n, x, y, c[0].data(), c[1].data(), c[2].data()); },
         [](double t, int32_t n, const double* x, const double* y, const Coef& c) {
             return fm::Spline3PValue(t, n, x, y, c[0].data(), c[1].data(), c[2].data());
         },
         nullptr},
        {"SplineStrain",
         [](int32_t n, const double* x, const double* y, Coef& c) { fm::SplineStrain(n, x, y, 1.0, c[0].data()); },
         [](double t, int32_t n, const double* x, const double* y, const Coef& c) {
             // The tension must equal the 1.0 given to the construction, because the stored
             // coefficients are meaningful only together with it.
             return fm::SplineStrainValue(t, n, x, y, 1.0, c[0].data());
         },
         [](double t, int32_t n, const double* x, const double* y, const Coef& c) {
             return fm::SplineStrainDiff1(t, n, x, y, 1.0, c[0].data());
         }},
        {"SplineSmooth",
         [](int32_t n, const double* x, const double* y, Coef& c) {
             // With the weight 0 the smoothing spline interpolates, which it must do to share the
             // node test with the other curves.
             fm::SplineSmooth(n, x, y, 0.0, c[0].data(), c[1].data(), c[2].data(), c[3].data());
         },
         [](double t, int32_t n, const double* x, const double* y, const Coef& c) {
             return fm::SplineSmoothValue(t, n, x, y, c[0].data(), c[1].data(), c[2].data(), c[3].data());
         },
         [](double t, int32_t n, const double* x, const double* y, const Coef& c) {
             return fm::SplineSmoothDiff1(t, n, x, y, c[0].data(), c[1].data(), c[2].data(), c[3].data());
         }},
        {"Spline2P",
         [](int32_t n, const double* x, const double* y, Coef& c) { fm::Spline2P(n, x, y, c[0].data()); },
         [](double t, int32_t n, const double* x, const double* y, const Coef& c) {
             return fm::Spline2PValue(t, n, x, y, c[0].data());
         },
         nullptr},
    };
}

// Four arrays serve the curve that needs the most. With n = 0 they are empty, so an evaluator
// given them has no coefficient to read.
std::vector<std::vector<double>> coefficients(size_t n) { return std::vector<std::vector<double>>(4, std::vector<double>(n, Fill)); }

TEST(Splines, EveryCurvePassesThroughItsNodesAndUsesTheLeftPieceAtAnInnerNode)
{
    const std::vector<double> x = {0, 0.5, 2, 3, 4.5, 7}, y = {1, -2, 0.5, 4, 3, 3.5};
    for (const Curve& c : curves()) {
        auto coef = coefficients(x.size());
        c.build(6, x.data(), y.data(), coef);
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_TRUE(Close(c.value(x[i], 6, x.data(), y.data(), coef), y[i], 1e-12)) << c.name << " node " << i;
    }
}

TEST(Splines, ConstructionsWithFewerThanThreeNodesLeaveTheirOutputsUntouched)
{
    // Only two elements exist per array, so a construction that ignored the minimum of three nodes
    // would also write out of bounds. The negative count must be harmless as well.
    const double x[] = {0, 1}, y[] = {2, 4};
    for (const Curve& c : curves())
        for (int32_t n : {-1, 0, 1, 2}) {
            auto coef = coefficients(2);
            c.build(n, x, y, coef);
            for (const auto& array : coef)
                EXPECT_EQ(array, std::vector<double>(2, Fill)) << c.name << " n=" << n;
        }
}

// The chart repaints on the first and second sample of a measurement: evaluators then draw the constant
// and the straight line, reading no coefficients; with no nodes at all they raise.
TEST(Splines, EvaluatorsWithOneOrTwoNodesDrawTheConstantOrTheLine)
{
    // The nodes lie on y = 2x, which gives 4 at 2, the extrapolated -2 at -1 and the slope 2. With
    // n = 1 only the first node counts and the value is 2 everywhere.
    const double x[] = {1, 3}, y[] = {2, 6};
    const auto coef = coefficients(0);
    for (const Curve& c : curves()) {
        EXPECT_EQ(c.value(10, 1, x, y, coef), 2) << c.name;
        EXPECT_EQ(c.value(2, 2, x, y, coef), 4) << c.name;
        EXPECT_EQ(c.value(-1, 2, x, y, coef), -2) << c.name;
        EXPECT_THROW(c.value(2, 0, x, y, coef), fm::InterpolationError) << c.name;
        if (c.slope) {
            EXPECT_EQ(c.slope(5, 1, x, y, coef), 0) << c.name;
            EXPECT_EQ(c.slope(5, 2, x, y, coef), 2) << c.name;
        }
    }
    // The null pointers are legal here because two nodes need no coefficients.
    EXPECT_EQ(fm::SplineStrainDiff2(2, 2, x, y, 1.0, nullptr), 0);
    EXPECT_EQ(fm::SplineSmoothDiff2(2, 2, x, y, nullptr, nullptr, nullptr, nullptr), 0);
    // Two nodes at the same abscissa define no line. The second derivative must raise as well,
    // although on a proper line it is simply 0.
    const double same[] = {1, 1};
    EXPECT_THROW(fm::Spline3PValue(2, 2, same, y, nullptr, nullptr, nullptr), fm::ArithmeticError);
    EXPECT_THROW(fm::SplineStrainDiff2(2, 2, same, y, 1.0, nullptr), fm::ArithmeticError);
}

TEST(Splines, BadNodesRaiseFromEveryConstruction)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { std::vector<double> x, y; const char* what; };
    const Case cases[] = {
        {{0, 1, 1, 2}, {0, 1, 2, 3}, "equal neighbouring abscissae"},
        {{0, 0, 1, 2}, {0, 0, 2, 3}, "equal abscissae with equal ordinates (0/0)"},
        {{0, 1, nan, 3}, {0, 1, 2, 3}, "NaN abscissa"},
        {{0, 1, 2, 3}, {0, inf, 2, 3}, "infinite ordinate"},
        {{0, 1, 2, inf}, {0, 1, 2, 3}, "infinite abscissa"},
    };
    // EXPECT_THROW also accepts classes derived from the named one, so this fixes that an
    // arithmetic error is raised but not which kind.
    for (const Curve& c : curves())
        for (const Case& k : cases) {
            auto coef = coefficients(4);
            EXPECT_THROW(c.build(4, k.x.data(), k.y.data(), coef), fm::ArithmeticError) << c.name << ": " << k.what;
        }
}

TEST(Splines, EvaluatorsRefuseANonFiniteAbscissa)
{
    const std::vector<double> x = {0, 1, 2, 3}, y = {0, 1, 0, 1};
    for (const Curve& c : curves()) {
        auto coef = coefficients(4);
        c.build(4, x.data(), y.data(), coef);
        // The two kinds of bad abscissa are told apart: NaN is an invalid operation, infinity an
        // overflow.
        EXPECT_THROW(c.value(std::nan(""), 4, x.data(), y.data(), coef), fm::InvalidOperationError) << c.name;
        EXPECT_THROW(c.value(HUGE_VAL, 4, x.data(), y.data(), coef), fm::OverflowError) << c.name;
    }
}

// The search guesses the piece from even spacing before it bisects; whatever the grid, the piece must be
// the first node not below x, within 1..n-1.
TEST(IntervalSearch, GuessAndBisectionAgreeWithTheFirstNodeNotBelow)
{
    // The fixed seed repeats the same grids in every run. Jitter of at most 0.3 keeps neighbours
    // on the unit grid at least 0.4 apart, and spread is always positive, so the nodes stay
    // strictly increasing as the search requires.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3), spread(0.01, 5.0);
    for (int grid = 0; grid < 3; ++grid)
        for (int32_t n : {2, 3, 4, 7, 100, 1001}) {
            std::vector<double> x(n);
            // Grid 0 is evenly spaced, where the guess fits best. Grid 1 is nearly even, and grid
            // 2 has random steps between 0.01 and 5, where the guess can be far off.
            for (int32_t i = 0; i < n; ++i)
                x[i] = grid == 0 ? 10.0 + 2 * i : grid == 1 ? i + jitter(rng) : (i ? x[i - 1] + spread(rng) : -3.0);
            // Starting with the nodes themselves tests exact equality, where the piece ending at
            // the node has to win. The random probes added below reach 5 beyond both ends.
            std::vector<double> probes = x;
            std::uniform_real_distribution<double> at(x.front() - 5, x.back() + 5);
            for (int i = 0; i < 300; ++i)
                probes.push_back(at(rng));
            for (double p : probes) {
                // The clamp gives outside points the end pieces. For the nodes 10, 12, 14 the
                // probe 12 gives 1 and 13 gives 2; 9 gives 0, raised to 1, and 20 gives 3, lowered
                // to 2.
                const auto want = std::clamp<int32_t>(
                    static_cast<int32_t>(std::lower_bound(x.begin(), x.end(), p) - x.begin()), 1, n - 1);
                // ASSERT ends the test at the first mismatch instead of printing one failure for
                // each of several hundred probes.
                ASSERT_EQ(fm::detail::FindInterval(p, n, x.data()), want) << "grid " << grid << " n " << n << " x " << p;
            }
        }
}

TEST(Spline3P, ReproducesACubicWithFourOrMoreNodes)
{
    // On y = x^3 the curve must agree with the cubic between uneven nodes and also outside them,
    // at -0.5 and 6.
    const std::vector<double> x = {0, 1, 2, 3, 4.5, 5};
    std::vector<double> y, b(6), c(6), d(6);
    for (double v : x)
        y.push_back(v * v * v);
    fm::Spline3P(6, x.data(), y.data(), b.data(), c.data(), d.data());
    for (double t : {1.7, -0.5, 4.8, 6.0})
        EXPECT_TRUE(Close(fm::Spline3PValue(t, 6, x.data(), y.data(), b.data(), c.data(), d.data()), t * t * t, 1e-12))
            << t;
    // For x^3 the slope at 5 is 3 * 25 = 75 and half the second derivative is 3 * 5 = 15. No piece
    // starts at the last node, so its cubic coefficient repeats that of the last piece.
    EXPECT_TRUE(Close(b[5], 75.0));  // slope at the last node
    EXPECT_TRUE(Close(c[5], 15.0));  // half the second derivative there
    EXPECT_EQ(d[5], d[4]);
}

TEST(Spline3P, ThreeNodesGiveTheParabola)
{
    // The nodes lie on y = x^2, so the slopes are 2x, half the second derivative is 1 and the
    // cubic term vanishes.
    const double x[] = {0, 1, 2}, y[] = {0, 1, 4};
    double b[3], c[3], d[3];
    fm::Spline3P(3, x, y, b, c, d);
    const double wantB[] = {0, 2, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Close(b[i], wantB[i])) << i;
        EXPECT_TRUE(Close(c[i], 1.0)) << i;
        EXPECT_TRUE(Close(d[i], 0.0)) << i;
    }
    EXPECT_TRUE(Close(fm::Spline3PValue(1.5, 3, x, y, b, c, d), 2.25));
    EXPECT_TRUE(Close(fm::Spline3PValue(-1, 3, x, y, b, c, d), 1.0));  // the first piece extrapolated
}

TEST(Hyperbolic, FallBackToOneOnOverflowOnly)
{
    EXPECT_EQ(fm::HypSin(800), 1);
    // The fallback is +1 for a negative argument too, so the sign is lost on overflow.
    EXPECT_EQ(fm::HypSin(-800), 1);
    EXPECT_EQ(fm::HypCos(800), 1);
    // Here 1 is the true value of cosh(0), not the fallback.
    EXPECT_EQ(fm::HypCos(0), 1);
    EXPECT_EQ(fm::HypSin(0), 0);
    EXPECT_TRUE(Close(fm::HypSin(-2), std::sinh(-2.0), 1e-15));
    // cosh(709) is about 4.1e307 and still fits a double, so the fallback must not set in yet.
    EXPECT_TRUE(Close(fm::HypCos(709), std::cosh(709.0), 1e-14));
}

TEST(SplineStrain, CollinearPointsGiveTheLine)
{
    // Points on y = 2x + 1. Without any bend the node values in m vanish, and the curve stays on
    // the line beyond both ends.
    const double x[] = {0, 1, 2.5, 3, 6}, y[] = {1, 3, 6, 7, 13};
    double m[5];
    fm::SplineStrain(5, x, y, 1.0, m);
    for (double v : m)
        EXPECT_NEAR(v, 0.0, 1e-13);
    for (double t : {-1.0, 0.3, 2.5, 4.0, 8.0}) {
        EXPECT_TRUE(Close(fm::SplineStrainValue(t, 5, x, y, 1.0, m), 2 * t + 1)) << t;
        EXPECT_TRUE(Close(fm::SplineStrainDiff1(t, 5, x, y, 1.0, m), 2.0)) << t;
    }
}

TEST(SplineStrain, SymmetricDataGiveSymmetricCurvatureAndContinuousDerivatives)
{
    const double x[] = {0, 1, 2, 3, 4}, y[] = {0, 1, 4, 9, 16};
    double m[5];
    fm::SplineStrain(5, x, y, 1.0, m);
    EXPECT_TRUE(Close(m[0], m[4]));
    EXPECT_TRUE(Close(m[1], m[3]));
    for (double v : m)
        EXPECT_GT(v, 0);
    EXPECT_TRUE(Close(fm::SplineStrainDiff1(2, 5, x, y, 1.0, m), 4.0));
    // m holds the second derivatives of the curve at the nodes, so the evaluator has to return
    // them there.
    for (int j = 0; j < 5; ++j)
        EXPECT_TRUE(Close(fm::SplineStrainDiff2(x[j], 5, x, y, 1.0, m), m[j])) << j;
    // At an inner node the evaluators use the left piece; just right of it the right piece takes over.
    for (int j = 1; j < 4; ++j) {
        EXPECT_NEAR(fm::SplineStrainDiff1(x[j], 5, x, y, 1.0, m), fm::SplineStrainDiff1(x[j] + 1e-9, 5, x, y, 1.0, m), 1e-7);
        EXPECT_NEAR(fm::SplineStrainDiff2(x[j], 5, x, y, 1.0, m), fm::SplineStrainDiff2(x[j] + 1e-9, 5, x, y, 1.0, m), 1e-7);
    }
}

TEST(SplineStrain, NonPositiveTensionRaises)
{
    const double x[] = {0, 1, 2}, y[] = {0, 1, 0};
    double m[3] = {Fill, Fill, Fill};
    // A failed construction must leave the output as it was, which the Fill value in m[0] shows
    // afterwards.
    EXPECT_THROW(fm::SplineStrain(3, x, y, -1.0, m), fm::InvalidOperationError);
    EXPECT_THROW(fm::SplineStrain(3, x, y, 0.0, m), fm::ArithmeticError);
    EXPECT_EQ(m[0], Fill);
}

// Nodes 1000 s apart (a 3-hour measurement at 10 calculation points): sinh(1000) overflows a double, and
// the hyperbolic helpers' fallback to 1 would cancel the last pivot to zero ("division by zero").
// The spline must stay a true tension spline: through the nodes, nearly straight between them, with
// continuous derivatives.
TEST(SplineStrain, NodesFarApartGiveANearlyStraightCurveNotAnError)
{
    const double x[] = {0, 1000, 2000, 3000, 4000}, y[] = {0, 5, 3, 8, 8.5};
    double m[5];
    // ASSERT rather than EXPECT, because after a throw the checks below would read an m that was
    // never filled.
    ASSERT_NO_THROW(fm::SplineStrain(5, x, y, 1.0, m));
    for (int j = 0; j < 5; ++j)
        EXPECT_TRUE(Close(fm::SplineStrainValue(x[j], 5, x, y, 1.0, m), y[j], 1e-12)) << j;
    for (int k = 1; k < 5; ++k) {
        const double chord = (y[k] - y[k - 1]) / (x[k] - x[k - 1]);
        const double mid = (x[k] + x[k - 1]) / 2;
        EXPECT_NEAR(fm::SplineStrainValue(mid, 5, x, y, 1.0, m), (y[k] + y[k - 1]) / 2, 0.01) << k;
        EXPECT_NEAR(fm::SplineStrainDiff1(mid, 5, x, y, 1.0, m), chord, 1e-4) << k;
        // Bending fades exponentially away from a node. The middle lies 500 from both ends and
        // exp(-500) is about 7e-218, far below the tolerance.
        EXPECT_NEAR(fm::SplineStrainDiff2(mid, 5, x, y, 1.0, m), 0.0, 1e-100) << k;
    }
    for (int j = 1; j < 4; ++j) {
        EXPECT_NEAR(fm::SplineStrainDiff1(x[j], 5, x, y, 1.0, m), fm::SplineStrainDiff1(x[j] + 1e-7, 5, x, y, 1.0, m), 1e-8);
        EXPECT_NEAR(fm::SplineStrainDiff2(x[j], 5, x, y, 1.0, m), fm::SplineStrainDiff2(x[j] + 1e-7, 5, x, y, 1.0, m), 1e-8);
    }
    // At 100 past the last node the exponential growth reaches about exp(100), or 3e43, which a
    // double holds easily. At 1e6 it exceeds the range and has to raise instead of returning
    // infinity.
    EXPECT_NO_THROW(fm::SplineStrainValue(4100, 5, x, y, 1.0, m));    // extrapolation a little beyond
    EXPECT_THROW(fm::SplineStrainValue(1e6, 5, x, y, 1.0, m), fm::OverflowError);  // the true value overflows
}

// Across the overflow threshold of sinh (sigma h near 709.78) the plain and the overflow-free forms meet:
// widening one interval from just below to just above it barely moves the curve near either end.
TEST(SplineStrain, CurveIsContinuousAcrossTheOverflowThreshold)
{
    // Five nodes with unit intervals except the third, which is `wide` long. The curve is read at
    // `offset` inside that interval, measured from its left or right end; offset 0 is the node
    // itself.
    auto valueAt = [](double wide, double offset, bool fromRight) {
        const double x[] = {0, 1, 2, 2 + wide, 3 + wide}, y[] = {0, 2, 1, 4, 3};
        double m[5];
        fm::SplineStrain(5, x, y, 1.0, m);
        return fm::SplineStrainValue(fromRight ? 2 + wide - offset : 2 + offset, 5, x, y, 1.0, m);
    };
    // The two widths lie on either side of the threshold. The tolerance leaves room for the real
    // change of the chord: at offset 5 it is 3 * 5 * (1/709.7 - 1/709.9), about 6e-6.
    for (bool fromRight : {false, true})
        for (double offset : {0.0, 0.5, 5.0})
            EXPECT_NEAR(valueAt(709.7, offset, fromRight), valueAt(709.9, offset, fromRight), 1e-5) << offset;
}

TEST(Spline2P, ParabolaThroughFiveNodes)
{
    // The data are squares, yet the curve is not x^2: at 0.5 it gives 37/99 instead of 1/4.
    const double x[] = {0, 1, 2, 3, 4}, y[] = {0, 1, 4, 9, 16};
    double m[5];
    fm::Spline2P(5, x, y, m);
    // The expected numbers fit a second derivative that is constant, equal to m[i], over the
    // half-intervals beside X[i]. From X = 1 to 2 the slope grows by (240 + 184) / 99 / 2 =
    // 212/99, from 184/99 to 4.
    const double wantM[] = {-40.0 / 99, 240.0 / 99, 184.0 / 99, 240.0 / 99, -40.0 / 99};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Close(m[i], wantM[i])) << i;
    struct Case { double x, value; };
    // At 2.5 the value is 4 + 4 * 0.5 + (184/99) / 8 = 617/99. The points -1 and 5 continue the
    // end parabolas outward.
    const Case cases[] = {{0.5, 37.0 / 99}, {2.5, 617.0 / 99}, {-1, -104.0 / 99}, {5, 2272.0 / 99}, {3, 9}};
    for (const Case& c : cases)
        EXPECT_TRUE(Close(fm::Spline2PValue(c.x, 5, x, y, m), c.value)) << c.x;
    // The slope is continuous across a node: 184/99 at X = 1 and 4 at X = 2 from both sides.
    auto slope = [&](double at, double step) { return (fm::Spline2PValue(at + step, 5, x, y, m) - fm::Spline2PValue(at, 5, x, y, m)) / step; };
    for (double step : {-1e-6, 1e-6}) {
        EXPECT_NEAR(slope(1, step), 184.0 / 99, 1e-5);
        EXPECT_NEAR(slope(2, step), 4.0, 1e-5);
    }
}

TEST(Spline2P, CollinearPointsGiveTheLine)
{
    // Points on y = 1 - x, which gives -1.2 at 2.2.
    const double x[] = {0, 1, 3, 4}, y[] = {1, 0, -2, -3};
    double m[4];
    fm::Spline2P(4, x, y, m);
    for (double v : m)
        EXPECT_NEAR(v, 0.0, 1e-14);
    EXPECT_TRUE(Close(fm::Spline2PValue(2.2, 4, x, y, m), -1.2));
}

TEST(Lagrange, PolynomialThroughThePoints)
{
    const double x[] = {0, 1, 2, 3}, y[] = {1, 3, 2, 5};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Close(fm::LagrangValue(x[i], 4, x, y), y[i]));
    // The basis weights at 1.5 are -1/16, 9/16, 9/16 and -1/16, so the value is (-1 + 27 + 18 - 5)
    // / 16 = 39/16.
    EXPECT_TRUE(Close(fm::LagrangValue(1.5, 4, x, y), 39.0 / 16));
    // No points give the empty sum 0, unlike the spline evaluators, which raise.
    EXPECT_EQ(fm::LagrangValue(1.5, 0, x, y), 0);
}

TEST(Lagrange, RepeatedNodeFactorIsSkipped)
{
    // The factor between the two nodes at 1 would divide by zero and is left out. At 0.5 each of
    // them then has the weight 0.5, and the sum is 0.5 * 1 + 0.5 * 2 = 1.5.
    const double x[] = {0, 1, 1}, y[] = {0, 1, 2};
    EXPECT_TRUE(Close(fm::LagrangValue(0.5, 3, x, y), 1.5));
}

TEST(Lagrange, AtMostOneHundredPoints)
{
    std::vector<double> x(101), y(101);
    for (int i = 0; i < 101; ++i) {  // Chebyshev nodes keep the basis polynomials small
        x[i] = std::cos(M_PI * (2 * i + 1) / 202.0);
        y[i] = 3 * x[i] - 1;
    }
    // 100 is the largest count accepted. The data lie on y = 3x - 1, which the polynomial must
    // reproduce; the wide tolerance allows for rounding in products of 99 factors.
    EXPECT_TRUE(Close(fm::LagrangValue(0.505, 100, x.data(), y.data()), 3 * 0.505 - 1, 1e-6));
    EXPECT_THROW(fm::LagrangValue(0.5, 101, x.data(), y.data()), fm::InterpolationError);
    // With a single node the basis product has no factors and the node would not affect the
    // result, yet NaN must still raise.
    const double bad[] = {std::nan("")};
    EXPECT_THROW(fm::LagrangValue(0.5, 1, bad, y.data()), fm::InvalidOperationError);
}

}  // namespace
