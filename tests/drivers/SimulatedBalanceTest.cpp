// SPDX-License-Identifier: GPL-3.0-or-later
// The physics of the simulated balance, without Qt.
#include "drivers/simulated/SimulatedBalance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fm::SimulatedBalance;
using fm::Sedimentation;

TEST(Sedimentation, StokesVelocityOfTheMedianQuartzGrainInWater)
{
    // (2650 - 1000) * 9.81 * (20e-6)^2 / (18 * 0.001)
    EXPECT_NEAR(Sedimentation().stokesVelocity(20e-6), 3.597e-4, 1e-7);
}

TEST(Sedimentation, MassRisesFastThenLevelsOffAtTheTotal)
{
    const Sedimentation s;
    EXPECT_EQ(s.settledMass(0.0), 0.0);
    EXPECT_EQ(s.settledMass(-5.0), 0.0);
    // The huge first step lets the flattening check pass on the first round, where there is no
    // earlier step to compare.
    double previous = 0.0, previousStep = 1e300;
    for (double t = 60; t <= 6 * 3600; t += 60) {
        const double m = s.settledMass(t);
        EXPECT_GT(m, previous) << t;
        EXPECT_LE(m - previous, previousStep + 1e-12) << "the curve must flatten, t = " << t;
        previousStep = m - previous;
        previous = m;
    }
    // At the time the median grain clears the column, more than the coarse half lies on the pan.
    const double medianTime = 0.1 / s.stokesVelocity(20e-6);
    // The median grain needs 0.1 / 3.597e-4, about 278 s. Half of the 3 g total is 1.5 g, and
    // finer grains that started lower down add to it.
    EXPECT_GT(s.settledMass(medianTime), 1.5);
    EXPECT_LT(s.settledMass(medianTime), 2.5);
    EXPECT_NEAR(s.settledMass(1e8), 3.0, 1e-6);
}

TEST(SimulatedBalance, ReadingsLieOnTheMilligramGridWithAFewMilligramsOfNoise)
{
    SimulatedBalance balance;
    const double t = 300.0, truth = balance.sedimentation().settledMass(t);
    double sum = 0, sumSq = 0;
    constexpr int n = 2000;
    for (int i = 0; i < n; ++i) {
        const double r = balance.reading(t);
        EXPECT_NEAR(r * 1000, std::round(r * 1000), 1e-6);
        sum += r - truth;
        sumSq += (r - truth) * (r - truth);
    }
    // The spread is taken about the sample mean, so a constant offset fails the mean check and
    // does not widen sd.
    const double mean = sum / n, sd = std::sqrt(sumSq / n - mean * mean);
    // With sd below 0.004, the mean of 2000 independent readings strays by about 0.00009, so this
    // bound leaves ample room.
    EXPECT_NEAR(mean, 0.0, 0.0005);
    EXPECT_GT(sd, 0.001);
    EXPECT_LT(sd, 0.004);
}

TEST(SimulatedBalance, EmptyPanBeforeTheStartAndTaredReadingsAreNet)
{
    SimulatedBalance balance;
    EXPECT_LT(std::abs(balance.reading(-1.0)), 0.015);
    balance.tare(600.0);
    EXPECT_NEAR(balance.tareMass(), balance.sedimentation().settledMass(600.0), 0.015);
    EXPECT_NEAR(balance.reading(600.0), 0.0, 0.015);
    // By 600 s more than 1.5 g has settled, so the empty pan minus the tare lies well below -1.
    EXPECT_LT(balance.reading(-1.0), -1.0) << "an empty pan after taring a loaded one reads negative";
}

TEST(SimulationClock, SpeedChangesKeepTheSimulatedTimeContinuous)
{
    fm::SimulationClock clock;
    EXPECT_LT(clock.simulatedSeconds(100.0), 0.0);
    clock.setSpeed(10, 5.0);  // before the start: only the factor
    clock.start(100.0);
    EXPECT_DOUBLE_EQ(clock.simulatedSeconds(101.0), 10.0);
    clock.setSpeed(60, 102.0);
    // Two seconds at factor 10 give 20. Applying the new factor to the whole run would jump to
    // 120.
    EXPECT_DOUBLE_EQ(clock.simulatedSeconds(102.0), 20.0);
    // 20 carried over plus one second at 60.
    EXPECT_DOUBLE_EQ(clock.simulatedSeconds(103.0), 80.0);
    clock.start(200.0);
    EXPECT_DOUBLE_EQ(clock.simulatedSeconds(201.0), 60.0) << "a restart keeps the speed";
}

}  // namespace
