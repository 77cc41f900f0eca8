// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/RunPlanning.h"

#include "record/MeasureData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace fm {
namespace {

// Quartz in water over 0.1 m, the record's viscosity and height; a log-normal powder by mass.
constexpr double Viscosity = 0.001;
constexpr double LiquidDensity = 1000.0;
constexpr double SolidDensity = 2650.0;
constexpr double Height = 0.1;
constexpr double Gravity = 9.81;
constexpr double PowderMass = 3.0;  // g

double Phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// A homogeneous suspension of a log-normal powder (mass median diameter d50, geometric sd sg) settling by
// Stokes' law: the pan holds every particle coarser than the one that just falls the height in t, and of the
// finer ones the share v t / h. For the log-normal law both parts have closed forms.
struct LogNormalPowder {
    double d50;  // m
    double sg;

    double medianSettlingTime() const
    {
        return 18.0 * Viscosity * Height / ((SolidDensity - LiquidDensity) * Gravity * d50 * d50);
    }
    // Fraction of the powder on the pan at t, and (t / M) dM/dt.
    double settled(double t) const { return coarse(t) + finesShare(t); }
    double growth(double t) const { return finesShare(t) / settled(t); }

private:
    double z(double t) const { return std::log(std::sqrt(medianSettlingTime() / t)) / std::log(sg); }
    double coarse(double t) const { return 1.0 - Phi(z(t)); }
    double finesShare(double t) const
    {
        const double s = std::log(sg);
        return t / medianSettlingTime() * std::exp(2.0 * s * s) * Phi(z(t) - 2.0 * s);
    }
};

struct Polled {
    std::unique_ptr<MeasureRecord> record = std::make_unique<MeasureRecord>();
    TMeasureData& data() { return record->data; }
};

// One sample every `interval` seconds up to `seconds`, as polling takes them; with `noise` the balance adds
// that standard deviation in g and shows whole milligrams.
Polled Poll(const LogNormalPowder& powder, int seconds, int32_t points, int interval = 1, double noise = 0.0)
{
    Polled p;
    TMeasureData& d = p.data();
    SetDefaultParameters(d);
    d.SubstanceDensity = SolidDensity;
    d.CalcPoints = points;
    d.Count = seconds / interval;
    std::mt19937 random(7);
    std::normal_distribution<double> error(0.0, noise > 0.0 ? noise : 1.0);
    for (int k = 1; k <= d.Count; ++k) {
        d.Time[k - 1] = k * interval;
        double m = PowderMass * powder.settled(k * interval);
        if (noise > 0.0)
            m = std::nearbyint((m + error(random)) * 1000.0) / 1000.0;
        d.Mass[k - 1] = m;
    }
    return p;
}

// What the estimate should read at t from samples taken every `interval` seconds: masses count from the
// first (the lightest) sample, as the calculation counts them.
struct Expected {
    double mass;      // g
    double growth;    // (t / mass) dM/dt
    double halfMass;  // s, when the pan held half of `mass` above the first sample
};

Expected ExpectedAt(const LogNormalPowder& powder, double t, double interval)
{
    const double first = powder.settled(interval);
    const double mass = powder.settled(t) - first;
    double lo = interval;
    double hi = t;
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        (powder.settled(mid) - first < 0.5 * mass ? lo : hi) = mid;
    }
    return {PowderMass * mass, powder.growth(t) * powder.settled(t) / mass, hi};
}

const LogNormalPowder Silt{20e-6, 2.0};    // median settling time 278 s
const LogNormalPowder Narrow{20e-6, 1.5};  // the same median, a narrower spread
// Polled every 15 s, about 8 samples of Narrow fall before the pan holds half of its mass.
constexpr int Interval = 15;

