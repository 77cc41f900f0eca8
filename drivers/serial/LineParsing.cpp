// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/serial/LineParsing.h"

#include <cctype>
#include <charconv>

namespace fm::lineparsing {

std::optional<double> ParseDecimal(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string digits;  // the number without its sign, for from_chars
    std::size_t digitCount = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digitCount;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
        digits += c;
    }
    if (digitCount == 0 || digitCount > MaxDigits)
        return std::nullopt;
    if (digits.front() == '.')
        digits.insert(digits.begin(), '0');
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::fixed);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> GramsPerUnit(std::string_view unit)
{
    std::string lower;
    for (char c : unit)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "g")
        return 1.0;
    if (lower == "kg")
        return 1000.0;
    if (lower == "mg")
        return 0.001;
    return std::nullopt;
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

BalanceReply Unreadable() { return Fault("нечитаемый ответ весов"); }
BalanceReply EmptyLine() { return Fault("пустая строка от весов"); }

BalanceReply UnitRejected(std::string_view unit)
{
    return Fault("весы показывают в «" + Quote(unit) + "», а не в граммах: переключите единицу на г");
}

}  // namespace fm::lineparsing
