// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/CurveFit.h"

#include "numeric/Checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fm {
namespace {

// Quartz in water over 0.1 m.
const SettlingColumn Quartz{0.001, 1000.0, 2650.0, 0.1};
constexpr double PowderMass = 3.0;  // g
constexpr double Tare = 0.0123;     // g on the balance before anything settles

double Phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// A powder of known size: its undersize F and its density by mass per unit of ln D, each from the textbook
// form of the law, so the settling curve below owes nothing to the closed forms of the fit.
struct Powder {
    bool logNormal;  // else Rosin-Rammler
    double d50;      // um
    double spread;   // sg, or n

    double undersize(double d) const
    {
        if (logNormal)
            return Phi(std::log(d / d50) / std::log(spread));
        const double b = d50 / std::pow(std::log(2.0), 1.0 / spread);
        return -std::expm1(-std::pow(d / b, spread));
    }
    double densityPerLn(double d) const
    {
        if (logNormal) {
            const double s = std::log(spread);
            const double z = std::log(d / d50) / s;
            return std::exp(-0.5 * z * z) / (s * std::sqrt(2 * M_PI));
        }
        const double b = d50 / std::pow(std::log(2.0), 1.0 / spread);
        const double y = std::pow(d / b, spread);
        return spread * y * std::exp(-y);
    }
    // The share on the pan at t: every particle coarser than x (which just falls the height in t) and of each
    // finer size the share (D / x)^2, integrated by Simpson's rule over ln D.
    double settledShare(double t) const
    {
        const double x = ClearingDiameter(t, Quartz);
        const double lo = std::log(d50) - 12.0;
        const double hi = std::log(x);
        if (hi <= lo)
            return 1.0 - undersize(x);
        const int steps = 600;
        const double h = (hi - lo) / steps;
        double sum = 0;
        for (int k = 0; k <= steps; ++k) {
            const double d = std::exp(lo + h * k);
            const double f = densityPerLn(d) * (d / x) * (d / x);
            sum += f * (k == 0 || k == steps ? 1 : k % 2 ? 4 : 2);
        }
        return 1.0 - undersize(x) + sum * h / 3;
    }
};

struct Series {
    std::vector<double> time;
    std::vector<double> mass;

    CurveData data() const
    {
        return CurveData{static_cast<int32_t>(time.size()), time.data(), mass.data(), nullptr, Quartz};
    }
};

// Samples as polling takes them (sample k at k intervals) over `runs` median settling times, exact.
Series Measure(const Powder& p, double runs, double interval)
{
    Series s;
    const int count = static_cast<int>(std::lround(runs * SettlingTime(p.d50, Quartz) / interval));
    for (int k = 1; k <= count; ++k) {
        s.time.push_back(k * interval);
        s.mass.push_back(Tare + PowderMass * p.settledShare(k * interval));
    }
    return s;
}

// The exact readings with normal noise of `noise` g, shown in whole multiples of `resolution` g.
Series WithNoise(Series s, double noise, double resolution, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, noise);
    for (double& m : s.mass)
        m = std::nearbyint((m + normal(random)) / resolution) * resolution;
    return s;
}

std::string Label(const Powder& p, double runs, double interval)
{
    std::ostringstream out;
    out << (p.logNormal ? "log-normal sg " : "Rosin-Rammler n ") << p.spread << ", " << p.d50 << " um, " << runs
        << " t50, every " << interval << " s";
    return out.str();
}

// The corners of the validated range: 2 to 80 um, the narrowest and the widest spreads, runs of 2 and 10
// median settling times (at most 10000 samples), polled every 1 to 30 s.
struct Case {
    Powder powder;
    double runs;
    double interval;
};
const std::vector<Case> Corners = {
    {{true, 2, 1.3}, 2, 30},   {{true, 2, 2.5}, 10, 30},  {{true, 20, 2.0}, 3, 1},   {{true, 80, 1.3}, 10, 1},
    {{true, 80, 2.5}, 2, 1},   {{false, 2, 4}, 2, 30},    {{false, 2, 1}, 10, 30},   {{false, 20, 2}, 4, 5},
    {{false, 80, 4}, 10, 1},   {{false, 80, 1}, 2, 1},
};

CurveLaw TrueLaw(const Powder& p) { return p.logNormal ? CurveLaw::LogNormal : CurveLaw::RosinRammler; }

