// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the spline unit on measured-series sizes: the calculation's tension spline, series smoothing,
// single evaluations at n = 10000 (the chart evaluates once per pixel column on every repaint) and every
// construction at n = 1000 and n = 10000. Run from a Release build.
#include "numeric/SmoothFuncs.h"
#include "numeric/Splines.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// A sedimentation curve: 1 s sampling, mass rising towards a plateau, with balance noise. `irregular`
// spaces the times unevenly (0.2 s to 1.8 s), which defeats the evaluators' guess of the piece.
struct Series {
    // Both vectors get their full size here and are then filled by index. A caller that goes on to
    // probes() needs n of at least 1, since that reads the first and last time.
    explicit Series(int32_t n, bool irregular = false) : x(n), y(n)
    {
        // The fixed seed gives the same series for the same arguments on every run, so timings
        // compare like with like. With `irregular` the steps draw from this generator too, so the
        // noise values differ from those of the even series.
        std::mt19937 rng(1);
        std::normal_distribution<double> noise(0.0, 0.002);
        std::uniform_real_distribution<double> step(0.2, 1.8);
        for (int32_t i = 0; i < n; ++i) {
            // Times rise strictly, as the smallest step is 0.2. Even spacing gives exactly 1, 2,
            // ..., n.
            x[i] = i == 0 ? 1.0 : x[i - 1] + (irregular ? step(rng) : 1.0);
            // The time constant grows with n, so the curve has the same shape at every size: with
            // even spacing the last sample has x = n, and 2.5 * (1 - exp(-1 / 0.3)) is about 2.41
            // before noise.
            y[i] = 2.5 * (1 - std::exp(-x[i] / (0.3 * n))) + noise(rng);
        }
    }
    int32_t n() const { return static_cast<int32_t>(x.size()); }
    std::vector<double> x, y;
};

// Evaluation points spread over the series in an order that defeats any caching of the last interval.
std::vector<double> probes(const Series& s, size_t count)
{
    std::mt19937 rng(2);
    // The upper bound is excluded, so every point lies within the series and no evaluation
    // extrapolates.
    std::uniform_real_distribution<double> at(s.x.front(), s.x.back());
    std::vector<double> p(count);
    for (double& v : p)
        v = at(rng);
    return p;
}

// One iteration is one construction plus 200 values and 200 first derivatives, so the reported
// time covers all of them together.
void BM_CalculationStrainSpline(benchmark::State& state)
{
    const Series s(10000);
    std::vector<double> m(s.n());
    constexpr int Points = 200;
    for (auto _ : state) {
        fm::SplineStrain(s.n(), s.x.data(), s.y.data(), 1.0, m.data());
        double sum = 0;
        for (int i = 1; i <= Points; ++i) {
            // The product is taken in double before the division, so nothing truncates: i = 1
            // gives 1 + 9999 / 200 = 50.995 and i = 200 gives the last time, 10000.
            const double t = s.x.front() + (s.x.back() - s.x.front()) * i / Points;
            // The 1.0 here and in the next call is the one m was built with; change all three
            // together.
            sum += fm::SplineStrainValue(t, s.n(), s.x.data(), s.y.data(), 1.0, m.data());
            sum += fm::SplineStrainDiff1(t, s.n(), s.x.data(), s.y.data(), 1.0, m.data());
        }
        // Using the sum keeps the compiler from dropping the evaluations as dead code.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CalculationStrainSpline)->Unit(benchmark::kMicrosecond);

void BM_SmoothSeries(benchmark::State& state)
{
    const Series s(10000);
    std::vector<double> y(s.n());
    for (auto _ : state) {
        // Smoothing overwrites y, so each pass starts again from the raw series; otherwise later
        // passes would smooth already smoothed data. The copy is kept out of the measured time.
        state.PauseTiming();
        y = s.y;
        state.ResumeTiming();
        fm::SmoothSeries(s.n(), s.x.data(), y.data(), 10.0);
        benchmark::DoNotOptimize(y.data());
    }
}
BENCHMARK(BM_SmoothSeries)->Unit(benchmark::kMicrosecond);

// One construction of each curve; the argument is n.
void BM_BuildSpline3P(benchmark::State& state)
{
    const Series s(static_cast<int32_t>(state.range(0)));
    // The outputs are allocated once, before the loop, so their allocation is not timed.
    std::vector<double> b(s.n()), c(s.n()), d(s.n());
    for (auto _ : state) {
        fm::Spline3P(s.n(), s.x.data(), s.y.data(), b.data(), c.data(), d.data());
        benchmark::DoNotOptimize(b.data());
    }
}
void BM_BuildSplineStrain(benchmark::State& state)
{
    const Series s(static_cast<int32_t>(state.range(0)));
    std::vector<double> m(s.n());
    for (auto _ : state) {
        fm::SplineStrain(s.n(), s.x.data(), s.y.data(), 1.0, m.data());
        benchmark::DoNotOptimize(m.data());
    }
}
void BM_BuildSplineSmooth(benchmark::State& state)
{
    const Series s(static_cast<int32_t>(state.range(0)));
    std::vector<double> a(s.n()), b(s.n()), c(s.n()), d(s.n());
    for (auto _ : state) {
        // The coefficient arrays go in as d, c, b, a, the reverse of Spline3P's order;
        // SplineSmoothValue is given them in this same order.
        fm::SplineSmooth(s.n(), s.x.data(), s.y.data(), 10.0, d.data(), c.data(), b.data(), a.data());
        benchmark::DoNotOptimize(a.data());
    }
}
void BM_BuildSpline2P(benchmark::State& state)
{
    const Series s(static_cast<int32_t>(state.range(0)));
    std::vector<double> m(s.n());
    for (auto _ : state) {
        fm::Spline2P(s.n(), s.x.data(), s.y.data(), m.data());
        benchmark::DoNotOptimize(m.data());
    }
}
// Each Arg is a separate run. A construction linear in n should take about ten times as long at
// 10000 as at 1000.
BENCHMARK(BM_BuildSpline3P)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildSplineStrain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildSplineSmooth)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildSpline2P)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One evaluation at n = 10000 (n = 100 for the Lagrange polynomial, its limit); time per call.
template <class Eval>
void evaluate(benchmark::State& state, const Series& s, Eval eval)
{
    // The count must stay a power of two, matching the mask below.
    const std::vector<double> p = probes(s, 4096);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eval(p[i]));
        // Wraps without a division or a branch: 4095 + 1 = 4096, and 4096 & 4095 = 0.
        i = (i + 1) & 4095;
    }
}

