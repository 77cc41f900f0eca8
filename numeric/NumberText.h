// SPDX-License-Identifier: GPL-3.0-or-later
// Every number text of the system: file and dialog numbers, table and report cells, chart labels and
// read-outs, and the reading of typed numbers. The decimal separator is always passed in.
//
// Rounding works on the exact decimal value of the double (2.675 is 2.67499999... and gives "2.67"), and an
// exact half goes away from zero (0.125 to two decimals gives "0.13"). NaN and infinities never reach
// texts in normal use; the formatters write them as "NAN", "INF" and "-INF" rather than fail.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fm {

// General format, 15 significant digits: plain notation without trailing zeros when the rounded magnitude
// is at least 0.0001 and below 10^15 ("600", "0.0001", "-2.5"), otherwise scientific with the exponent
// unpadded and signed only when negative ("5E-5", "1.5E20"); zero (also -0) is "0".
std::string FormatGeneral(double v, char sep);
// Rounded to `digits` (1..15) significant digits, then written as FormatGeneral writes it ("0.9", "100",
// "0.46"): estimates and warnings that need no more.
std::string FormatSignificant(double v, int digits, char sep);
// Rounded to `digits` significant digits and `decimals` decimals, written with exactly `decimals` decimals
// ("12.300"; no separator when decimals is 0); when the integer part has more than `digits` digits,
// scientific: the significant digits without trailing zeros and the exponent padded to `decimals` digits,
// signed only when negative ("1.23E003", "1E003"). A value that rounds to zero has no minus sign ("0.000").
// digits and decimals are taken within 1..30 and 0..30.
std::string FormatFixed(double v, int digits, int decimals, char sep);
// Chart exponent labels: 3 significant digits, "1.23E+02", "-5.00E-03", "0.00E+00".
std::string FormatExponent(double v, char sep);
// Reads a number written with `sep` as decimal separator (optional sign, digits, optional exponent,
// surrounding blanks and tabs allowed; "1," and ",5" read); any other separator, text, NaN, infinity,
// hexadecimal or a value outside the range of a double gives nullopt. Independent of the C locale.
std::optional<double> ParseNumber(std::string_view text, char sep);

}  // namespace fm