TEST(CurveFit, SettledShareOfEachLawMatchesTheIntegralOverItsSizes)
{
    // The closed forms against Simpson's rule over D of F's derivative (by differences of F itself).
    struct Law {
        CurveLaw law;
        LawParameters p;
    };
    const Law laws[] = {{CurveLaw::Gaudin, {40, 0.8}},     {CurveLaw::Gaudin, {40, 3}},
                        {CurveLaw::RosinRammler, {25, 1.2}}, {CurveLaw::Normal, {20, 12}},
                        {CurveLaw::Normal, {20, 4}},         {CurveLaw::LogNormal, {15, 2.2}}};
    for (const Law& l : laws) {
        // F by bisection on the quantile keeps the check independent of the share's algebra.
        auto undersize = [&](double d) {
            double lo = 0, hi = 1;
            for (int k = 0; k < 60; ++k) {
                const double mid = (lo + hi) / 2;
                (LawQuantile(l.law, l.p, mid) < d ? lo : hi) = mid;
            }
            return (lo + hi) / 2;
        };
        for (double x : {3.0, 15.0, 30.0, 39.0, 60.0}) {
            const int steps = 2000;
            const double h = x / steps;
            double finer = 0;
            for (int k = 1; k <= steps; ++k) {
                const double d = (k - 0.5) * h;
                finer += (d / x) * (d / x) * (undersize(d + h / 2) - undersize(d - h / 2));
            }
            const double direct = 1.0 - undersize(x) + finer;
            EXPECT_NEAR(SettledShare(l.law, l.p, x), direct, 2e-5)
                << CurveLawName(l.law) << " {" << l.p[0] << ", " << l.p[1] << "} at " << x << " um";
        }
    }
}

TEST(CurveFit, QuantilesAreTheLawsOwn)
{
    EXPECT_NEAR(LawQuantile(CurveLaw::LogNormal, {20, 2}, 0.5), 20, 1e-12);
    EXPECT_NEAR(LawQuantile(CurveLaw::LogNormal, {20, 2}, 0.9), 20 * std::pow(2.0, 1.2815515655446004), 1e-9);
    EXPECT_NEAR(LawQuantile(CurveLaw::RosinRammler, {30, 2}, 1 - std::exp(-1.0)), 30, 1e-12);
    EXPECT_NEAR(LawQuantile(CurveLaw::Gaudin, {50, 2}, 0.25), 25, 1e-12);
    EXPECT_NEAR(LawQuantile(CurveLaw::Normal, {20, 1}, 0.5), 20, 1e-9);  // the cut at 0 is far away
    // A normal law cut at zero: its median lies above the mean.
    EXPECT_GT(LawQuantile(CurveLaw::Normal, {5, 5}, 0.5), 5.5);
    // The undersize is the quantile's inverse.
    for (CurveLaw law : {CurveLaw::Gaudin, CurveLaw::RosinRammler, CurveLaw::Normal, CurveLaw::LogNormal})
        for (double q : {0.05, 0.5, 0.84})
            EXPECT_NEAR(LawUndersize(law, {20, 2}, LawQuantile(law, {20, 2}, q)), q, 1e-9) << CurveLawName(law);
}

TEST(CurveFit, StokesDiameterAndTimeAreInverse)
{
    EXPECT_NEAR(SettlingTime(20, Quartz), 278.0, 0.1);
    EXPECT_NEAR(ClearingDiameter(SettlingTime(37.5, Quartz), Quartz), 37.5, 1e-9);
    const SettlingColumn floating{0.001, 1000.0, 900.0, 0.1};
    EXPECT_THROW(ClearingDiameter(10, floating), ArithmeticError);
}

TEST(CurveFit, ExactCurvesReadTheTrueMedianWithinOnePercent)
{
    for (const Case& c : Corners) {
        const Series s = Measure(c.powder, c.runs, c.interval);
        const CurveFitResult r = FitSettlingCurve(s.data());
        ASSERT_TRUE(r.Failure.empty()) << r.Failure;
        ASSERT_TRUE(r.Best) << Label(c.powder, c.runs, c.interval);
        EXPECT_EQ(*r.Best, TrueLaw(c.powder)) << Label(c.powder, c.runs, c.interval);
        const LawCurveFit& best = r.Laws[static_cast<size_t>(*r.Best)];
        EXPECT_NEAR(best.D50 / c.powder.d50 - 1, 0, 0.01) << Label(c.powder, c.runs, c.interval);
        EXPECT_NEAR(best.TotalMass, PowderMass, 0.03) << Label(c.powder, c.runs, c.interval);
        EXPECT_NEAR(best.Offset, Tare, 0.003) << Label(c.powder, c.runs, c.interval);
        EXPECT_LT(best.RmsG, 1e-5) << Label(c.powder, c.runs, c.interval);
        // d10 < d50 < d90 for every law fitted.
        for (const LawCurveFit& law : r.Laws)
            if (law.Fitted) {
                EXPECT_LT(law.D10, law.D50) << CurveLawName(law.Law);
                EXPECT_LT(law.D50, law.D90) << CurveLawName(law.Law);
            }
    }
}

