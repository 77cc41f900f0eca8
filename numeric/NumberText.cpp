// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace fm {

namespace {

// Every double has at most 767 significant decimal digits, so this precision writes it exactly.
constexpr int ExactPrecision = 770;
// Precision of the first, cheap conversion; only a digit pattern that looks like an exact tie at the
// rounding place needs the exact one (see roundDigits).
constexpr int FastPrecision = 20;
constexpr int MaxDigits = 30;

// A finite, non-zero magnitude as decimal digits: |v| = d[0].d[1]d[2]... x 10^exp. An empty d means zero.
struct Digits {
    std::string d;
    int exp = 0;
};

Digits render(double magnitude, int precision)
{
    char buf[ExactPrecision + 16];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, precision);
    const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    const size_t e = text.find('e');
    Digits out;
    out.d.reserve(e);
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            out.d.push_back(text[i]);
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), out.exp);
    return out;
}

void stripTrailingZeros(Digits& r)
{
    while (!r.d.empty() && r.d.back() == '0')
        r.d.pop_back();
}

// |v| rounded to `keep` significant digits, an exact half going away from zero (0.125 to two decimals is
// 0.13, 2.5 to none is 3) as users expect from fixed texts. The rounding looks at the exact decimal value
// of the double, never at a product like v * 10^k, so 2.675 (really 2.67499999...) becomes 2.67.
// `keepFor` maps the exponent of the unrounded value to the number of digits to keep (may be <= 0).
template <class KeepFor>
Digits roundDigits(double v, KeepFor keepFor)
{
    const double magnitude = std::fabs(v);
    Digits r = render(magnitude, FastPrecision);
    const int keep = keepFor(r.exp);
    if (keep < 0)
        return {};
    if (keep + 2 >= FastPrecision)  // more digits asked for than the cheap conversion holds
        r = render(magnitude, ExactPrecision);
    if (keep >= static_cast<int>(r.d.size())) {
        stripTrailingZeros(r);
        return r;
    }
    // A '5' followed only by zeros in the cheap conversion is either an exact half or a value just below
    // or above it that the cheap conversion rounded: only the exact digits tell.
    if (r.d[keep] == '5' && std::all_of(r.d.begin() + keep + 1, r.d.end(), [](char c) { return c == '0'; }))
        r = render(magnitude, ExactPrecision);
    const bool up = r.d[keep] >= '5';
    r.d.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && r.d[i] == '9')
            r.d[i--] = '0';
        if (i >= 0) {
            ++r.d[i];
        } else {  // carried out of the first digit (or nothing was kept): one digit more in front
            r.d.insert(r.d.begin(), '1');
            ++r.exp;
            if (keep > 0)
                r.d.pop_back();
        }
    }
    stripTrailingZeros(r);
    return r;
}

std::string nonFiniteText(double v)
{
    if (std::isnan(v))
        return "NAN";
    return v < 0 ? "-INF" : "INF";
}

char digitAt(const Digits& r, int index) { return index >= 0 && index < static_cast<int>(r.d.size()) ? r.d[index] : '0'; }

// Plain notation: the integer digits ("0" when there are none), then `decimals` digits after the separator,
// or every remaining digit when decimals < 0.
std::string writePlain(const Digits& r, int decimals, char sep)
{
    std::string out;
    if (r.exp >= 0) {
        for (int i = 0; i <= r.exp; ++i)
            out.push_back(digitAt(r, i));
    } else {
        out.push_back('0');
    }
    const int fractionDigits = decimals >= 0 ? decimals : std::max(0, static_cast<int>(r.d.size()) - 1 - r.exp);
    if (fractionDigits > 0) {
        out.push_back(sep);
        for (int j = 1; j <= fractionDigits; ++j)
            out.push_back(digitAt(r, r.exp + j));
    }
    return out;
}

std::string exponentDigits(int exp, int minWidth)
{
    std::string e = std::to_string(std::abs(exp));
    if (static_cast<int>(e.size()) < minWidth)
        e.insert(0, static_cast<size_t>(minWidth) - e.size(), '0');
    return e;
}

// First digit, the separator and the further digits only if there are any.
std::string writeMantissa(const Digits& r, char sep)
{
    std::string out(1, r.d[0]);
    if (r.d.size() > 1) {
        out.push_back(sep);
        out.append(r.d, 1);
    }
    return out;
}

// The general format of rounded digits: plain notation for exponents -4 .. 14, else mantissa and exponent.
constexpr int GeneralDigits = 15;

std::string generalFromDigits(bool negative, const Digits& r, char sep)
{
    std::string out = negative ? "-" : "";
    if (r.exp >= -4 && r.exp < GeneralDigits)
        return out + writePlain(r, -1, sep);
    out += writeMantissa(r, sep) + "E";
    if (r.exp < 0)
        out.push_back('-');
    return out + exponentDigits(r.exp, 1);
}

}  // namespace

