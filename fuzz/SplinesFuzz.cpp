// SPDX-License-Identifier: GPL-3.0-or-later
// Every spline construction and evaluation and the series smoothing with arbitrary nodes, ordinates,
// tension, smoothing weight and abscissae: increasing nodes as a measurement has them, and raw doubles
// (NaN, infinities, equal and unordered nodes). Arithmetic faults and the "no nodes" error are the
// documented outcome of bad input; anything else is a fault, and so is a smoothing that fails but has
// changed the series.
#include "numeric/Checked.h"
#include "numeric/SmoothFuncs.h"
#include "numeric/Splines.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// A raw double (any bit pattern) or a small tame one, as the next byte says.
double nextValue(FuzzedDataProvider& in)
{
    if (in.ConsumeBool()) {
        uint64_t bits = in.ConsumeIntegral<uint64_t>();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    return in.ConsumeIntegralInRange<int32_t>(-100000, 100000) / 64.0;
}

// Runs one construction and its evaluations; the documented errors end it.
void attempt(const std::function<void()>& step)
{
    try {
        step();
    } catch (const fm::ArithmeticError&) {
    } catch (const fm::InterpolationError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int32_t n = in.ConsumeIntegralInRange<int32_t>(-1, 130);
    const size_t len = static_cast<size_t>(std::max(n, 1));
    const uint8_t layout = in.ConsumeIntegralInRange<uint8_t>(0, 2);

    std::vector<double> X(len), Y(len);
    for (size_t i = 0; i < len; ++i) {
        if (layout == 0) {  // increasing with positive steps, as sample times are
            const double step = in.ConsumeIntegralInRange<int32_t>(1, 4000) / 4.0;
            X[i] = (i ? X[i - 1] : in.ConsumeIntegralInRange<int32_t>(-1000, 1000)) + step;
        } else {
            X[i] = nextValue(in);
        }
        Y[i] = nextValue(in);
    }
    if (layout == 2 && std::all_of(X.begin(), X.end(), [](double x) { return std::isfinite(x); }))
        std::sort(X.begin(), X.end());
    const double tension = in.ConsumeBool() ? nextValue(in) : 1.0;
    const double smooth = nextValue(in);
    std::vector<double> at;
    while (at.size() < 8 && in.remaining_bytes() > 0)
        at.push_back(nextValue(in));
    if (n > 0) {  // the nodes themselves and the ends just outside
        at.push_back(X[0]);
        at.push_back(X[len - 1]);
        at.push_back(X[len / 2]);
    }

    std::vector<double> a(len), b(len), c(len), d(len);
    const double* x = X.data();
    const double* y = Y.data();
    attempt([&] {
        fm::Spline3P(n, x, y, b.data(), c.data(), d.data());
        for (double t : at)
            fm::Spline3PValue(t, n, x, y, b.data(), c.data(), d.data());
    });
    attempt([&] {
        fm::SplineStrain(n, x, y, tension, a.data());
        for (double t : at) {
            fm::SplineStrainValue(t, n, x, y, tension, a.data());
            fm::SplineStrainDiff1(t, n, x, y, tension, a.data());
            fm::SplineStrainDiff2(t, n, x, y, tension, a.data());
        }
    });
    attempt([&] {
        fm::SplineSmooth(n, x, y, smooth, d.data(), c.data(), b.data(), a.data());
        for (double t : at) {
            fm::SplineSmoothValue(t, n, x, y, d.data(), c.data(), b.data(), a.data());
            fm::SplineSmoothDiff1(t, n, x, y, d.data(), c.data(), b.data(), a.data());
            fm::SplineSmoothDiff2(t, n, x, y, d.data(), c.data(), b.data(), a.data());
        }
    });
    attempt([&] {
        fm::Spline2P(n, x, y, a.data());
        for (double t : at)
            fm::Spline2PValue(t, n, x, y, a.data());
    });
    attempt([&] {
        for (double t : at)
            fm::LagrangValue(t, n, x, y);
    });
    for (double u : at) {
        fm::HypCos(u);
        fm::HypSin(u);
    }

    std::vector<double> smoothed = Y;
    try {
        fm::SmoothSeries(n, x, smoothed.data(), smooth);
    } catch (const fm::ArithmeticError&) {
        if (std::memcmp(smoothed.data(), Y.data(), len * sizeof(double)) != 0)
            std::abort();  // a failed smoothing must leave the series as it was
    } catch (const fm::InterpolationError&) {
        if (std::memcmp(smoothed.data(), Y.data(), len * sizeof(double)) != 0)
            std::abort();
    }
    return 0;
}