TEST(EstimateRun, FollowsTheExactCurveOfAKnownPowderFromTooShortToTooLongForTheCalculation)
{
    const double t50 = Narrow.medianSettlingTime();
    ASSERT_NEAR(t50, 278.0, 0.1);
    const struct {
        double runOverMedianTime;
        int32_t points;
        RunVerdict verdict;
    } cases[] = {
        {2.0, 100, RunVerdict::TooShort}, {4.0, 50, RunVerdict::Enough},
        {4.0, 20, RunVerdict::NeedMorePoints},
        {5.0, 70, RunVerdict::Enough},    {5.0, 50, RunVerdict::NeedMorePoints},
        // Longer than 12 tau_half: reads low whatever N.
        {8.0, 100, RunVerdict::TooLongForPoints},
    };
    for (const auto& c : cases) {
        const int seconds = Interval * static_cast<int>(std::lround(c.runOverMedianTime * t50 / Interval));
        Polled run = Poll(Narrow, seconds, c.points, Interval);
        const RunEstimate e = EstimateRun(run.data(), run.data());
        SCOPED_TRACE(testing::Message() << seconds << " s, N = " << c.points);
        EXPECT_EQ(e.Verdict, c.verdict);
        EXPECT_EQ(e.Sampling, RunSampling::Fits);
        const Expected x = ExpectedAt(Narrow, seconds, Interval);
        EXPECT_EQ(e.Elapsed, seconds);
        EXPECT_NEAR(e.Mass, x.mass, 1e-3 * PowderMass);
        // The line through the last tenth (here 10 to 15 samples) reads the rate a little before the end,
        // where it is higher: the verdict comes a little late rather than early.
        EXPECT_NEAR(e.Growth, x.growth, 0.3 * x.growth);
        EXPECT_GE(e.Growth, x.growth);
        EXPECT_NEAR(e.GrowthPerMinute, 60.0 * e.Growth / seconds, 1e-12);
        // The first sample at or above half the mass: within one interval after the exact time.
        EXPECT_GE(e.HalfMassTime, x.halfMass);
        EXPECT_LT(e.HalfMassTime, x.halfMass + Interval);
        EXPECT_EQ(e.SamplesBeforeHalfMass, static_cast<int32_t>(e.HalfMassTime / Interval) - 1);
        EXPECT_EQ(e.NeededPoints, static_cast<int32_t>(std::ceil(PointsBeforeHalfMass * seconds / e.HalfMassTime)));
        EXPECT_EQ(e.PlannedPoints, c.points);
    }
}

TEST(EstimateRun, SamplesBeforeHalfTheMassMustBeNeitherTooFewNorTooMany)
{
    // A run of 4 t50 that is long enough with 50 points when about 8 samples fall before tau_half.
    const struct {
        int interval;
        RunSampling sampling;
        RunVerdict verdict;
    } cases[] = {
        {1, RunSampling::TooDense, RunVerdict::TooLongForPoints},
        {5, RunSampling::TooDense, RunVerdict::TooLongForPoints},
        {Interval, RunSampling::Fits, RunVerdict::Enough},
        {30, RunSampling::TooSparse, RunVerdict::TooLongForPoints},
        {60, RunSampling::TooSparse, RunVerdict::TooLongForPoints},
    };
    for (const auto& c : cases) {
        const int seconds = c.interval * static_cast<int>(std::lround(4.0 * Narrow.medianSettlingTime() / c.interval));
        Polled run = Poll(Narrow, seconds, 50, c.interval);
        const RunEstimate e = EstimateRun(run.data(), run.data());
        SCOPED_TRACE(testing::Message() << "every " << c.interval << " s");
        EXPECT_EQ(e.Sampling, c.sampling);
        EXPECT_EQ(e.Verdict, c.verdict);
        EXPECT_EQ(e.SamplesBeforeHalfMass < MinSamplesBeforeHalfMass, c.sampling == RunSampling::TooSparse);
        EXPECT_EQ(e.SamplesBeforeHalfMass > MaxSamplesBeforeHalfMass, c.sampling == RunSampling::TooDense);
    }
}

TEST(EstimateRun, SmallestRadiusIsTheStokesRadiusThatFallsTheHeightInTheElapsedTime)
{
    // At the median settling time of a 20 um powder the particle that just arrives has a radius of 10 um.
    const int seconds = 278;
    Polled run = Poll(Silt, seconds, 20);
    TMeasureData& d = run.data();
    const RunEstimate e = EstimateRun(d, d);
    ASSERT_TRUE(e.SmallestRadius);
    EXPECT_NEAR(*e.SmallestRadius, 10.0 * std::sqrt(Silt.medianSettlingTime() / seconds), 1e-9);

    // A solid no denser than the liquid has no settling radius; the rest of the estimate stands.
    d.SubstanceDensity = LiquidDensity;
    const RunEstimate floating = EstimateRun(d, d);
    EXPECT_FALSE(floating.SmallestRadius);
    EXPECT_EQ(floating.Verdict, e.Verdict);
}

TEST(EstimateRun, BalanceNoiseAndMilligramStepsLeaveTheVerdicts)
{
    const double t50 = Narrow.medianSettlingTime();
    const struct {
        double runOverMedianTime;
        int32_t points;
        RunVerdict verdict;
    } cases[] = {{2.0, 100, RunVerdict::TooShort}, {4.0, 50, RunVerdict::Enough},
                 {4.0, 20, RunVerdict::NeedMorePoints}, {8.0, 100, RunVerdict::TooLongForPoints}};
    for (const auto& c : cases) {
        const int seconds = Interval * static_cast<int>(std::lround(c.runOverMedianTime * t50 / Interval));
        Polled run = Poll(Narrow, seconds, c.points, Interval, 0.002);
        const RunEstimate e = EstimateRun(run.data(), run.data());
        SCOPED_TRACE(testing::Message() << seconds << " s, N = " << c.points);
        EXPECT_EQ(e.Verdict, c.verdict);
        EXPECT_EQ(e.Sampling, RunSampling::Fits);
        const Expected x = ExpectedAt(Narrow, seconds, Interval);
        EXPECT_NEAR(e.Growth, x.growth, 0.2 * x.growth + 0.01);
        EXPECT_NEAR(e.HalfMassTime, x.halfMass, Interval);
    }
}