TEST(CurveFit, NoisyCurvesReadWithinThreePercentAndTheIntervalHoldsTheTruth)
{
    int intervals = 0;
    int holding = 0;
    for (const Case& c : Corners) {
        const Series exact = Measure(c.powder, c.runs, c.interval);
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const Series s = WithNoise(exact, 0.001, 0.001, seed);
            const CurveFitResult r = FitSettlingCurve(s.data());
            ASSERT_TRUE(r.Best) << Label(c.powder, c.runs, c.interval);
            const LawCurveFit& best = r.Laws[static_cast<size_t>(*r.Best)];
            const std::string label = Label(c.powder, c.runs, c.interval) + ", seed " + std::to_string(seed) +
                                      ", best " + CurveLawName(best.Law);
            EXPECT_NEAR(best.D50 / c.powder.d50 - 1, 0, 0.03) << label;
            EXPECT_EQ(best.Interval, IntervalStatus::Given) << label;
            if (best.Interval == IntervalStatus::Given) {
                ++intervals;
                holding += *best.D50Low <= c.powder.d50 && c.powder.d50 <= *best.D50High;
                EXPECT_LT(*best.D50Low, best.D50) << label;
                EXPECT_GT(*best.D50High, best.D50) << label;
            }
        }
    }
    EXPECT_GE(holding, 0.9 * intervals) << holding << " of " << intervals;
}

TEST(CurveFit, RunShorterThanTheMedianSettlingTimeGivesNoInterval)
{
    for (const Powder& p : {Powder{true, 20, 2.0}, Powder{false, 20, 1.5}}) {
        for (double runs : {0.5, 0.9}) {
            const Series s = WithNoise(Measure(p, runs, 1), 0.001, 0.001, 3);
            const CurveFitResult r = FitSettlingCurve(s.data());
            ASSERT_TRUE(r.Best);
            for (const LawCurveFit& law : r.Laws) {
                if (!law.Fitted)
                    continue;
                EXPECT_NE(law.Interval, IntervalStatus::Given) << CurveLawName(law.Law) << " at " << runs << " t50";
                EXPECT_FALSE(law.D50Low || law.D50High);
            }
        }
    }
}

TEST(CurveFit, DataThatCannotBeFittedSayWhy)
{
    const Series good = Measure(Powder{true, 20, 2.0}, 3, 10);
    struct Bad {
        const char* what;
        CurveData data;
    };
    Series unordered = good;
    std::swap(unordered.time[3], unordered.time[4]);
    Series nan = good;
    nan.mass[5] = NAN;
    CurveData few = good.data();
    few.Count = MinCurveFitSamples - 1;
    CurveData floating = good.data();
    floating.Column.SubstanceDensity = 900;
    const Bad cases[] = {{"too few samples", few},
                         {"times out of order", unordered.data()},
                         {"a NaN mass", nan.data()},
                         {"a solid lighter than the liquid", floating}};
    for (const Bad& b : cases) {
        const CurveFitResult r = FitSettlingCurve(b.data);
        EXPECT_FALSE(r.Failure.empty()) << b.what;
        EXPECT_FALSE(r.Best) << b.what;
    }
    // A flat series (nothing settles) fits no law rather than giving a number.
    Series flat = good;
    std::fill(flat.mass.begin(), flat.mass.end(), 1.0);
    const CurveFitResult r = FitSettlingCurve(flat.data());
    EXPECT_FALSE(r.Best);
}

TEST(CurveFit, WeightsCountEachSampleAsOften)
{
    // Weighing every sample 2 changes nothing; weighing a wild sample down removes its pull.
    Series s = WithNoise(Measure(Powder{true, 20, 2.0}, 4, 5), 0.001, 0.001, 7);
    std::vector<double> twos(s.time.size(), 2.0);
    CurveData twice = s.data();
    twice.Weight = twos.data();
    const CurveFitResult plain = FitSettlingCurve(s.data());
    const CurveFitResult weighted = FitSettlingCurve(twice);
    ASSERT_TRUE(plain.Best && weighted.Best);
    const auto law = static_cast<size_t>(CurveLaw::LogNormal);
    EXPECT_NEAR(weighted.Laws[law].D50, plain.Laws[law].D50, 1e-6 * plain.Laws[law].D50);
    ASSERT_TRUE(weighted.Laws[law].D50High && plain.Laws[law].D50High);
    EXPECT_NEAR(*weighted.Laws[law].D50High, *plain.Laws[law].D50High, 1e-6 * plain.Laws[law].D50);

    s.mass[40] += 0.5;
    std::vector<double> down(s.time.size(), 1.0);
    down[40] = 1e-12;
    CurveData spared = s.data();
    spared.Weight = down.data();
    const CurveFitResult wild = FitSettlingCurve(s.data());
    const CurveFitResult kept = FitSettlingCurve(spared);
    EXPECT_GT(std::fabs(wild.Laws[law].D50 / 20 - 1), std::fabs(kept.Laws[law].D50 / 20 - 1));
    EXPECT_NEAR(kept.Laws[law].D50, 20, 0.4);
}

}  // namespace
}  // namespace fm
