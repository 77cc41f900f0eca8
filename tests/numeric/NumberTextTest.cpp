// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Texts are written with '.' in the tables below; each case runs under both separators.
std::string withSep(std::string text, char sep)
{
    for (char& c : text)
        if (c == '.')
            c = sep;
    return text;
}

class NumberTextUnderSeparator : public ::testing::TestWithParam<char> {};

TEST_P(NumberTextUnderSeparator, GeneralFormat)
{
    const char sep = GetParam();
    struct Case { double v; const char* text; };
    const Case cases[] = {
        {600, "600"},          {0.0001, "0.0001"},     {0.00005, "5E-5"},      {1.5e20, "1.5E20"},
        {0, "0"},              {-0.0, "0"},            {-2.5, "-2.5"},         {0.5, "0.5"},
        {1, "1"},              {0.1, "0.1"},           {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"}, {1e15, "1E15"}, {999999999999999, "999999999999999"},
        {123456789012345678.0, "1.23456789012346E17"},  {-1.5e-7, "-1.5E-7"},   {0.001, "0.001"},
        {1e-320, "9.99988867182683E-321"},
        // an exact half at the fifteenth digit goes away from zero; a carry makes a new leading digit and can
        // move the number into the other notation
        {1000000000000005, "1.00000000000001E15"}, {-1000000000000005, "-1.00000000000001E15"},
        {0.99999999999999989, "1"}, {999999999999999.9, "1E15"}, {0.000099999999999999991, "0.0001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fm::FormatGeneral(c.v, sep), withSep(c.text, sep)) << c.v;
}

TEST_P(NumberTextUnderSeparator, SignificantFormatRoundsThenWritesGeneral)
{
    const char sep = GetParam();
    struct Case { double v; int digits; const char* text; };
    const Case cases[] = {
        {0.89925, 2, "0.9"}, {0.4604, 2, "0.46"}, {100, 3, "100"}, {99.96, 3, "100"}, {0.8549, 3, "0.855"},
        {-1234.5, 2, "-1200"}, {0, 2, "0"}, {6.05e-7, 1, "6E-7"}, {0.96, 1, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fm::FormatSignificant(c.v, c.digits, sep), withSep(c.text, sep)) << c.v;
}

TEST_P(NumberTextUnderSeparator, FixedFormatRoundsToDigitsAndDecimals)
{
    const char sep = GetParam();
    struct Case { double v; int digits, decimals; const char* text; };
    const Case cases[] = {
        // results table: 3 significant digits, 5 decimals
        {12.3456, 3, 5, "12.30000"}, {0.0123456, 3, 5, "0.01230"}, {1234.5, 3, 5, "1.23E00003"},
        // report and picture labels: 3 and 3
        {2.5, 3, 3, "2.500"}, {123.456, 3, 3, "123.000"}, {100, 3, 3, "100.000"}, {0, 3, 3, "0.000"},
        {75, 3, 3, "75.000"},
        // chart labels
        {12.3456, 3, 3, "12.300"}, {0.05, 3, 3, "0.050"}, {1234.5, 3, 3, "1.23E003"}, {-1234.5, 3, 3, "-1.23E003"},
        {1000, 3, 3, "1E003"}, {1234.5, 4, 3, "1235.000"}, {12345, 4, 3, "1.235E004"}, {-0.25, 4, 3, "-0.250"},
        // read-out: 4 and 2
        {3.14159, 4, 2, "3.14"}, {600, 4, 2, "600.00"}, {0.004, 4, 2, "0.00"},
        // an exact half goes away from zero; decimal rounding sees the double's exact value
        {0.125, 3, 2, "0.13"}, {-0.125, 3, 2, "-0.13"}, {2.5, 3, 0, "3"}, {2.675, 4, 2, "2.67"},
        // rounding carries into a new digit
        {99.96, 3, 3, "100.000"}, {999.7, 3, 3, "1E003"}, {0.0009996, 3, 3, "0.001"},
        // rounded to zero: no minus sign
        {-0.0001, 3, 3, "0.000"}, {1e-300, 3, 5, "0.00000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fm::FormatFixed(c.v, c.digits, c.decimals, sep), withSep(c.text, sep))
            << c.v << " " << c.digits << "/" << c.decimals;
}

TEST_P(NumberTextUnderSeparator, ExponentFormat)
{
    const char sep = GetParam();
    struct Case { double v; const char* text; };
    const Case cases[] = {{123.4, "1.23E+02"}, {-0.005, "-5.00E-03"}, {0, "0.00E+00"}, {1, "1.00E+00"},
                          {9.996, "1.00E+01"}, {1e-100, "1.00E-100"}, {-6.02e23, "-6.02E+23"}};
    for (const Case& c : cases)
        EXPECT_EQ(fm::FormatExponent(c.v, sep), withSep(c.text, sep)) << c.v;
}

TEST_P(NumberTextUnderSeparator, ParseAcceptsOnlyItsOwnSeparator)
{
    const char sep = GetParam();
    const char other = sep == ',' ? '.' : ',';
    auto text = [](std::string s, char c) {
        for (char& ch : s)
            if (ch == '#')
                ch = c;
        return s;
    };
    EXPECT_EQ(fm::ParseNumber(text("0#001", sep), sep), 0.001);
    EXPECT_EQ(fm::ParseNumber(text("0#001", other), sep), std::nullopt);
    EXPECT_EQ(fm::ParseNumber(text(" -2#5E+3\t", sep), sep), -2500.0);
    EXPECT_EQ(fm::ParseNumber(text("#5", sep), sep), 0.5);
    EXPECT_EQ(fm::ParseNumber(text("7#", sep), sep), 7.0);
    EXPECT_EQ(fm::ParseNumber("+1e-3", sep), 0.001);
    EXPECT_EQ(fm::ParseNumber("600", sep), 600.0);
    for (const char* bad : {"", " ", "abc", "1 000", "1e", "e5", "--1", "- 1", "nan", "NaN", "inf", "-Infinity",
                            "0x10", "1e400", "1,2,3", "1.2.3", "1#", "#"})
        EXPECT_EQ(fm::ParseNumber(bad, sep), std::nullopt) << bad;
}

TEST_P(NumberTextUnderSeparator, GeneralTextReadsBackToFifteenDigits)
{
    const char sep = GetParam();
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 2000; ++i) {
        const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        const auto back = fm::ParseNumber(fm::FormatGeneral(v, sep), sep);
        ASSERT_TRUE(back.has_value()) << fm::FormatGeneral(v, sep);
        EXPECT_LE(std::fabs(*back - v), 5e-15 * std::fabs(v)) << fm::FormatGeneral(v, sep);
    }
}

// glibc's printf writes a double's exact decimal value (at most 767 significant digits), an independent
// source for the fifteen digits rounded half away from zero; the random values include exact ties (large
// whole numbers) as well as values that are not.
TEST(NumberText, GeneralFormatHasTheFifteenDigitsOfTheExactValue)
{
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-310, 308);
    for (int i = 0; i < 20000; ++i) {
        double v = (i % 2 ? -1 : 1) * mantissa(rng) * std::pow(10.0, exponent(rng));
        if (i % 4 == 0)  // whole numbers near 10^15.5, where many are ties at the fifteenth digit
            v = std::round(std::fabs(v) / std::pow(10.0, std::ilogb(v) * 0.30103 - 15.5));
        if (v == 0 || !std::isfinite(v))
            continue;
        static char exact[800];
        std::snprintf(exact, sizeof exact, "%.770e", std::fabs(v));
        std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 14);
        int exp = std::atoi(std::strchr(exact, 'e') + 1);
        if (exact[16] >= '5') {  // half or more of the last kept digit: away from zero
            int k = 14;
            while (k >= 0 && digits[size_t(k)] == '9')
                digits[size_t(k--)] = '0';
            if (k >= 0) {
                ++digits[size_t(k)];
            } else {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exp;
            }
        }
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        const std::string reference = digits + "e" + std::to_string(exp);

        const std::string text = fm::FormatGeneral(v, '.');
        std::string got;
        int gotExp = 0;
        const size_t e = text.find('E');
        const std::string mantissaText = text.substr(v < 0, e == std::string::npos ? std::string::npos : e - (v < 0));
        for (char c : mantissaText)
            if (c != '.')
                got.push_back(c);
        if (e != std::string::npos) {
            gotExp = std::atoi(text.c_str() + e + 1);
        } else {  // plain: the digits before the point tell the exponent
            const size_t point = mantissaText.find('.');
            gotExp = int(point == std::string::npos ? mantissaText.size() : point) - 1;
        }
        got.erase(0, std::min(got.find_first_not_of('0'), got.size() - 1));
        while (got.size() > 1 && got.back() == '0')
            got.pop_back();
        if (e == std::string::npos && mantissaText[0] == '0')
            gotExp = -int(mantissaText.find_first_not_of("0.") - 1);
        EXPECT_EQ(text[0] == '-', v < 0) << text;
        EXPECT_EQ(got, digits) << text << " for " << reference;
        EXPECT_EQ(gotExp, exp) << text << " for " << reference;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, NumberTextUnderSeparator, ::testing::Values('.', ','));

TEST(NumberText, NonFiniteValuesGetAWordNotACrash)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(fm::FormatGeneral(nan, '.'), "NAN");
    EXPECT_EQ(fm::FormatGeneral(-inf, '.'), "-INF");
    EXPECT_EQ(fm::FormatFixed(inf, 3, 3, ','), "INF");
    EXPECT_EQ(fm::FormatExponent(nan, ','), "NAN");
}

}  // namespace