std::string FormatGeneral(double v, char sep)
{
    constexpr int Significant = GeneralDigits;
    if (!std::isfinite(v))
        return nonFiniteText(v);
    if (v == 0.0)
        return "0";
    // The text exports write this format for every sample, so the common case is done in place: the cheap
    // conversion's digits rounded in a small array. Only a digit pattern that looks like an exact tie at the
    // rounding place takes the general way through roundDigits, which looks at the exact digits.
    char buf[FastPrecision + 16];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, FastPrecision);
    char d[FastPrecision + 1];  // d[0].d[1]d[2]... x 10^exp, as in Digits
    d[0] = buf[0];
    std::memcpy(d + 1, buf + 2, FastPrecision);
    int exp = 0;
    const char* e = buf + 2 + FastPrecision;  // the 'e'
    std::from_chars(e + 1 + (e[1] == '+'), res.ptr, exp);
    const bool zerosAfterFive =
        std::all_of(d + Significant + 1, d + FastPrecision + 1, [](char c) { return c == '0'; });
    if (d[Significant] == '5' && zerosAfterFive)
        return generalFromDigits(v < 0, roundDigits(v, [](int) { return GeneralDigits; }), sep);
    int count = Significant;
    if (d[Significant] >= '5') {
        int i = Significant - 1;
        while (i >= 0 && d[i] == '9')
            d[i--] = '0';
        if (i >= 0) {
            ++d[i];
        } else {  // carried out of the first digit: 10^(exp + 1)
            d[0] = '1';
            ++exp;
        }
    }
    while (count > 1 && d[count - 1] == '0')
        --count;

    char text[48];  // sign, at most 20 digits in plain notation (exp -4 .. 14), separator; or the E form
    char* p = text;
    if (v < 0)
        *p++ = '-';
    auto digit = [&](int index) { return index >= 0 && index < count ? d[index] : '0'; };
    if (exp >= -4 && exp < Significant) {
        if (exp >= 0) {
            for (int i = 0; i <= exp; ++i)
                *p++ = digit(i);
        } else {
            *p++ = '0';
        }
        const int fractionDigits = std::max(0, count - 1 - exp);
        if (fractionDigits > 0) {
            *p++ = sep;
            for (int j = 1; j <= fractionDigits; ++j)
                *p++ = digit(exp + j);
        }
    } else {
        *p++ = d[0];
        if (count > 1) {
            *p++ = sep;
            p = std::copy(d + 1, d + count, p);
        }
        *p++ = 'E';
        if (exp < 0)
            *p++ = '-';
        p = std::to_chars(p, text + sizeof text, std::abs(exp)).ptr;
    }
    return std::string(text, p);
}

std::string FormatFixed(double v, int digits, int decimals, char sep)
{
    if (!std::isfinite(v))
        return nonFiniteText(v);
    digits = std::clamp(digits, 1, MaxDigits);
    decimals = std::clamp(decimals, 0, MaxDigits);
    const Digits r = v == 0.0 ? Digits{}
                              : roundDigits(v, [&](int exp) { return std::min(digits, exp + 1 + decimals); });
    if (r.d.empty())  // zero, or rounded to zero: no minus sign on "0.000"
        return writePlain(Digits{}, decimals, sep);
    std::string out = v < 0 ? "-" : "";
    if (r.exp + 1 <= digits)
        return out + writePlain(r, decimals, sep);
    out += writeMantissa(r, sep) + "E";
    if (r.exp < 0)
        out.push_back('-');
    return out + exponentDigits(r.exp, decimals);
}

std::string FormatExponent(double v, char sep)
{
    constexpr int Significant = 3;
    if (!std::isfinite(v))
        return nonFiniteText(v);
    Digits r = v == 0.0 ? Digits{} : roundDigits(v, [](int) { return Significant; });
    std::string out = v < 0 && !r.d.empty() ? "-" : "";
    if (r.d.empty())
        r.exp = 0;
    r.d.resize(Significant, '0');
    out.push_back(r.d[0]);
    out.push_back(sep);
    out.append(r.d, 1);
    out += r.exp < 0 ? "E-" : "E+";
    return out + exponentDigits(r.exp, 2);
}

std::optional<double> ParseNumber(std::string_view text, char sep)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    // Rebuild the number in the one form std::from_chars reads, checking the grammar on the way:
    // [sign] digits [sep digits] [(e|E) [sign] digits], at least one mantissa digit.
    std::string normal;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    size_t mantissaDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
        normal.push_back(text[i++]);
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == sep) {
        ++i;
        normal.push_back('.');
        while (i < text.size() && isDigit(text[i])) {
            normal.push_back(text[i++]);
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        normal.push_back('e');
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            normal.push_back(text[i++]);
        size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) {
            normal.push_back(text[i++]);
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    if (normal.front() == '.')
        normal.insert(normal.begin(), '0');

    double value = 0.0;
    const auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != normal.data() + normal.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::string FormatSignificant(double v, int digits, char sep)
{
    if (v == 0.0 || !std::isfinite(v))
        return FormatGeneral(v, sep);
    const double scale = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - (std::clamp(digits, 1, 15) - 1));
    return FormatGeneral(std::round(v / scale) * scale, sep);
}

}  // namespace fm
