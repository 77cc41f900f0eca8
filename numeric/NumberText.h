// Every number text of the system: file and dialog numbers, table and report cells, chart labels and
// read-outs, and the reading of typed numbers. The decimal separator is always passed in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fm {

// General format, 15 significant digits: "600", "0.0001", "5E-5", "1.5E20", "-2.5", "0".
std::string FormatGeneral(double v, char sep);
// Rounded to `digits` significant digits and `decimals` decimals, written with exactly `decimals` decimals
// ("12.300"); when the integer part has more than `digits` digits, scientific: "1.23E003".
std::string FormatFixed(double v, int digits, int decimals, char sep);
// Chart exponent labels: 3 significant digits, "1.23E+02", "-5.00E-03".
std::string FormatExponent(double v, char sep);
// Reads a number written with `sep` as decimal separator (optional sign, digits, optional exponent,
// surrounding blanks allowed); any other separator, text or an out-of-range value gives nullopt.
std::optional<double> ParseNumber(std::string_view text, char sep);

}  // namespace fm
