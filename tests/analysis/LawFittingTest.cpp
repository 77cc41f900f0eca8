// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/LawFitting.h"
#include "analysis/LawReport.h"

#include "analysis/DistributionPlot.h"

#include "numeric/Checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fm {
namespace {

// Runs the fitting stage on copies of the pairs.
LawFittingStage Fit(std::vector<double> r, std::vector<double> p)
{
    return FitDistribution(static_cast<int32_t>(r.size()), r.data(), p.data());
}

TEST(SortByRadius, DescendingRadiiComeOutAscendingWithTheirIncrements)
{
    double r[] = {30, 20, 10, 25};
    double p[] = {3, 2, 1, 2.5};
    SortByRadius(4, r, p);
    EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{10, 20, 25, 30}));
    EXPECT_EQ(std::vector<double>(p, p + 4), (std::vector<double>{1, 2, 2.5, 3}));
}

TEST(FitDistribution, FirstPointBecomesTheLastClass)
{
    // Time order: the first point has the largest radius.
    const auto stage = Fit({40, 30, 20, 10}, {1.0, 0.5, 0.8, 0.9});
    const TSizeClasses& c = stage.Fit->Classes;
    ASSERT_EQ(c.ClassCount, 4);
    EXPECT_EQ(c.Radius[3], 40);
    EXPECT_EQ(c.Weight[3], 100);
    EXPECT_EQ(c.Weight[0], 90);
}

TEST(FitDistribution, WeighsTrimsAndKeepsInnerZeroClasses)
{
    // Percentages: 0.5 -> 0 (half to even), 1.5 -> 2, 100, 0 inside, 50, negative -> 0.
    const auto stage = Fit({1, 2, 3, 4, 5, 6}, {0.5, 1.5, 100, 0, 50, -3});
    ASSERT_TRUE(stage.Messages.empty());
    const DistributionFit& fit = *stage.Fit;
    const TSizeClasses& c = fit.Classes;
    ASSERT_EQ(c.ClassCount, 4);
    EXPECT_EQ(std::vector<double>(c.Radius, c.Radius + 4), (std::vector<double>{2, 3, 4, 5}));
    EXPECT_EQ(std::vector<int>(c.Weight, c.Weight + 4), (std::vector<int>{2, 100, 0, 50}));
    EXPECT_DOUBLE_EQ(fit.F[0], 2.0 / 152);
    EXPECT_DOUBLE_EQ(fit.F[1], 102.0 / 152);
    EXPECT_DOUBLE_EQ(fit.F[2], 102.0 / 152);  // flat step over the empty class
    EXPECT_EQ(fit.F[3], 0.9999);
    EXPECT_DOUBLE_EQ(fit.G[0], 2.0 / (1 * 152));  // lower edge 2*2 - 3 = 1
    EXPECT_EQ(fit.G[2], 0.0);
    EXPECT_DOUBLE_EQ(fit.G[3], 50.0 / 152);
    EXPECT_NE(fit.Best, Law::None);
}

TEST(FitDistribution, LowerEdgeIsZeroWhenTwiceTheFirstRadiusIsNotAboveTheSecond)
{
    const auto stage = Fit({1, 3, 4}, {50, 100, 80});
    EXPECT_DOUBLE_EQ(stage.Fit->G[0], 50.0 / (1 * 230));  // class from 0 to 1
    const auto exactlyZero = Fit({2, 4, 5}, {50, 100, 80});
    EXPECT_DOUBLE_EQ(exactlyZero.Fit->G[0], 50.0 / (2 * 230));
}

TEST(FitDistribution, NoPointsIsNoData)
{
    const auto stage = Fit({}, {});
    EXPECT_TRUE(stage.NoData);
    EXPECT_TRUE(stage.Messages.empty());
}

TEST(FitDistribution, LargestIncrementZeroIsNotProtected)
{
    EXPECT_THROW(Fit({3, 2, 1}, {0, 0, 0}), ArithmeticError);
    EXPECT_THROW(Fit({3, 2, 1}, {-1, 0, -2}), ArithmeticError);
}

