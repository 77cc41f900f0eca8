// SPDX-License-Identifier: GPL-3.0-or-later
// Vibra (Shinko standard) balances: "O8" asks for the weight now, stable or not. A weight line is
// P1 D1..Dn U1 U2 S1 S2 with n = 7, 8 or 9 (12 to 14 characters): the sign ("+", "-", or a blank for
// positive), the digits with a floating point (zero or blank padded, a blank in the last place when the
// display has no decimals, "/" before the last digit in verified models), a two-letter unit (" G", "KG"),
// a result flag and the status S (stable), U (unstable) or E (data error: overload or underload). Every
// field has its fixed width, so a piece of a line never reads as a weight. Command replies are A00 / Exx
// lines or single ACK / NAK bytes. A&D style lines ("ST,+00012.34  g", 15 characters) are accepted too.
#include "drivers/serial/BalanceProtocol.h"
#include "drivers/serial/LineParsing.h"

#include <cctype>

namespace fm {

using namespace lineparsing;

namespace {

constexpr char Ack = 0x06;
constexpr char Nak = 0x15;
constexpr std::size_t MinFieldDigits = 7;       // the 6-digit format: 14 bytes with CR LF
constexpr std::size_t MaxFieldDigits = 9;       // the 8-digit format (ALE): 16 bytes with CR LF
constexpr std::size_t AndLineLength = 15;  // A&D standard format: header, comma, 9-character number, 3-character unit
constexpr std::string_view ResultFlags = " LGHTUd12345";

class VibraProtocol : public BalanceProtocol {
public:
    std::string make() const override { return "Vibra"; }
    std::string settingsName() const override { return "vibra"; }
    std::string connectCommand() const override { return "O0\r\n"; }
    std::string weightRequest() const override { return "O8\r\n"; }
    std::string tareCommand() const override { return "T \r\n"; }
    std::string zeroCommand() const override { return "Z \r\n"; }
    LineSettings defaultSettings() const override { return {9600, 8, Parity::None, 2, Handshake::None}; }
    bool isLoneReplyByte(char byte) const override { return byte == Ack || byte == Nak; }
    bool confirmsEveryCommand() const override { return true; }
    BalanceReply parseLine(std::string_view line) const override { return ParseVibraLine(line); }
};

BalanceReply WeightInUnit(const std::string& number, std::string_view unit, bool stable, std::string_view line)
{
    const std::string_view name = Trim(unit);
    if (name.empty())
        return Fault(FormatText(TranslateText("fm::BalanceProtocol", "в ответе весов нет единицы: %1"), {Quote(line)}));
    const std::optional<double> grams = Grams(number, name);
    if (!grams)
        return UnitRejected(name);
    return Weight(*grams, stable);
}

// D1..Dn: digits with at most one point; blanks only as leading padding, or alone in the last place when
// there is no point; a "/" before the last digit (verified models) is dropped. The number's text.
std::optional<std::string> ShinkoNumber(char sign, std::string_view field)
{
    std::string digits;
    if (field.size() > 2 && field[field.size() - 2] == '/' && std::isdigit(static_cast<unsigned char>(field.back()))) {
        digits.assign(field.substr(0, field.size() - 2));
        digits += field.back();
    } else {
        digits.assign(field);
    }
    if (digits.size() < MinFieldDigits || digits.size() > MaxFieldDigits)
        return std::nullopt;
    if (digits.back() == ' ' && digits.find('.') == std::string::npos)
        digits.pop_back();
    const std::size_t start = digits.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::nullopt;
    const std::string body = digits.substr(start);
    if (body.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    std::string number = (sign == '-' ? "-" : "") + body;
    if (!ParseDecimal(number))
        return std::nullopt;
    return number;
}

BalanceReply ParseShinkoLine(std::string_view line)
{
    const char sign = line.front();
    const char status = line.back();
    const char result = line[line.size() - 2];
    if (sign != '+' && sign != '-' && sign != ' ')
        return NotInLayout(line);
    if (status == 'E')
        return Fault(TranslateText("fm::BalanceProtocol", "перегрузка или недогрузка весов (ошибка данных)"));
    if ((status != 'S' && status != 'U') || ResultFlags.find(result) == std::string_view::npos)
        return NotInLayout(line);
    const std::optional<std::string> value = ShinkoNumber(sign, line.substr(1, line.size() - 5));
    if (!value)
        return NotInLayout(line);
    return WeightInUnit(*value, line.substr(line.size() - 4, 2), status == 'S', line);
}

}  // namespace

BalanceReply ParseVibraLine(std::string_view raw)
{
    if (raw.size() == 1 && raw[0] == Ack)
        return Acknowledged();
    if (raw.size() == 1 && raw[0] == Nak)
        return Refused(TranslateText("fm::BalanceProtocol", "весы отвергли команду (NAK)"));
    // Only the terminator goes: every field has a fixed width, blanks included.
    std::string_view line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == '\r' || line.front() == '\n'))
        line.remove_prefix(1);
    if (Trim(line).empty())
        return EmptyLine();
    if (!IsPrintable(line))
        return Unreadable();
    const std::string_view bare = Trim(line);
    if (bare == "A00")
        return Acknowledged();
    if (bare.size() == 3 && bare[0] == 'E' && std::isdigit(static_cast<unsigned char>(bare[1])) &&
        std::isdigit(static_cast<unsigned char>(bare[2]))) {
        if (bare == "E01")
            return Refused(TranslateText("fm::BalanceProtocol", "весы не приняли команду (E01)"));
        if (bare == "E04")
            return Refused(TranslateText("fm::BalanceProtocol", "тарирование или обнуление невозможно (E04)"));
        return Refused(FormatText(TranslateText("fm::BalanceProtocol", "весы сообщили об ошибке %1"), {bare}));
    }
    if (line.size() == AndLineLength && line[2] == ',')
        return ParseAndLine(line);
    // Sign, 7 to 9 digits (one more with a verification "/"), unit, result flag, status.
    if (line.size() >= MinFieldDigits + 5 && line.size() <= MaxFieldDigits + 6)
        return ParseShinkoLine(line);
    return NotInLayout(line);
}

std::unique_ptr<BalanceProtocol> MakeVibraProtocol() { return std::make_unique<VibraProtocol>(); }

}  // namespace fm
