// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the window "Размер по кривой": one table row per fitted law and the lines of statistics, run
// verdict and warnings below it. Numbers with the regional separator; plain functions, no display.
#pragma once

#include "analysis/CurveSize.h"

#include <array>
#include <string>
#include <vector>

namespace fm {

constexpr int CurveLawColumns = 8;

// "Закон", "d10, мкм", "d50, мкм", "d90, мкм", "d50: 95 %, мкм", "r50, мкм", "СКО, г", "AIC", as written:
// the window shows them translated in the context "fm::CurveSizeText".
const std::array<const char*, CurveLawColumns>& CurveLawHeader();

// A class name of Folk and Ward's measures or of the Udden-Wentworth sizes, given as GrainStatistics names
// it ("medium silt", "moderately sorted"), as the window shows it in the program's language; a name it does
// not know stays as given.
std::string GrainClassText(const std::string& code);

// A law's row: its name (with " *" for the best law), the Stokes diameters with four significant digits, the
// interval as "low … high" or why there is none, the median radius, the RMS and the criterion; a law that
// was not fitted gives its name and the reason in the second column.
std::array<std::string, CurveLawColumns> CurveLawRow(const LawCurveFit& law, bool best, char sep);

// The lines under the table: why nothing was fitted, or the best law's statistics (percentiles, span,
// Folk and Ward, Udden-Wentworth shares); then the run's verdict and each warning.
std::vector<std::string> CurveSizeLines(const CurveSizeAnalysis& a, char sep);

}  // namespace fm