TEST(FitDistribution, DegenerateTablesFailInsideTheProtectedBlock)
{
    const struct {
        const char* what;
        std::vector<double> r, p;
    } cases[] = {
        {"zero radii", {0, 0, 0}, {1, 2, 3}},
        {"a single class left", {1, 2, 3}, {0, 5, 0}},
        {"equal neighbouring radii", {1, 2, 2, 3}, {1, 2, 3, 4}},
        {"every increment negative", {1, 2, 3}, {-1, -2, -3}},
    };
    for (const auto& c : cases) {
        const auto stage = Fit(c.r, c.p);
        EXPECT_EQ(stage.Messages, std::vector<std::string>{CannotFinishMessage}) << c.what;
        EXPECT_EQ(stage.Fit->Best, Law::None) << c.what;
        // With no law fitted the report's first median has l = 0 and a = 0: it is not protected.
        std::vector<std::string> lines;
        EXPECT_THROW(AppendReport(*stage.Fit, '.', lines), ArithmeticError) << c.what;
        EXPECT_EQ(lines.size(), 5u) << c.what;
    }
}

TEST(FitDistribution, SingleClassTakesItsOwnRadiusAsTheSecond)
{
    const auto stage = Fit({1, 2, 3}, {0, 5, 0});
    EXPECT_EQ(stage.Fit->Classes.ClassCount, 1);
    EXPECT_EQ(LowerClassEdge(stage.Fit->Classes), 2.0);
}

TEST(ChooseLaw, SmallestErrorBelow1E34WithTiesToTheEarlierLaw)
{
    const struct {
        double q[4];
        Law best;
    } cases[] = {
        {{0.5, 0.2, 0.2, 0.3}, Law::RosinRammler},
        {{0.1, 0.1, 0.1, 0.1}, Law::Gaudin},
        {{0.4, 0.3, 0.2, 0.1}, Law::LogNormal},
        {{1E34, 1E34, 2E34, 1E35}, Law::None},
        {{1E34, 1E34, 9.9E33, 1E35}, Law::Normal},
    };
    for (const auto& c : cases) {
        std::array<LawEstimate, LawCount> laws{};
        for (int k = 0; k < LawCount; ++k)
            laws[k].Q = c.q[k];
        EXPECT_EQ(ChooseLaw(laws), c.best);
    }
}

// A class table whose fractions follow a law exactly (the last replaced by 0.9999 is left out).
TSizeClasses Radii(const std::vector<double>& x)
{
    TSizeClasses c;
    c.ClassCount = static_cast<uint16_t>(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        c.Radius[i] = x[i];
        c.Weight[i] = 1;
    }
    return c;
}

TEST(Fits, RecoverTheParametersOfExactData)
{
    const std::vector<double> x = {2, 3, 5, 8, 11, 15};
    const TSizeClasses classes = Radii(x);
    std::vector<double> F;
    for (double d : x)
        F.push_back(GaudinIntegral(1.3, 20, d));
    double l = 0, a = 0, q = 1;
    FitGaudin(classes, F.data(), l, a, q);
    EXPECT_NEAR(l, 1.3, 1e-12);
    EXPECT_NEAR(a, 20, 1e-10);
    EXPECT_NEAR(q, 0, 1e-20);

    F.clear();
    for (double d : x)
        F.push_back(RosinRammlerIntegral(2.2, 9, d));
    FitRosinRammler(classes, F.data(), a, l, q);
    EXPECT_NEAR(a, 2.2, 1e-10);
    EXPECT_NEAR(l, 9, 1e-10);
    EXPECT_NEAR(q, 0, 1e-20);
}

