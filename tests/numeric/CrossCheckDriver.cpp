// SPDX-License-Identifier: GPL-3.0-or-later
// Driver for tests/numeric/crosscheck.py: reads cases on stdin, runs the library and prints the results
// with full precision, so the Python reference can compare them. Not part of Fallmass.
//
// Each case: a line "<routine> <n> <parameter> <evaluation count>", then a line of n abscissae, a line of
// n ordinates and a line of the evaluation points. Output per case: "OK" and one line per array, or
// "ERR <message>" when the library raised.
#include "numeric/SeriesHelpers.h"
#include "numeric/SmoothFuncs.h"
#include "numeric/Splines.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

void print(const char* label, const std::vector<double>& v)
{
    std::printf("%s", label);
    for (double d : v)
        std::printf(" %.17g", d);
    std::printf("\n");
}

std::vector<double> readDoubles(int count)
{
    std::vector<double> v(count);
    for (double& d : v)
        std::cin >> d;
    return v;
}

template <class F>
std::vector<double> at(const std::vector<double>& points, F f)
{
    std::vector<double> out;
    for (double t : points)
        out.push_back(f(t));
    return out;
}

void runCase(const std::string& routine, int32_t n, double p, const std::vector<double>& x, std::vector<double> y,
             const std::vector<double>& t)
{
    const double* X = x.data();
    const double* Y = y.data();
    const size_t size = x.size() + 1;
    std::vector<double> a(size), b(size), c(size), d(size), m(size);
    if (routine == "spline3p") {
        fm::Spline3P(n, X, Y, b.data(), c.data(), d.data());
        std::printf("OK\n");
        print("B", {b.begin(), b.begin() + n});
        print("C", {c.begin(), c.begin() + n});
        print("D", {d.begin(), d.begin() + n});
        print("V", at(t, [&](double v) { return fm::Spline3PValue(v, n, X, Y, b.data(), c.data(), d.data()); }));
    } else if (routine == "strain") {
        fm::SplineStrain(n, X, Y, p, m.data());
        std::printf("OK\n");
        print("M", {m.begin(), m.begin() + n});
        print("V", at(t, [&](double v) { return fm::SplineStrainValue(v, n, X, Y, p, m.data()); }));
        print("D1", at(t, [&](double v) { return fm::SplineStrainDiff1(v, n, X, Y, p, m.data()); }));
        print("D2", at(t, [&](double v) { return fm::SplineStrainDiff2(v, n, X, Y, p, m.data()); }));
    } else if (routine == "smooth") {
        fm::SplineSmooth(n, X, Y, p, d.data(), c.data(), b.data(), a.data());
        std::printf("OK\n");
        print("V", at(t, [&](double v) { return fm::SplineSmoothValue(v, n, X, Y, d.data(), c.data(), b.data(), a.data()); }));
        print("D1", at(t, [&](double v) { return fm::SplineSmoothDiff1(v, n, X, Y, d.data(), c.data(), b.data(), a.data()); }));
        print("D2", at(t, [&](double v) { return fm::SplineSmoothDiff2(v, n, X, Y, d.data(), c.data(), b.data(), a.data()); }));
        fm::SmoothSeries(n, X, y.data(), p);
        print("G", {y.begin(), y.begin() + n});
    } else if (routine == "spline2p") {
        fm::Spline2P(n, X, Y, m.data());
        std::printf("OK\n");
        print("M", {m.begin(), m.begin() + n});
        print("V", at(t, [&](double v) { return fm::Spline2PValue(v, n, X, Y, m.data()); }));
    } else if (routine == "lagrange") {
        std::printf("OK\n");
        print("V", at(t, [&](double v) { return fm::LagrangValue(v, n, X, Y); }));
    } else if (routine == "linefit") {
        double a0 = 0, a1 = 0;
        fm::LineFit(n, X, Y, a0, a1);
        std::printf("OK\n");
        print("L", {a0, a1});
        print("V", at(t, [&](double v) { return fm::LineValue(v, a0, a1); }));
    } else {
        std::printf("ERR unknown routine %s\n", routine.c_str());
    }
}

}  // namespace

int main()
{
    std::string routine;
    int32_t n = 0;
    double p = 0;
    int evals = 0;
    while (std::cin >> routine >> n >> p >> evals) {
        const std::vector<double> x = readDoubles(n), y = readDoubles(n), t = readDoubles(evals);
        try {
            runCase(routine, n, p, x, y, t);
        } catch (const std::exception& e) {
            std::printf("ERR %s\n", e.what());
        }
        std::printf("END\n");
        std::fflush(stdout);
    }
    return 0;
}
