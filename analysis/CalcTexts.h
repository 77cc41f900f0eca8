// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the calculation that both the results windows and fallmass-analyze show: the two refusals of
// "Расчет" and the results table's column headers. UTF-8, no Qt, so the command-line tool shares them.
#pragma once

#include "analysis/Sedimentation.h"

#include <array>

namespace fm {

inline constexpr const char* WrongParameterText = "Неверный параметр!";
inline constexpr const char* TooFewSamplesText = "Для расчета нужно не менее 3 измерений";

// The headers of the table that TableRow fills, in its column order.
inline constexpr std::array<const char*, TableColumns> TableHeaderTexts = {
    "N", "Tau, s", "r, mkm", "m, g", "dm/dTau", "A, g", "P, g", "Q, g"};

}  // namespace fm
