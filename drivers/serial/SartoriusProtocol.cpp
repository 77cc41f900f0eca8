// SPDX-License-Identifier: GPL-3.0-or-later
// Sartorius balances speaking SBI: "ESC P" prints the weight (at once, or once stable, as the balance's menu
// says). A weight line has fixed columns, 16 characters with CR LF: the sign (+, - or blank), the weight
// right-aligned in 9 characters with leading blanks, a blank, the unit in 3 characters, which stays blank
// while the weight is unstable; the 22-character form puts a 6-character ID code in front ("N     " net).
// Special lines: "Stat" with High, Low, Cal or ERR ### (22 characters), H, L, C or Err ### (16). No command is
// acknowledged, an unknown one is ignored. There is no command that stops auto print; on some models (Entris
// II) ESC P switches auto print on and off, so while the balance prints on its own the driver reads that
// output instead of asking.
#include "drivers/serial/BalanceProtocol.h"
#include "drivers/serial/LineParsing.h"

#include <cctype>
#include <chrono>
#include <optional>
#include <utility>

namespace fm {

using namespace lineparsing;

namespace {

constexpr std::size_t BodyWidth = 14;  // the 16-character line without CR LF
constexpr std::size_t IdWidth = 6;
constexpr std::size_t NumberWidth = 9;
// Unsolicited lines this recent mean the balance prints on its own: its output is read, ESC P not sent.
constexpr auto AutoPrintMemory = std::chrono::milliseconds(2500);

struct SbiLine {
    BalanceReply reply;
    std::string stableUnit;  // the unit of a stable weight line, whether accepted or not
};

bool HasDigit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A status line ("Stat" + text, or a 16-character line without a number): what the balance reports.
std::optional<BalanceReply> SpecialLine(std::string_view text)
{
    const std::string_view t = Trim(text);
    if (t.find("High") != std::string_view::npos || t == "H")
        return Fault(FormatText(TranslateText("fm::BalanceProtocol", "перегрузка весов (%1)"), {Quote(t)}));
    if (t.find("Low") != std::string_view::npos || t == "L")
        return Fault(FormatText(TranslateText("fm::BalanceProtocol", "недогрузка весов (%1)"), {Quote(t)}));
    if (StartsWith(t, "Cal") || t == "C")
        return Fault(FormatText(TranslateText("fm::BalanceProtocol", "весы калибруются (%1)"), {Quote(t)}));
    if (StartsWith(t, "ERR") || StartsWith(t, "Err") || t.find(".ER") != std::string_view::npos)
        return Fault(FormatText(TranslateText("fm::BalanceProtocol", "весы сообщили об ошибке %1"), {Quote(t)}));
    return std::nullopt;
}

// The 22-character form's ID code: net (N, N1), gross (G, G#) or none. Tare memories, piece counts and the
// codes of other applications are not the weight on the pan.
bool WeightCode(std::string_view code)
{
    const std::string_view c = Trim(code);
    if (c.empty())
        return true;
    return (c[0] == 'N' || c[0] == 'G') &&
           (c.size() == 1 || (c.size() == 2 && (std::isdigit(static_cast<unsigned char>(c[1])) || c[1] == '#')));
}

// The reply in SBI layout, or nullopt when the line is not in it.
std::optional<SbiLine> ParseSbi(std::string_view raw, std::string_view unitWhileUnstable)
{
    std::string_view line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    if (!IsPrintable(line) || Trim(line).empty())
        return std::nullopt;
    if (StartsWith(line, "Stat")) {
        if (std::optional<BalanceReply> special = SpecialLine(line.substr(4)))
            return SbiLine{*special, {}};
        return SbiLine{
            Fault(FormatText(TranslateText("fm::BalanceProtocol", "состояние весов: %1"), {Quote(Trim(line))})), {}};
    }
    const std::string_view bare = Trim(line);
    if (!HasDigit(line) || StartsWith(bare, "Err") || StartsWith(bare, "ERR")) {
        if (std::optional<BalanceReply> special = SpecialLine(bare))
            return SbiLine{*special, {}};
        return std::nullopt;
    }
    std::string_view code;
    std::string_view body = line;
    if (line.size() == IdWidth + BodyWidth) {
        code = line.substr(0, IdWidth);
        body = line.substr(IdWidth);
    } else if (line.size() != BodyWidth) {
        return std::nullopt;
    }
    const char sign = body[0];
    if ((sign != '+' && sign != '-' && sign != ' ') || body[1 + NumberWidth] != ' ')
        return std::nullopt;
    // Right-aligned after leading blanks, nothing but digits and the point.
    const std::string_view field = body.substr(1, NumberWidth);
    const std::size_t start = field.find_first_not_of(' ');
    if (start == std::string_view::npos || field.back() == ' ')
        return std::nullopt;
    const std::string_view number = field.substr(start);
    const std::string signedNumber = (sign == '-' ? "-" : "") + std::string(number);
    const std::optional<double> value = ParseDecimal(signedNumber);
    if (!value || number.front() == '+' || number.front() == '-')
        return std::nullopt;
    if (!WeightCode(code))
        return SbiLine{Fault(FormatText(TranslateText("fm::BalanceProtocol",
                                                      "весы прислали не вес, а «%1»: включите режим взвешивания"),
                                        {Quote(Trim(code))})),
                       {}};
    const std::string_view unitField = body.substr(2 + NumberWidth);
    if (unitField.front() == ' ' && !Trim(unitField).empty())
        return std::nullopt;  // the unit is left-aligned
    const std::string_view unit = Trim(unitField);
    const bool stable = !unit.empty();
    const std::string_view readIn = stable ? unit : unitWhileUnstable;
    if (readIn.empty())
        return SbiLine{Fault(TranslateText("fm::BalanceProtocol",
                                           "вес нестабилен, а единицу весы показывают только у стабильного веса: "
                                           "показание будет после первого стабильного")),
                       {}};
    const std::optional<double> grams = Grams(signedNumber, readIn);
    if (!grams)
        return SbiLine{UnitRejected(readIn), std::string(unit)};
    return SbiLine{Weight(*grams, stable), std::string(unit)};
}

bool SbiAnswers(std::string_view line) { return ParseSbi(line, "g").has_value(); }

class SartoriusProtocol : public BalanceProtocol {
public:
    using Clock = std::chrono::steady_clock;

