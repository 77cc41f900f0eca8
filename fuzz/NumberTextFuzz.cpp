// SPDX-License-Identifier: GPL-3.0-or-later
// The number texts: the reader with both separators over any text, and every writer over arbitrary doubles
// (NaN, infinities, subnormals included) and arbitrary digit counts. A text the general format writes must
// read back to the same number within its 15 digits, and the reader never hands out a non-finite value.
#include "numeric/Checked.h"
#include "numeric/NumberText.h"
#include "numeric/SeriesHelpers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The largest magnitudes whose 15-digit and 3-digit texts still read as finite doubles.
constexpr double LargestRoundTrip = 1.79769313486231e308;
constexpr double LargestExponentLabel = 1.79e308;

void writeAndRead(double v, int digits, int decimals, char sep)
{
    const std::string general = fm::FormatGeneral(v, sep);
    fm::FormatFixed(v, digits, decimals, sep);
    const std::string exponent = fm::FormatExponent(v, sep);
    try {
        fm::SecToMinSec(v);
    } catch (const fm::ArithmeticError&) {
        // NaN, infinities and times beyond the integer range
    }
    if (!std::isfinite(v) || std::fabs(v) > LargestRoundTrip)
        return;
    const auto back = fm::ParseNumber(general, sep);
    check(back.has_value());
    check(std::fabs(*back - v) <= 1e-14 * std::fabs(v));
    if (std::fabs(v) > LargestExponentLabel)
        return;
    const auto roughly = fm::ParseNumber(exponent, sep);
    check(roughly.has_value());
    check(std::fabs(*roughly - v) <= 6e-3 * std::fabs(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (char sep : {'.', ','}) {
        if (const auto v = fm::ParseNumber(text, sep)) {
            check(std::isfinite(*v));
            writeAndRead(*v, 15, 3, sep);
        }
    }
    // The same bytes as records of one double and two signed digit counts.
    constexpr size_t Record = sizeof(double) + 2;
    for (size_t at = 0; at + Record <= size; at += Record) {
        double v;
        std::memcpy(&v, data + at, sizeof v);
        const int digits = static_cast<int8_t>(data[at + 8]);
        const int decimals = static_cast<int8_t>(data[at + 9]);
        writeAndRead(v, digits, decimals, '.');
        writeAndRead(v, digits, decimals, ',');
    }
    return 0;
}