void BM_EvalSpline3P(benchmark::State& state)
{
    const Series s(10000);
    std::vector<double> b(s.n()), c(s.n()), d(s.n());
    // Built before evaluate() starts its loop, so only the evaluations are timed.
    fm::Spline3P(s.n(), s.x.data(), s.y.data(), b.data(), c.data(), d.data());
    evaluate(state, s, [&](double t) { return fm::Spline3PValue(t, s.n(), s.x.data(), s.y.data(), b.data(), c.data(), d.data()); });
}
void BM_EvalSplineStrainValue(benchmark::State& state)
{
    const Series s(10000);
    std::vector<double> m(s.n());
    fm::SplineStrain(s.n(), s.x.data(), s.y.data(), 1.0, m.data());
    evaluate(state, s, [&](double t) { return fm::SplineStrainValue(t, s.n(), s.x.data(), s.y.data(), 1.0, m.data()); });
}
void BM_EvalSplineStrainValueIrregular(benchmark::State& state)
{
    // Differs from the benchmark above only in the spacing, so the gap between the two times shows
    // what uneven times cost.
    const Series s(10000, true);
    std::vector<double> m(s.n());
    fm::SplineStrain(s.n(), s.x.data(), s.y.data(), 1.0, m.data());
    evaluate(state, s, [&](double t) { return fm::SplineStrainValue(t, s.n(), s.x.data(), s.y.data(), 1.0, m.data()); });
}
void BM_EvalSplineStrainDiff1(benchmark::State& state)
{
    const Series s(10000);
    std::vector<double> m(s.n());
    fm::SplineStrain(s.n(), s.x.data(), s.y.data(), 1.0, m.data());
    evaluate(state, s, [&](double t) { return fm::SplineStrainDiff1(t, s.n(), s.x.data(), s.y.data(), 1.0, m.data()); });
}
void BM_EvalSplineSmooth(benchmark::State& state)
{
    const Series s(10000);
    std::vector<double> a(s.n()), b(s.n()), c(s.n()), d(s.n());
    fm::SplineSmooth(s.n(), s.x.data(), s.y.data(), 10.0, d.data(), c.data(), b.data(), a.data());
    evaluate(state, s, [&](double t) {
        return fm::SplineSmoothValue(t, s.n(), s.x.data(), s.y.data(), d.data(), c.data(), b.data(), a.data());
    });
}
void BM_EvalSpline2P(benchmark::State& state)
{
    const Series s(10000);
    std::vector<double> m(s.n());
    fm::Spline2P(s.n(), s.x.data(), s.y.data(), m.data());
    evaluate(state, s, [&](double t) { return fm::Spline2PValue(t, s.n(), s.x.data(), s.y.data(), m.data()); });
}
void BM_EvalLagrange100(benchmark::State& state)
{
    const Series s(100);
    // There is no construction step: each call works straight from the samples.
    evaluate(state, s, [&](double t) { return fm::LagrangValue(t, s.n(), s.x.data(), s.y.data()); });
}
// These take no Arg because each function fixes its own n, and no Unit, so times are in the
// default nanoseconds.
BENCHMARK(BM_EvalSpline3P);
BENCHMARK(BM_EvalSplineStrainValue);
BENCHMARK(BM_EvalSplineStrainValueIrregular);
BENCHMARK(BM_EvalSplineStrainDiff1);
BENCHMARK(BM_EvalSplineSmooth);
BENCHMARK(BM_EvalSpline2P);
BENCHMARK(BM_EvalLagrange100);

}  // namespace
