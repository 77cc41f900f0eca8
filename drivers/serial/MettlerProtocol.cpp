// SPDX-License-Identifier: GPL-3.0-or-later
// Mettler Toledo balances speaking MT-SICS (levels 0 and 1): "SI" asks for the net weight now, stable or
// not. Every reply is "ID status [value unit]", the ID echoing the command: "S S     123.45 g" stable,
// "S D     -0.52 g" dynamic (read as an unstable weight), "S I" busy, "S +" / "S -" over- and underload.
// The value is right-aligned in its field, but the manuals also print it with the blanks collapsed, so the
// reply is read by its blank-separated tokens; the ID and status in front keep a piece of a line from ever
// being a weight. Every command is answered: "I4 A "<serial number>"", tare "T S <tare> <unit>" or
// "T I|+|-", zero "Z A" or "Z I|+|-", and "ES" (unknown), "ET" (garbled on the line), "EL" (not executable).
#include "drivers/serial/BalanceProtocol.h"
#include "drivers/serial/LineParsing.h"

#include <optional>
#include <vector>

namespace fm {

using namespace lineparsing;

namespace {

std::vector<std::string_view> Tokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

bool IsIdentification(std::string_view id)
{
    return id.size() >= 2 && id[0] == 'I' && id.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
}

// Why a tare or zero was not done, from its status.
BalanceReply NotDone(const std::string& what, std::string_view status)
{
    const std::string why = status == "+"   ? TranslateText("fm::BalanceProtocol", "перегрузка")
                            : status == "-" ? TranslateText("fm::BalanceProtocol", "недогрузка")
                                            : TranslateText("fm::BalanceProtocol", "весы заняты или вес не успокоился");
    return Refused(FormatText(TranslateText("fm::BalanceProtocol", "%1 не выполнено: %2"), {what, why}));
}

// The reply in MT-SICS layout, or nullopt when the line is not in it.
std::optional<BalanceReply> ParseSicsLayout(std::string_view line)
{
    const std::vector<std::string_view> t = Tokens(line);
    if (t.empty())
        return std::nullopt;
    const std::string_view id = t[0];
    if (t.size() == 1) {
        if (id == "ES")
            return Refused(TranslateText("fm::BalanceProtocol", "весы не знают команду (ES)"));
        if (id == "ET")
            return Refused(TranslateText("fm::BalanceProtocol",
                                         "весы получили команду с ошибкой (ET): проверьте скорость и чётность"));
        if (id == "EL")
            return Refused(TranslateText("fm::BalanceProtocol", "весы не могут выполнить команду (EL)"));
        return std::nullopt;
    }
    const std::string_view status = t[1];
    if (IsIdentification(id))
        return status == "A" ? Acknowledged()
                             : Refused(FormatText(TranslateText("fm::BalanceProtocol", "весы не ответили на запрос %1"),
                                                  {Quote(line)}));
    if (id == "T" || id == "TI")
        return status == "S" || status == "D"
                   ? Acknowledged()
                   : NotDone(TranslateText("fm::BalanceProtocol", "тарирование"), status);
    if (id == "Z" || id == "ZI")
        return status == "A" || status == "S" || status == "D"
                   ? Acknowledged()
                   : NotDone(TranslateText("fm::BalanceProtocol", "обнуление"), status);
    if (id != "S")
        return std::nullopt;
    if (t.size() == 2) {
        if (status == "I")
            return Fault(TranslateText("fm::BalanceProtocol", "весы заняты или вес не успокоился (S I)"));
        if (status == "+")
            return Fault(TranslateText("fm::BalanceProtocol", "перегрузка весов (S +)"));
        if (status == "-")
            return Fault(TranslateText("fm::BalanceProtocol", "недогрузка весов (S -)"));
        return std::nullopt;
    }
    if ((status != "S" && status != "D") || t.size() > 4)
        return std::nullopt;
    const std::optional<double> value = ParseDecimal(t[2]);
    if (!value)
        return std::nullopt;
    if (t.size() < 4)
        return Fault(FormatText(TranslateText("fm::BalanceProtocol", "в ответе весов нет единицы: %1"), {Quote(line)}));
    const std::optional<double> grams = Grams(t[2], t[3]);
    if (!grams)
        return UnitRejected(t[3]);
    return Weight(*grams, status == "S");
}

bool SicsAnswers(std::string_view line)
{
    const std::optional<BalanceReply> reply = ParseSicsLayout(Trim(line));
    // ET: the balance heard the command garbled, so this line setting is not the balance's.
    return reply && Trim(line) != "ET";
}

class MettlerProtocol : public BalanceProtocol {
public:
    std::string make() const override { return "Mettler Toledo"; }
    std::string settingsName() const override { return "mettler"; }
    // Identifies the balance ("I4 A ..."). Not "@": that resets the balance and clears its tare, which the
    // operator set before starting. Output started by SIR ends with the first SI.
    std::string connectCommand() const override { return "I4\r\n"; }
    std::string weightRequest() const override { return "SI\r\n"; }
    // Tare and zero when stable, as the balance's keys do (TI and ZI would take an unstable pan).
    std::string tareCommand() const override { return "T\r\n"; }
    std::string zeroCommand() const override { return "Z\r\n"; }
    LineSettings defaultSettings() const override { return {9600, 8, Parity::None, 1, Handshake::Software}; }
    bool isLoneReplyByte(char) const override { return false; }
    bool confirmsEveryCommand() const override { return true; }
    BalanceReply parseLine(std::string_view line) const override { return ParseMettlerLine(line); }
    ProbeRecipe probeRecipe() const override
    {
        return {{"I4\r\n"},
                {{9600, 8, Parity::None, 1, Handshake::None},
                 {2400, 7, Parity::Even, 1, Handshake::None},
                 {1200, 7, Parity::Odd, 1, Handshake::None},
                 {9600, 7, Parity::Odd, 1, Handshake::None},
                 {4800, 8, Parity::None, 1, Handshake::None},
                 {19200, 8, Parity::None, 1, Handshake::None}},
                SicsAnswers};
    }
};

}  // namespace

BalanceReply ParseMettlerLine(std::string_view raw)
{
    const std::string_view line = Trim(raw);
    if (line.empty())
        return EmptyLine();
    if (!IsPrintable(line))
        return Unreadable();
    if (std::optional<BalanceReply> reply = ParseSicsLayout(line))
        return *reply;
    return NotInLayout(line);
}

std::unique_ptr<BalanceProtocol> MakeMettlerProtocol() { return std::make_unique<MettlerProtocol>(); }

}  // namespace fm
