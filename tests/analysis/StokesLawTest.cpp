// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/StokesLaw.h"
#include "analysis/WaterProperties.h"

#include "numeric/Checked.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fm {
namespace {

const SettlingColumn QuartzInWater{0.001, 1000.0, 2650.0, 0.1};

TEST(StokesLaw, ReynoldsNumberOfQuartzInWater)
{
    // v = 1650 * 9.81 * (100e-6)^2 / 0.018 = 8.99 mm/s; Re = 1000 * v * 100e-6 / 0.001.
    EXPECT_NEAR(ParticleReynolds(100, QuartzInWater), 0.89925, 1e-5);
    // Re grows with d^3.
    EXPECT_NEAR(ParticleReynolds(50, QuartzInWater), 0.89925 / 8, 1e-6);
    EXPECT_NEAR(SettlingTime(100, QuartzInWater), 0.1 / 0.0089925, 1e-6);
}

TEST(StokesLaw, WarningsNameTheSizeAndTheNumberWithTheRegionalSeparator)
{
    struct Case {
        double smallest, largest;
        char sep;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {5, 100, ',', {"Re = 0,9 при d = 100 мкм: закон Стокса неприменим"}},
        // The 80 um quartz powder in water: above the limit.
        {5, 80, '.', {"Re = 0.46 при d = 80 мкм: закон Стокса неприменим"}},
        // 60 um: Re = 0.19, Stokes' law holds.
        {5, 60, ',', {}},
        {0.5, 30, ',', {"d = 0,5 мкм: частицы мельче 1 мкм смещает броуновское движение, закон Стокса неточен"}},
        {0.85, 120, '.', {"Re = 1.6 при d = 120 мкм: закон Стокса неприменим",
                          "d = 0.85 мкм: частицы мельче 1 мкм смещает броуновское движение, закон Стокса неточен"}},
        {1, 59.9, ',', {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StokesWarnings(c.smallest, c.largest, QuartzInWater, c.sep), c.warnings) << c.largest;
}

TEST(StokesLaw, NoDiameterWithoutASolidDenserThanTheLiquid)
{
    const SettlingColumn floating{0.001, 1000.0, 900.0, 0.1};
    EXPECT_THROW(ClearingDiameter(10, floating), ArithmeticError);
    EXPECT_THROW(SettlingTime(10, floating), ArithmeticError);
    EXPECT_THROW(ClearingDiameter(0, QuartzInWater), ArithmeticError);
}

TEST(WaterProperties, ViscosityAndDensityAgreeWithTheReferenceValues)
{
    // Reference values of liquid water at 0.1 MPa (IAPWS formulations): viscosity in mPa s, density in kg/m3.
    struct Point {
        double t, viscosity, density;
    };
    const Point points[] = {{5, 1.5182, 999.967}, {10, 1.3059, 999.702}, {20, 1.0016, 998.207},
                            {25, 0.8900, 997.047}, {30, 0.7972, 995.649}, {40, 0.6527, 992.216}};
    for (const Point& p : points) {
        EXPECT_NEAR(WaterViscosity(p.t) * 1000 / p.viscosity, 1.0, 0.001) << p.t;
        EXPECT_NEAR(WaterDensity(p.t), p.density, 0.002) << p.t;
    }
    // Densest near 4 °C: falls from 5 °C on.
    for (double t = 5; t < 40; t += 1) {
        EXPECT_GT(WaterDensity(t), WaterDensity(t + 1)) << t;
        EXPECT_GT(WaterViscosity(t), WaterViscosity(t + 1)) << t;
    }
}

TEST(WaterProperties, TemperaturesOutsideTheRangeAreRefused)
{
    for (double t : {4.99, 40.01, -300.0, double(NAN)}) {
        EXPECT_THROW(WaterViscosity(t), std::invalid_argument) << t;
        EXPECT_THROW(WaterDensity(t), std::invalid_argument) << t;
    }
    EXPECT_NO_THROW(WaterViscosity(5));
    EXPECT_NO_THROW(WaterDensity(40));
}

}  // namespace
}  // namespace fm
