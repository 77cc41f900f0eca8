// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces shared by the line parsers of the balance makes: the decimal number grammar, unit conversion and
// the fault texts. Internal to drivers/serial.
#pragma once

#include "drivers/serial/BalanceProtocol.h"
#include "texts/Texts.h"

#include <optional>
#include <string>
#include <string_view>

namespace fm::lineparsing {

// Longest digit string taken as a weight: keeps every accepted number finite and exact enough.
constexpr std::size_t MaxDigits = 12;
// Longest raw text quoted in a fault description.
constexpr std::size_t MaxQuoted = 32;

// [+-]? digits [. digits] (or . digits), at most MaxDigits digits, nothing else; nullopt otherwise. The
// value is the text's decimal times 10^exponent, moved by its decimal point and rounded once: the double
// nearest to that decimal ("0.004321" with exponent 3 is exactly the double of 4.321).
std::optional<double> ParseDecimal(std::string_view text, int exponent = 0);
// The power of ten from the unit to grams for g (0), kg (3) and mg (-3), any letter case; nullopt for
// every other unit.
std::optional<int> GramsExponent(std::string_view unit);
// The weight in grams of a number text in a unit; nullopt when either is not readable.
std::optional<double> Grams(std::string_view number, std::string_view unit);
bool IsPrintable(std::string_view line);
std::string_view Trim(std::string_view text);

BalanceReply Weight(double grams, bool stable);
BalanceReply Fault(std::string text);
BalanceReply Refused(std::string text);
BalanceReply Acknowledged();
BalanceReply Unreadable();
BalanceReply EmptyLine();
// A line not in the make's layout, quoted ("ошибка весов: ..."): a foreign Fault.
BalanceReply NotInLayout(std::string_view line);
BalanceReply UnitRejected(std::string_view unit);
// The raw text of a line, cut and with non-printable bytes replaced, for quoting in a fault.
std::string Quote(std::string_view line);

}  // namespace fm::lineparsing
