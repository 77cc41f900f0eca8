// SPDX-License-Identifier: GPL-3.0-or-later
// A&D balances: "Q" asks for the weight now, stable or not. A weight line is the A&D standard format,
// "ST,+00123.45  g": a two-letter header (ST stable, US unstable, QT a piece count, OL out of range), a
// comma, the sign and eight characters of digits with the point, and the unit right-aligned in three; with
// the comparator on, a second header ("ST,OK,+0001.234 kg") comes before the number. Every field has its
// width, so a piece of a line is never a weight. With error codes switched on in the balance's menu
// (erCd 1) a command is acknowledged by an AK byte (0x06, with or without CR LF; re-zero sends a second
// one when done) and refused with "EC,Exx"; otherwise only data is answered.
#include "drivers/serial/BalanceProtocol.h"
#include "drivers/serial/LineParsing.h"

#include <cctype>
#include <optional>

namespace fm {

using namespace lineparsing;

namespace {

constexpr char Ak = 0x06;
constexpr std::size_t DataWidth = 9;
constexpr std::size_t UnitWidth = 3;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// "HH," at the start of the line.
bool HasHeader(std::string_view line, std::size_t at)
{
    return line.size() >= at + 3 && IsUpper(line[at]) && IsUpper(line[at + 1]) && line[at + 2] == ',';
}

std::string ErrorMeaning(std::string_view code)
{
    if (code == "E00")
        return TranslateText("fm::BalanceProtocol", "ошибка связи (E00): проверьте скорость и чётность");
    if (code == "E01")
        return TranslateText("fm::BalanceProtocol", "весы не знают команду (E01)");
    if (code == "E02")
        return TranslateText("fm::BalanceProtocol", "весы не готовы (E02)");
    if (code == "E03")
        return TranslateText("fm::BalanceProtocol", "весы не дождались конца команды (E03)");
    if (code == "E04")
        return TranslateText("fm::BalanceProtocol", "слишком длинная команда (E04)");
    if (code == "E11")
        return TranslateText("fm::BalanceProtocol", "вес не успокоился: тарирование или обнуление невозможно (E11)");
    if (code == "E17")
        return TranslateText("fm::BalanceProtocol", "значение вне диапазона (E17)");
    return FormatText(TranslateText("fm::BalanceProtocol", "весы сообщили об ошибке %1"), {Quote(code)});
}

// Sign, then digits with at most one point, zero or blank padded, right-aligned: the number's text.
std::optional<std::string> AndNumber(std::string_view field)
{
    std::string digits;
    std::size_t i = 0;
    if (field[0] == '+' || field[0] == '-') {
        if (field[0] == '-')
            digits = "-";
        i = 1;
    }
    while (i < field.size() && field[i] == ' ')
        ++i;
    if (i == field.size())
        return std::nullopt;
    digits.append(field.substr(i));
    if (!ParseDecimal(digits))
        return std::nullopt;
    return digits;
}

// The reply in A&D's layout, or nullopt when the line is not in it.
std::optional<BalanceReply> ParseAndLayout(std::string_view raw)
{
    std::string_view line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    if (line.size() == 1 && line[0] == Ak)
        return Acknowledged();
    if (!IsPrintable(line))
        return std::nullopt;
    if (line.size() == 6 && line.substr(0, 4) == "EC,E" && std::isdigit(static_cast<unsigned char>(line[4])) &&
        std::isdigit(static_cast<unsigned char>(line[5])))
        return Refused(ErrorMeaning(line.substr(3)));
    if (!HasHeader(line, 0))
        return std::nullopt;
    const std::string_view header = line.substr(0, 2);
    std::size_t data = 3;
    if (line.size() == 3 + 3 + DataWidth + UnitWidth && HasHeader(line, 3))
        data = 6;  // the comparator's result (OK, LO, HI) before the number
    if (line.size() != data + DataWidth + UnitWidth)
        return std::nullopt;
    const std::string_view field = line.substr(data, DataWidth);
    const std::string_view unit = Trim(line.substr(data + DataWidth, UnitWidth));
    if (field[0] != '+' && field[0] != '-')
        return std::nullopt;
    if (header == "OL")
        return Fault(field[0] == '-' ? TranslateText("fm::BalanceProtocol", "недогрузка весов (OL)")
                                      : TranslateText("fm::BalanceProtocol", "перегрузка весов (OL)"));
    if (header == "QT" || unit == "PC")
        return Fault(
            TranslateText("fm::BalanceProtocol", "весы считают штуки, а не взвешивают: переключите их на граммы"));
    // Any other header is no line of this layout: the comparator's result (OK, LO, HI) opens the tail of
    // a line whose first header was cut off.
    if (header != "ST" && header != "US")
        return NotInLayout(line);
    const std::optional<std::string> value = AndNumber(field);
    if (!value)
        return std::nullopt;
    if (unit.empty())
        return Fault(FormatText(TranslateText("fm::BalanceProtocol", "в ответе весов нет единицы: %1"), {Quote(line)}));
    const std::optional<double> grams = Grams(*value, unit);
    if (!grams)
        return UnitRejected(unit);
    return Weight(*grams, header == "ST");
}

// The probe asks for data: a lone AK is no answer to it, and one garbled byte could pass for it.
bool AndAnswers(std::string_view line) { return line != std::string_view("\x06", 1) && ParseAndLayout(line).has_value(); }

class AndProtocol : public BalanceProtocol {
public:
    std::string make() const override { return "A&D"; }
    std::string settingsName() const override { return "and"; }
    // Cancels output started by S or SIR; a balance in stream mode cannot be stopped by a command, and
    // the serial core then reads the first line that begins after each request.
    std::string connectCommand() const override { return "C\r\n"; }
    std::string weightRequest() const override { return "Q\r\n"; }
    std::string tareCommand() const override { return "T\r\n"; }
    std::string zeroCommand() const override { return "R\r\n"; }
    LineSettings defaultSettings() const override { return {2400, 7, Parity::Even, 1, Handshake::None}; }
    bool isLoneReplyByte(char byte) const override { return byte == Ak; }
    // Acknowledgements only when switched on in the menu: learnt from the first AK of a session.
    bool confirmsEveryCommand() const override { return false; }
    BalanceReply parseLine(std::string_view line) const override { return ParseAndLine(line); }
    ProbeRecipe probeRecipe() const override
    {
        return {{"Q\r\n"},
                {{2400, 7, Parity::Even, 1, Handshake::None},
                 {9600, 8, Parity::None, 1, Handshake::None},
                 {1200, 7, Parity::Odd, 1, Handshake::None},
                 {9600, 7, Parity::Odd, 1, Handshake::None},
                 {4800, 7, Parity::Even, 1, Handshake::None},
                 {19200, 8, Parity::None, 1, Handshake::None}},
                AndAnswers};
    }
};

}  // namespace

BalanceReply ParseAndLine(std::string_view line)
{
    if (std::optional<BalanceReply> reply = ParseAndLayout(line))
        return *reply;
    if (Trim(line).empty())
        return EmptyLine();
    if (!IsPrintable(Trim(line)))
        return Unreadable();
    return NotInLayout(line);
}

std::unique_ptr<BalanceProtocol> MakeAndProtocol() { return std::make_unique<AndProtocol>(); }

}  // namespace fm
