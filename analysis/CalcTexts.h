// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the calculation that both the results windows and fallmass-analyze show: the two refusals of
// "Расчет" and the results table's column headers. UTF-8, no Qt, so the command-line tool shares them.
#pragma once

#include "analysis/Sedimentation.h"
#include "texts/Texts.h"

#include <array>
#include <string>

namespace fm {

// The refusals and messages of the calculation as written; CalcMessageText gives them in the program's
// language.
inline constexpr const char* WrongParameterText = TranslatableText("fm::Calculation", "Неверный параметр!");
inline constexpr const char* TooFewSamplesText =
    TranslatableText("fm::Calculation", "Для расчета нужно не менее 3 измерений");

// One of the calculation's messages (these above, NoDataMessage, CannotFinishMessage) in the program's
// language. The text stays valid to the end of the program, as the results keep it by pointer.
const char* CalcMessageText(const char* message);

// The headers of the table that TableRow fills, in its column order, as written: ASCII symbols and units,
// of which only the micrometre ("mkm") has a translation (the context "fm::ResultsTable").
inline constexpr std::array<const char*, TableColumns> TableHeaderTexts = {
    "N", "Tau, s", TranslatableText("fm::ResultsTable", "r, mkm"), "m, g", "dm/dTau", "A, g", "P, g", "Q, g"};

// The header of `column` (0 to TableColumns - 1) in the program's language.
std::string TableHeaderText(int column);

}  // namespace fm
