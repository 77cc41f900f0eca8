// SPDX-License-Identifier: GPL-3.0-or-later
// The sedimentation computation behind "Расчет": reading the five calculation inputs from the parameters
// dialog's texts, and turning a mass curve into Stokes radii, tangent intercepts, class increments and
// running sums with the texts of the results table. Plain functions; the results windows only show them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TMeasureData;

namespace fm {

constexpr int32_t MinCalcPoints = 2;
constexpr int32_t MaxCalcPoints = 100;  // capacity of the per-point arrays
constexpr int32_t MinCalcSamples = 3;   // the spline under tension needs three nodes
constexpr double GravityAcceleration = 9.81;  // m/s^2
constexpr int TableColumns = 8;

// The spin field's rule: a whole number is brought into 2..100, any other text counts as 2.
int32_t CalcPointsFromText(std::string_view text);

// The dialog's answers in field order: points, viscosity, liquid density, substance density, height.
struct CalcParameterTexts {
    std::string points;
    std::array<std::string, 4> numbers;
};

// Stores the answers into the record one by one, in field order, each as soon as it reads. Returns 0 when
// all were stored, otherwise the number (1..4) of the first number text that did not read with `sep`; the
// fields before it keep their new values, it and the fields after it keep their old ones.
int ReadCalcParameters(TMeasureData& data, const CalcParameterTexts& texts, char sep);

// One calculation's points, index i - 1 for point i = 1..N (increasing time, so decreasing radius).
struct SedimentationPoints {
    int32_t N = 0;
    std::array<double, MaxCalcPoints> Tau{};        // settling time, s
    std::array<double, MaxCalcPoints> Radius{};     // Stokes radius, um (0 when the densities give no radius)
    std::array<double, MaxCalcPoints> Mass{};       // spline value less the smallest recorded mass, g
    std::array<double, MaxCalcPoints> Slope{};      // spline slope, g/s
    std::array<double, MaxCalcPoints> Intercept{};  // tangent's intercept A on the mass axis, g
    std::array<double, MaxCalcPoints> Increment{};  // class increment P, g
    std::array<double, MaxCalcPoints> Sum{};        // Q_i = P_i + ... + P_N, g
};

// Builds the spline under tension (tension 1) through the record's samples and evaluates it at
// N = data.CalcPoints equally spaced times t_min + i (t_max - t_min) / N, i = 1..N (t_min is never a point).
// Preconditions: MinCalcSamples <= data.Count <= 10000 and 1 <= CalcPoints <= MaxCalcPoints, otherwise
// std::invalid_argument. Times that decrease are refused with std::runtime_error naming the first sample
// out of order. Arithmetic faults (equal neighbouring times, equal densities) raise fm::ArithmeticError.
SedimentationPoints ComputeSedimentation(const TMeasureData& data);

// One tangent line across a chart's plot area, from (LeftColumn, LeftRow) to (RightColumn, RightRow).
struct TangentLine {
    int32_t LeftColumn = 0;
    int32_t LeftRow = 0;
    int32_t RightColumn = 0;
    int32_t RightRow = 0;
};
// The tangents y = A_i + s_i tau at tau_1 and tau_N, mapped with the chart's row mapping over the range of
// the point masses (rounded half to even). All masses equal divide by zero.
std::array<TangentLine, MaxCalcPoints> TangentLines(const SedimentationPoints& points, int width, int height);

// Row i (1..N) of the results table: the number, then tau, r, m, dm/dTau, A, P, Q to 3 significant digits
// with exactly 5 decimals.
std::array<std::string, TableColumns> TableRow(const SedimentationPoints& points, int32_t i, char sep);

}  // namespace fm