    std::string make() const override { return "Sartorius"; }
    std::string settingsName() const override { return "sartorius"; }
    // SBI has no command that stops auto print, and ESC P would toggle it on some models: nothing is sent.
    // A new connection may be another balance: what was learnt about the last one is forgotten.
    std::string connectCommand() const override
    {
        m_unit.clear();
        m_requestOut = false;
        m_lastUnsolicited.reset();
        return {};
    }
    std::string weightRequest() const override
    {
        if (m_lastUnsolicited && Clock::now() - *m_lastUnsolicited < AutoPrintMemory)
            return {};  // the balance prints on its own: its next line is the reading
        m_requestOut = true;
        return "\x1bP\r\n";
    }
    std::string tareCommand() const override { return "\x1bT\r\n"; }   // the tare/zero key
    std::string zeroCommand() const override { return "\x1bV\r\n"; }   // zero (Cubis, Entris II)
    LineSettings defaultSettings() const override { return {1200, 7, Parity::Odd, 1, Handshake::Hardware}; }
    bool isLoneReplyByte(char) const override { return false; }
    bool confirmsEveryCommand() const override { return false; }
    BalanceReply parseLine(std::string_view line) const override
    {
        const bool answer = std::exchange(m_requestOut, false);
        const std::optional<SbiLine> sbi = ParseSbi(line, m_unit);
        if (!sbi)
            return ParseSartoriusLine(line, m_unit);
        if (!answer)
            m_lastUnsolicited = Clock::now();
        if (!sbi->stableUnit.empty())
            m_unit = sbi->stableUnit;
        return sbi->reply;
    }
    ProbeRecipe probeRecipe() const override
    {
        return {{"\x1bP\r\n"},
                {{1200, 7, Parity::Odd, 1, Handshake::None},
                 {9600, 7, Parity::Odd, 1, Handshake::None},
                 {9600, 8, Parity::None, 1, Handshake::None},
                 {2400, 7, Parity::Even, 1, Handshake::None},
                 {4800, 7, Parity::Odd, 1, Handshake::None},
                 {19200, 7, Parity::Odd, 1, Handshake::None}},
                SbiAnswers};
    }

private:
    mutable std::string m_unit;  // of the last stable line: unstable lines have none
    mutable bool m_requestOut = false;
    mutable std::optional<Clock::time_point> m_lastUnsolicited;
};

}  // namespace

BalanceReply ParseSartoriusLine(std::string_view line, std::string_view unitWhileUnstable)
{
    if (std::optional<SbiLine> sbi = ParseSbi(line, unitWhileUnstable))
        return sbi->reply;
    std::string_view bare = line;
    while (!bare.empty() && (bare.back() == '\r' || bare.back() == '\n'))
        bare.remove_suffix(1);
    if (Trim(bare).empty())
        return EmptyLine();
    if (!IsPrintable(bare))
        return Unreadable();
    return NotInLayout(bare);
}

std::unique_ptr<BalanceProtocol> MakeSartoriusProtocol() { return std::make_unique<SartoriusProtocol>(); }

}  // namespace fm