TEST(Fits, NormalCentreIsThePlainMeanAndSpreadIsWeighted)
{
    TSizeClasses c = Radii({1, 2, 6});
    c.Weight[0] = 1;
    c.Weight[1] = 2;
    c.Weight[2] = 1;
    const double F[] = {0.25, 0.75, 0.9999};
    double s = 0, d50 = 0, q = 0;
    FitNormal(c, F, s, d50, q);
    EXPECT_DOUBLE_EQ(d50, 3.0);
    // (1*4 + 2*1 + 1*9) * 3/2 / 4
    EXPECT_DOUBLE_EQ(s, std::sqrt(15 * 1.5 / 4));
    EXPECT_NEAR(q, std::pow(0.25 - NormalIntegral(s, 3, 1), 2) + std::pow(0.75 - NormalIntegral(s, 3, 2), 2) +
                       std::pow(0.9999 - NormalIntegral(s, 3, 6), 2),
                1e-15);
}

TEST(Fits, LogNormalFindsTheDeviatesOfALogNormalTable)
{
    const std::vector<double> x = {3, 4, 5, 6, 8, 10, 13, 17, 22, 30};
    std::vector<double> F;
    for (double d : x)
        F.push_back(LogNormalIntegral(std::log(1.6), std::log(9.0), d));
    F.back() = 0.9999;
    double lnS = 0, lnD50 = 0, q = 1;
    FitLogNormal(Radii(x), F.data(), lnS, lnD50, q);
    // The deviate search stops within 0.001 of each fraction, so the fit is close, not exact.
    EXPECT_NEAR(lnS, std::log(1.6), 0.05);
    EXPECT_NEAR(lnD50, std::log(9.0), 0.05);
    EXPECT_LT(q, 5e-3);
}

TEST(Laws, MediansHalveTheIntegralFunctions)
{
    EXPECT_EQ(NormalProbability(0), 0.5);
    EXPECT_NEAR(NormalProbability(1.96), 0.9750021048517795, 1.5e-7);  // A&S 26.2.19: error below 1.5e-7
    EXPECT_NEAR(NormalProbability(-1.0) + NormalProbability(1.0), 1.0, 1e-15);
    EXPECT_NEAR(GaudinIntegral(1.7, 12, GaudinMedian(1.7, 12)), 0.5, 1e-12);
    EXPECT_NEAR(RosinRammlerIntegral(2.5, 12, RosinRammlerMedian(2.5, 12)), 0.5, 1e-12);
    EXPECT_NEAR(GaudinMedian(2, 10), 10 * std::sqrt(0.5 / 0.8), 1e-12);
    EXPECT_NEAR(RosinRammlerMedian(2, 10), 10 * std::sqrt(std::log(2.0)), 1e-12);
    // The densities use the approximations of 2 pi of the method.
    EXPECT_DOUBLE_EQ(NormalDensity(2, 5, 5), 1 / (std::sqrt(6.28) * 2));
    EXPECT_DOUBLE_EQ(LogNormalDensity(0.5, std::log(4.0), 4), 1 / (std::sqrt(6.2832) * 0.5 * 4));
    EXPECT_THROW(GaudinMedian(0, 0), ArithmeticError);
    EXPECT_THROW(LogNormalDensity(0.5, 1, 0), ArithmeticError);
}

TEST(AppendReport, ThirtyTwoLinesWithAChosenLawAndThirtyOneWithout)
{
    DistributionFit fit;
    fit.Laws = {LawEstimate{2, 10, 0.4}, LawEstimate{2, 10, 0.3}, LawEstimate{3, 7.25, 0.2},
                LawEstimate{0.5, 2, 0.1}};
    fit.Best = Law::Normal;
    std::vector<std::string> lines;
    AppendReport(fit, ',', lines);
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[19], "S=3,000");
    EXPECT_EQ(lines[20], "d50=7,250");
    EXPECT_EQ(lines[21], "Медианный диаметр d50=7,250 мкм");
    EXPECT_EQ(lines[31], "Данные описываются Ноpмальным законом");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[23], "");

    fit.Best = Law::None;
    lines.clear();
    AppendReport(fit, '.', lines);
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[30], "Интегральная оценка погрешности Q=0.100");
}

}  // namespace
}  // namespace fm
