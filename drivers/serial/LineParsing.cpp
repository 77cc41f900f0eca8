// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/serial/LineParsing.h"

#include <cctype>
#include <charconv>

namespace fm::lineparsing {

std::optional<double> ParseDecimal(std::string_view text, int exponent)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The digits without the point, and the power of ten of the last one: "12.345" is 12345e-3.
    std::string digits;
    int fractionDigits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            fractionDigits += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits.empty() || digits.size() > MaxDigits)
        return std::nullopt;
    // from_chars rounds the decimal "digits e power" once, correctly.
    const std::string decimal = digits + 'e' + std::to_string(exponent - fractionDigits);
    double value = 0.0;
    const auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value,
                                              std::chars_format::scientific);
    if (error != std::errc() || end != decimal.data() + decimal.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<int> GramsExponent(std::string_view unit)
{
    std::string lower;
    for (char c : unit)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "g")
        return 0;
    if (lower == "kg")
        return 3;
    if (lower == "mg")
        return -3;
    return std::nullopt;
}

std::optional<double> Grams(std::string_view number, std::string_view unit)
{
    const std::optional<int> exponent = GramsExponent(unit);
    if (!exponent)
        return std::nullopt;
    return ParseDecimal(number, *exponent);
}

bool IsPrintable(std::string_view line)
{
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u > 0x7E)
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Quote(std::string_view line)
{
    std::string out;
    for (char c : line.substr(0, MaxQuoted)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u > 0x7E) ? '?' : c;
    }
    if (line.size() > MaxQuoted)
        out += "...";
    return out;
}

BalanceReply Weight(double grams, bool stable)
{
    BalanceReply r;
    r.kind = BalanceReply::Kind::Weight;
    r.grams = grams;
    r.stable = stable;
    return r;
}

BalanceReply Fault(std::string text)
{
    BalanceReply r;
    r.kind = BalanceReply::Kind::Fault;
    r.text = std::move(text);
    return r;
}

BalanceReply Refused(std::string text)
{
    BalanceReply r;
    r.kind = BalanceReply::Kind::Refused;
    r.text = std::move(text);
    return r;
}

BalanceReply Acknowledged()
{
    BalanceReply r;
    r.kind = BalanceReply::Kind::Acknowledged;
    return r;
}

namespace {

BalanceReply Foreign(std::string text)
{
    BalanceReply r = Fault(std::move(text));
    r.foreign = true;
    return r;
}

}  // namespace

BalanceReply Unreadable() { return Foreign(TranslateText("fm::BalanceProtocol", "нечитаемый ответ весов")); }
BalanceReply EmptyLine() { return Foreign(TranslateText("fm::BalanceProtocol", "пустая строка от весов")); }
BalanceReply NotInLayout(std::string_view line)
{
    return Foreign(FormatText(TranslateText("fm::BalanceProtocol", "ошибка весов: %1"), {Quote(line)}));
}

BalanceReply UnitRejected(std::string_view unit)
{
    return Fault(FormatText(
        TranslateText("fm::BalanceProtocol", "единица «%1» не читается: переключите весы на граммы (г, кг или мг)"),
        {Quote(unit)}));
}

}  // namespace fm::lineparsing
