// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/GrainStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fm {
namespace {

double Phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// A log-normal powder, d50 = 20 um, sg = 2: in phi units a normal law of mean -log2(0.020) = 5.6439 and
// deviation ln sg / ln 2 = 1. With z16 = 0.99446 and z5 = 1.64485 (the normal quantiles) by hand:
//   D16 = 20 * 2^-0.99446 = 10.0385, D84 = 39.8466, span = 2^1.28155 - 2^-1.28155 = 2.01965;
//   mean = phi50 (the law is symmetrical in phi): 20 um;
//   sorting = 2 * 0.99446 / 4 + 2 * 1.64485 / 6.6 = 0.99567 (ln sg / ln 2 = 1 up to the graphic formula);
//   skewness 0; kurtosis = 2 * 1.64485 / (2.44 * 2 * 0.67449) = 0.99945.
TEST(GrainStatistics, FolkWardMeasuresOfALogNormalPowder)
{
    const GrainStatistics s = ComputeGrainStatistics(CurveLaw::LogNormal, {20, 2}, 0.1, 1000);
    EXPECT_NEAR(s.D50, 20, 1e-9);
    EXPECT_NEAR(s.D16, 10.0385, 1e-4);
    EXPECT_NEAR(s.D84, 39.8466, 1e-4);
    EXPECT_NEAR(s.D25, 20 / std::pow(2.0, 0.67449), 1e-4);
    EXPECT_NEAR(s.Span, 2.01965, 1e-5);
    const FolkWardMeasures& f = s.FolkWard;
    EXPECT_NEAR(f.MeanPhi, -std::log2(0.020), 1e-9);
    EXPECT_NEAR(f.MeanUm, 20, 1e-9);
    EXPECT_NEAR(f.SortingPhi, 0.99567, 1e-5);
    EXPECT_NEAR(f.SortingPhi, std::log(2.0) / std::log(2.0), 0.005);
    EXPECT_NEAR(f.Skewness, 0, 1e-9);
    EXPECT_NEAR(f.Kurtosis, 0.99945, 1e-5);
    EXPECT_EQ(f.MeanClass, "medium silt");
    EXPECT_EQ(f.SortingClass, "moderately sorted");
    EXPECT_EQ(f.SkewnessClass, "near symmetrical");
    EXPECT_EQ(f.KurtosisClass, "mesokurtic");

    // Sorting follows ln sg / ln 2 for any spread, within the graphic formula's 0.5 %.
    for (double sg : {1.3, 1.5, 2.5, 4.0})
        EXPECT_NEAR(ComputeGrainStatistics(CurveLaw::LogNormal, {20, sg}, 1, 100).FolkWard.SortingPhi /
                        (std::log(sg) / std::log(2.0)),
                    0.99567, 1e-5)
            << sg;
}

TEST(GrainStatistics, WentworthSharesOfTheClassesTheRunCovers)
{
    // The same powder: the share between two diameters is Phi of their phi distances from phi50.
    const double phi50 = -std::log2(0.020);
    auto share = [&](double phiFine, double phiCoarse) { return 100 * (Phi(phi50 - phiCoarse) - Phi(phi50 - phiFine)); };
    const std::vector<std::pair<std::string, double>> all = {
        {"clay", 100 * (1 - Phi(8 - phi50))}, {"very fine silt", share(8, 7)}, {"fine silt", share(7, 6)},
        {"medium silt", share(6, 5)},          {"coarse silt", share(5, 4)},    {"very fine sand", share(4, 3)}};
    const GrainStatistics s = ComputeGrainStatistics(CurveLaw::LogNormal, {20, 2}, 0.5, 300);
    ASSERT_EQ(s.Wentworth.size(), all.size());
    double total = 0;
    for (size_t k = 0; k < all.size(); ++k) {
        EXPECT_EQ(s.Wentworth[k].Name, all[k].first);
        EXPECT_NEAR(s.Wentworth[k].Percent, all[k].second, 1e-6) << all[k].first;
        total += s.Wentworth[k].Percent;
    }
    EXPECT_NEAR(total + 100 * (1 - Phi(phi50 - 3)), 100, 1e-9);  // and what is coarser than 125 um

    // A run that covered 10 to 50 um: the fine, medium and coarse silt only.
    const GrainStatistics part = ComputeGrainStatistics(CurveLaw::LogNormal, {20, 2}, 10, 50);
    ASSERT_EQ(part.Wentworth.size(), 3u);
    EXPECT_EQ(part.Wentworth.front().Name, "fine silt");
    EXPECT_EQ(part.Wentworth.back().Name, "coarse silt");
}

TEST(GrainStatistics, VerbalClassesAtTheirBoundaries)
{
    struct Case {
        double value;
        std::string (*classOf)(double);
        const char* name;
    };
    const Case cases[] = {
        {0.34, SortingClass, "very well sorted"},   {0.35, SortingClass, "well sorted"},
        {0.70, SortingClass, "moderately well sorted"}, {0.71, SortingClass, "moderately sorted"},
        {1.0, SortingClass, "poorly sorted"},       {2.0, SortingClass, "very poorly sorted"},
        {4.0, SortingClass, "extremely poorly sorted"},
        {0.31, SkewnessClass, "strongly fine skewed"}, {0.3, SkewnessClass, "fine skewed"},
        {0.1, SkewnessClass, "near symmetrical"},   {-0.1, SkewnessClass, "near symmetrical"},
        {-0.3, SkewnessClass, "coarse skewed"},     {-0.31, SkewnessClass, "strongly coarse skewed"},
        {0.66, KurtosisClass, "very platykurtic"},  {0.67, KurtosisClass, "platykurtic"},
        {0.9, KurtosisClass, "mesokurtic"},         {1.11, KurtosisClass, "mesokurtic"},
        {1.12, KurtosisClass, "leptokurtic"},       {1.6, KurtosisClass, "very leptokurtic"},
        {3.1, KurtosisClass, "extremely leptokurtic"},
        {3.9, WentworthClass, "clay"},              {3.90625, WentworthClass, "very fine silt"},
        {62.4, WentworthClass, "coarse silt"},      {62.5, WentworthClass, "very fine sand"},
        {130, WentworthClass, "fine sand"},         {2500, WentworthClass, "gravel"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.classOf(c.value), c.name) << c.value;
}

}  // namespace
}  // namespace fm
