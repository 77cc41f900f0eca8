// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/DistributionPlot.h"

#include "analysis/LawFitting.h"
#include "chart/Canvas.h"
#include "numeric/Checked.h"

#include <gtest/gtest.h>

namespace fm {
namespace {

const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 128, 0);

// Four classes at 10, 20, 30, 40 um: the lower edge is 0, so diameter d is at column 100 + 10 d.
struct PlotFixture : ::testing::Test {
    QImage picture = NewPicture(DistributionPictureWidth, DistributionPictureHeight);
    TCanvas canvas{picture};
    TSizeClasses classes;
    double F[4] = {0.25, 0.5, 0.75, 0.9999};
    double G[4] = {0.01, 0.02, 0.04, 0.03};  // largest 0.04: the density scale tops at 0.042

    PlotFixture()
    {
        classes.ClassCount = 4;
        for (int i = 0; i < 4; ++i) {
            classes.Radius[i] = 10.0 * (i + 1);
            classes.Weight[i] = 1;
        }
    }
    QRgb at(int x, int y) const { return picture.pixel(x, y) | 0xFF000000u; }
    int count(QRgb colour) const
    {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += at(x, y) == colour;
        return n;
    }
};

double zero(double, double, double) { return 0.0; }

TEST_F(PlotFixture, FramesTicksAndNothingElseWithBothSwitchesOff)
{
    DrawDistribution(canvas, classes, F, G, zero, zero, 0, 0, false, false, '.');
    EXPECT_EQ(count(Red), 0);
    EXPECT_EQ(count(Green), 0);
    for (auto [x, y] : {std::pair{0, 0}, {599, 0}, {0, 349}, {599, 349},       // picture border
                        {100, 15}, {499, 15}, {100, 144}, {499, 144},          // integral frame
                        {100, 195}, {499, 195}, {100, 324}, {499, 324},        // differential frame
                        {95, 15}, {99, 48}, {95, 80}, {99, 112}, {95, 145},    // integral ticks
                        {95, 195}, {99, 228}, {95, 260}, {99, 292}, {95, 325}, // differential ticks
                        {100, 149}, {200, 145}, {300, 149}, {400, 147}, {500, 145},
                        {100, 325}, {200, 329}, {300, 327}, {500, 329}})
        EXPECT_EQ(at(x, y), Black) << x << "," << y;
    EXPECT_EQ(at(300, 80), White);
    EXPECT_EQ(at(300, 260), White);
    EXPECT_EQ(at(500, 150), White);  // the tick ends above its label row
}

TEST_F(PlotFixture, BarsStandAt129PixelsPerFractionAndTheLastAt129Times0Point9999)
{
    DrawDistribution(canvas, classes, F, G, zero, zero, 0, 0, true, false, '.');
    EXPECT_EQ(count(Green), 0);
    // Integral bars: 129 * 0.25 = 32.25 -> row 113; 64.5 -> 80.5 -> 80 (half to even); 96.75 -> 48.
    EXPECT_EQ(at(150, 113), Red);
    EXPECT_EQ(at(150, 112), White);
    EXPECT_EQ(at(250, 80), Red);
    EXPECT_EQ(at(250, 79), White);
    EXPECT_EQ(at(350, 48), Red);
    // Last bar: 129 * 0.9999 = 128.99 -> row 16, just under the frame's top row 15.
    EXPECT_EQ(at(450, 16), Red);
    EXPECT_EQ(at(450, 15), Black);
    EXPECT_EQ(at(400, 100), Red);  // left side of the last bar
    // Differential bars on the scale 1.05 * 0.04: 0.04 -> 122.86 -> row 202; 0.01 -> 30.71 -> row 294.
    EXPECT_EQ(at(350, 202), Red);
    EXPECT_EQ(at(350, 201), White);
    EXPECT_EQ(at(150, 294), Red);
    EXPECT_EQ(at(150, 293), White);
}

TEST_F(PlotFixture, CurvesStartAtTheBaseAndAreClampedToThePanels)
{
    // The density scale takes in the law's density at d_j = 40 j / 450, so only a value between those samples
    // can exceed it: a spike around d = 0.1, the curve's first step, stands 130 pixels high.
    const TLawFunction spike = [](double, double, double d) { return d > 0.095 && d < 0.105 ? 1000.0 : 0.01; };
    const struct {
        TLawFunction integral;
        TLawFunction density;
        int integralRow;     // at column 300
        int densityColumn;
        int densityRow;
    } cases[] = {
        {[](double, double, double) { return 2.0; }, spike, 15, 101, 195},
        {[](double, double, double) { return -0.5; }, [](double, double, double) { return -1.0; }, 145, 300, 325},
        {[](double, double, double) { return 0.5; }, spike, 80, 300, 294},  // 129 * 0.01 / 0.042 = 30.7
    };
    for (const auto& c : cases) {
        picture.fill(White);
        DrawDistribution(canvas, classes, F, G, c.density, c.integral, 0, 0, false, true, '.');
        EXPECT_EQ(count(Red), 0);
        EXPECT_EQ(at(100, 145), Green);  // whatever the law gives at the lower edge
        EXPECT_EQ(at(100, 325), Green);
        EXPECT_EQ(at(300, c.integralRow), Green) << c.integralRow;
        EXPECT_EQ(at(499, c.integralRow), Green) << c.integralRow;
        EXPECT_EQ(at(c.densityColumn, c.densityRow), Green) << c.densityRow;
    }
}

TEST_F(PlotFixture, DegenerateRangesRaise)
{
    classes.ClassCount = 1;  // x_lo = x_hi = 10: the density is sampled at d = 0
    EXPECT_THROW(DrawDistribution(canvas, classes, F, G, GaudinDensity, GaudinIntegral, 1, 1, true, true, '.'),
                 ArithmeticError);
    classes.ClassCount = 4;
    const double noDensity[4] = {0, 0, 0, 0};
    EXPECT_THROW(DrawDistribution(canvas, classes, F, noDensity, zero, zero, 0, 0, true, true, '.'),
                 ArithmeticError);
    EXPECT_EQ(at(0, 0), Black);  // what was drawn before the failure stays
}

TEST_F(PlotFixture, NoChosenLawLeavesOnlyTheFramedBackground)
{
    DistributionFit fit;
    fit.Best = Law::None;
    EXPECT_EQ(DrawFittedDistribution(canvas, fit, '.'), std::vector<std::string>{CannotFinishMessage});
    EXPECT_EQ(count(Black), 2 * 600 + 2 * 348);
    EXPECT_EQ(count(White), 598 * 348);
}

TEST(ClampBar, LimitsToTheHeightOfAPanel)
{
    EXPECT_EQ(ClampBar(130.5), 130.0);
    EXPECT_EQ(ClampBar(130.0), 130.0);
    EXPECT_EQ(ClampBar(-0.1), 0.0);
    EXPECT_EQ(ClampBar(12.25), 12.25);
}

}  // namespace
}  // namespace fm
