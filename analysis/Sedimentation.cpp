// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Sedimentation.h"

#include "numeric/Checked.h"
#include "numeric/NumberText.h"
#include "numeric/SeriesHelpers.h"
#include "numeric/Splines.h"
#include "record/MeasureData.h"
#include "texts/Texts.h"

#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fm {

namespace {

constexpr double SplineTension = 1.0;
constexpr double MetresToMicrometres = 1000000.0;
constexpr int PlotMarginX = 50;       // plot area columns 50 .. width - 50
constexpr int PlotTop = 20;           // plot area rows 20 .. height - 50
constexpr int PlotMarginBottom = 50;

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The record is packed and the program holds it 4 bytes past an 8-byte boundary, so these doubles are not
// 8-byte aligned: they are written by name, never through a pointer to member (which assumes alignment).
void storeInput(TMeasureData& data, int k, double value)
{
    switch (k) {
    case 0: data.Viscosity = value; break;
    case 1: data.LiquidDensity = value; break;
    case 2: data.SubstanceDensity = value; break;
    default: data.Height = value; break;
    }
}

// The spline and the settling times assume a curve recorded forward in time; a series that goes back (two
// files joined, a clock reset) would give plausible-looking but wrong radii. Equal neighbours are left to
// the spline, which refuses them with its division by zero.
void requireNondecreasingTimes(int32_t n, const double* t)
{
    for (int32_t i = 1; i < n; ++i) {
        if (t[i] < t[i - 1])
            throw std::runtime_error(FormatText(
                TranslateText("fm::Calculation", "Расчет невозможен: время отсчета %1 меньше времени отсчета %2, "
                                                 "а времена измерений должны возрастать."),
                {std::to_string(i + 1), std::to_string(i)}));
    }
}

}  // namespace

int32_t CalcPointsFromText(std::string_view text)
{
    std::string_view s = trimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return MinCalcPoints;
    int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return MinCalcPoints;
        // Anything beyond the range is clamped anyway; stop growing to avoid overflow.
        if (value <= MaxCalcPoints)
            value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < MinCalcPoints)
        return MinCalcPoints;
    if (value > MaxCalcPoints)
        return MaxCalcPoints;
    return static_cast<int32_t>(value);
}

int ReadCalcParameters(TMeasureData& data, const CalcParameterTexts& texts, char sep)
{
    data.CalcPoints = CalcPointsFromText(texts.points);
    for (int k = 0; k < 4; ++k) {
        const std::optional<double> value = ParseNumber(texts.numbers[k], sep);
        if (!value)
            return k + 1;
        storeInput(data, k, *value);
    }
    return 0;
}

SedimentationPoints ComputeSedimentation(const TMeasureData& data)
{
    const int32_t n = data.Count;
    const int32_t pointCount = data.CalcPoints;
    if (n < MinCalcSamples || n > MaxSamples)
        throw std::invalid_argument("sedimentation needs 3 to 10000 samples");
    if (pointCount < 1 || pointCount > MaxCalcPoints)
        throw std::invalid_argument("sedimentation needs 1 to 100 points");

    const double* t = TimeSeries(data);
    const double* mass = MassSeries(data);
    requireNondecreasingTimes(n, t);
    std::vector<double> secondDerivatives(static_cast<size_t>(n));
    SplineStrain(n, t, mass, SplineTension, secondDerivatives.data());

    const Real tMin = ArrayMin(n, t);
    const Real tMax = ArrayMax(n, t);
    const Real step = (tMax - tMin) / Real(pointCount);
    const Real massMin = ArrayMin(n, mass);

    const Real viscosity = data.Viscosity;
    const Real liquidDensity = data.LiquidDensity;
    const Real substanceDensity = data.SubstanceDensity;
    const Real height = data.Height;

    SedimentationPoints p;
    p.N = pointCount;
    for (int32_t i = 1; i <= pointCount; ++i) {
        const size_t k = static_cast<size_t>(i - 1);
        const Real tau = Real(i) * step + tMin;
        const Real m = Real(SplineStrainValue(tau.value(), n, t, mass, SplineTension, secondDerivatives.data())) -
                       massMin;
        const Real s = SplineStrainDiff1(tau.value(), n, t, mass, SplineTension, secondDerivatives.data());
        const Real a = m - s * tau;
        // Stokes: a sphere of radius r settles the height h in time tau when r^2 = 9 eta h / (2 g (rho_s - rho_l) tau).
        const Real c = Real(9) * viscosity * height /
                       ((substanceDensity - liquidDensity) * Real(2) * Real(GravityAcceleration) * tau);
        const Real r = c > Real(0) ? Sqrt(c) * Real(MetresToMicrometres) : Real(0);
        p.Tau[k] = tau.value();
        p.Mass[k] = m.value();
        p.Slope[k] = s.value();
        p.Intercept[k] = a.value();
        p.Radius[k] = r.value();
    }

    p.Increment[0] = p.Intercept[0];
    for (int32_t i = 1; i < pointCount; ++i)
        p.Increment[i] = (Real(p.Intercept[i]) - Real(p.Intercept[i - 1])).value();
    p.Sum[pointCount - 1] = p.Increment[pointCount - 1];
    for (int32_t i = pointCount - 2; i >= 0; --i)
        p.Sum[i] = (Real(p.Increment[i]) + Real(p.Sum[i + 1])).value();
    return p;
}

std::array<TangentLine, MaxCalcPoints> TangentLines(const SedimentationPoints& points, int width, int height)
{
    const int32_t n = points.N;
    const Real massLo = ArrayMin(n, points.Mass.data());
    const Real massHi = ArrayMax(n, points.Mass.data());
    const Real bottom = Real(height - PlotMarginBottom);
    const Real span = Real(height - PlotMarginBottom - PlotTop);
    const Real tauFirst = points.Tau[0];
    const Real tauLast = points.Tau[static_cast<size_t>(n - 1)];

    std::array<TangentLine, MaxCalcPoints> lines{};
    for (int32_t i = 0; i < n; ++i) {
        const Real a = points.Intercept[static_cast<size_t>(i)];
        const Real s = points.Slope[static_cast<size_t>(i)];
        const Real left = bottom - (a + s * tauFirst - massLo) * span / (massHi - massLo);
        const Real right = bottom - (a + s * tauLast - massLo) * span / (massHi - massLo);
        lines[static_cast<size_t>(i)] = {PlotMarginX, RoundEven(left.value()), width - PlotMarginX,
                                         RoundEven(right.value())};
    }
    return lines;
}

std::array<std::string, TableColumns> TableRow(const SedimentationPoints& points, int32_t i, char sep)
{
    constexpr int digits = 3;
    constexpr int decimals = 5;
    const size_t k = static_cast<size_t>(i - 1);
    return {std::to_string(i),
            FormatFixed(points.Tau[k], digits, decimals, sep),
            FormatFixed(points.Radius[k], digits, decimals, sep),
            FormatFixed(points.Mass[k], digits, decimals, sep),
            FormatFixed(points.Slope[k], digits, decimals, sep),
            FormatFixed(points.Intercept[k], digits, decimals, sep),
            FormatFixed(points.Increment[k], digits, decimals, sep),
            FormatFixed(points.Sum[k], digits, decimals, sep)};
}

}  // namespace fm
