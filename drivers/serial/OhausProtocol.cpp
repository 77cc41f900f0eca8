// SPDX-License-Identifier: GPL-3.0-or-later
// Ohaus balances: "IP" asks for the weight now, stable or not. A weight line begins with the weight field,
// right-justified in 9 to 12 characters depending on the model (a "-" for negatives, either against the
// digits or at the start of the field), then the unit of up to five letters, "?" somewhere after it when
// unstable, and optional legends (G, N, NET, TOTAL, times). The field width is checked: a reply cut in
// its digits is narrower and never reads as a weight.
#include "drivers/serial/BalanceProtocol.h"
#include "drivers/serial/LineParsing.h"

#include <cctype>

namespace fm {

using namespace lineparsing;

namespace {

constexpr std::size_t MinWeightField = 9;   // legacy Explorer: polarity, seven digits and the point
constexpr std::size_t MaxWeightField = 12;  // Scout Pro format 1
constexpr std::size_t MaxUnit = 5;

class OhausProtocol : public BalanceProtocol {
public:
    std::string make() const override { return "Ohaus"; }
    std::string settingsName() const override { return "ohaus"; }
    std::string connectCommand() const override { return "0P\r\n"; }
    std::string weightRequest() const override { return "IP\r\n"; }
    std::string tareCommand() const override { return "T\r\n"; }
    std::string zeroCommand() const override { return "Z\r\n"; }
    LineSettings defaultSettings() const override { return {9600, 8, Parity::None, 1, Handshake::None}; }
    bool isLoneReplyByte(char) const override { return false; }
    bool confirmsEveryCommand() const override { return false; }
    BalanceReply parseLine(std::string_view line) const override { return ParseOhausLine(line); }
};

bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

BalanceReply ParseOhausLine(std::string_view raw)
{
    // Trailing blanks may be cut by the balance; leading ones belong to the right-justified weight field.
    std::string_view line = raw;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    const std::string_view bare = Trim(line);
    if (bare.empty())
        return EmptyLine();
    if (!IsPrintable(line))
        return Unreadable();
    if (bare == "ES")
        return Refused(TranslateText("fm::BalanceProtocol", "весы не приняли команду (ES)"));
    if (bare == "OK!")
        return Acknowledged();

    // The weight field: blanks, an optional sign (blanks may follow it), digits with the point.
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    std::string number;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) {
        number += line[i++];
        while (i < line.size() && line[i] == ' ')
            ++i;
    }
    const std::size_t digitsStart = i;
    while (i < line.size() && IsDigitOrPoint(line[i]))
        ++i;
    number.append(line.substr(digitsStart, i - digitsStart));
    const std::size_t fieldWidth = i;
    const std::optional<double> value = i > digitsStart ? ParseDecimal(number) : std::nullopt;
    if (!value || fieldWidth < MinWeightField || fieldWidth > MaxWeightField ||
        (i < line.size() && line[i] != ' ' && !std::isalpha(static_cast<unsigned char>(line[i]))))
        return NotInLayout(line);

    // One blank, then the unit, left-justified: letters up to the next blank or the end of the line.
    if (i < line.size() && line[i] == ' ')
        ++i;
    const std::size_t unitStart = i;
    while (i < line.size() && std::isalpha(static_cast<unsigned char>(line[i])))
        ++i;
    const std::string_view unit = line.substr(unitStart, i - unitStart);
    if (unit.empty()) {
        if (Trim(line.substr(unitStart)).empty())
            return Fault(
                FormatText(TranslateText("fm::BalanceProtocol", "в ответе весов нет единицы: %1"), {Quote(line)}));
        return NotInLayout(line);
    }
    if (unit.size() > MaxUnit || (i < line.size() && line[i] != ' '))
        return NotInLayout(line);
    const std::optional<double> grams = Grams(number, unit);
    if (!grams)
        return UnitRejected(unit);
    const bool unstable = line.find('?', i) != std::string_view::npos;
    return Weight(*grams, !unstable);
}

std::unique_ptr<BalanceProtocol> MakeOhausProtocol() { return std::make_unique<OhausProtocol>(); }

}  // namespace fm