TEST(EstimateRun, ARunThatHasSettledCompletelyNoLongerGrows)
{
    // 1 g rising evenly over 100 s, then flat, with the balance's last digit flickering: a sample every 5 s
    // up to 600 s.
    auto record = std::make_unique<MeasureRecord>();
    TMeasureData& d = record->data;
    SetDefaultParameters(d);
    d.Count = 120;
    for (int k = 1; k <= d.Count; ++k) {
        d.Time[k - 1] = 5.0 * k;
        d.Mass[k - 1] = std::min(1.0, k / 20.0) - (k > 108 && k % 2 == 0 ? 0.001 : 0.0);
    }
    d.Mass[d.Count - 1] = 0.998;  // the line through the last tenth falls a little
    const struct {
        int32_t points;
        RunVerdict verdict;
    } cases[] = {{100, RunVerdict::Enough}, {50, RunVerdict::NeedMorePoints}};
    for (const auto& c : cases) {
        d.CalcPoints = c.points;
        const RunEstimate e = EstimateRun(d, d);
        EXPECT_EQ(e.Verdict, c.verdict) << c.points;
        EXPECT_EQ(e.Growth, 0.0);
        // Counted from the lightest sample (0.05 g at 5 s), half of the 0.95 g is first reached at 55 s.
        EXPECT_EQ(e.HalfMassTime, 55.0);
        EXPECT_EQ(e.SamplesBeforeHalfMass, 10);
        EXPECT_EQ(e.NeededPoints, 55);  // 5 * 600 / 55, rounded up
    }
}

TEST(EstimateRun, GivesNoEstimateWithoutEnoughOfARisingSeries)
{
    const struct {
        const char* what;
        int32_t count;
        double (*mass)(int k);
        bool timesBack;
    } cases[] = {
        {"too few samples", MinPlanningSamples - 1, [](int k) { return 0.01 * k; }, false},
        {"nothing on the pan", 50, [](int) { return 0.0; }, false},
        {"the mass falls", 50, [](int k) { return 1.0 - 0.01 * k; }, false},
        {"times go back", 50, [](int k) { return 0.01 * k; }, true},
    };
    for (const auto& c : cases) {
        auto record = std::make_unique<MeasureRecord>();
        TMeasureData& d = record->data;
        SetDefaultParameters(d);
        d.Count = c.count;
        for (int k = 1; k <= c.count; ++k) {
            d.Time[k - 1] = k;
            d.Mass[k - 1] = c.mass(k);
        }
        if (c.timesBack)
            d.Time[20] = 3.0;
        const RunEstimate e = EstimateRun(d, d);
        EXPECT_EQ(e.Verdict, RunVerdict::NotYet) << c.what;
        EXPECT_EQ(RunEstimateText(e, ','), "") << c.what;
    }
}

TEST(RunEstimateText, SaysHowFarTheRunIsAndWhatToDo)
{
    RunEstimate e;
    e.GrowthPerMinute = 0.004213;
    e.SmallestRadius = 6.1234;
    e.PlannedPoints = 20;
    e.NeededPoints = 56;
    const std::string head = "осаждение: прирост 0,42 %/мин, осели частицы от 6,1 мкм; ";
    const struct {
        RunVerdict verdict;
        std::string text;
    } cases[] = {
        {RunVerdict::TooShort, head + "серия коротка для расчета"},
        {RunVerdict::Enough, head + "серия достаточна для расчета"},
        {RunVerdict::NeedMorePoints, head + "серия достаточна для расчета при N от 56 (задано 20)"},
        {RunVerdict::TooLongForPoints, head + "серия длиннее нужной: даже при N = 100 крупные частицы не разрешаются"},
    };
    for (const auto& c : cases) {
        e.Verdict = c.verdict;
        EXPECT_EQ(RunEstimateText(e, ','), c.text);
    }
    // Samples too few or too many before half the mass: no N will do, and the text says why.
    e.Verdict = RunVerdict::TooLongForPoints;
    e.SamplesBeforeHalfMass = 4;
    e.Sampling = RunSampling::TooSparse;
    EXPECT_EQ(RunEstimateText(e, ','), head + "измерения редки для расчета: до половины массы 4 (нужно от 7)");
    e.SamplesBeforeHalfMass = 98;
    e.Sampling = RunSampling::TooDense;
    EXPECT_EQ(RunEstimateText(e, ','), head + "измерения часты для расчета: до половины массы 98 (нужно не более 12)");
    e.Sampling = RunSampling::Fits;
    e.Verdict = RunVerdict::Enough;
    e.SmallestRadius.reset();
    e.GrowthPerMinute = 0.0123;
    EXPECT_EQ(RunEstimateText(e, '.'), "осаждение: прирост 1.2 %/мин; серия достаточна для расчета");
}

}  // namespace
}  // namespace fm
