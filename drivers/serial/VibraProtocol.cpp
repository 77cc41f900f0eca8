// Vibra (Shinko standard) balances: "O8" asks for the weight now, stable or not. A weight line is
// P1 D1..Dn U1 U2 S1 S2: sign, digits with a floating point (zero or space padded, "/" in verified
// models), a two-letter unit (" G", "KG"), a result flag and the status S (stable), U (unstable) or
// E (data error: overload or underload). Command replies are A00 / Exx or single ACK / NAK bytes. A&D style
// lines ("ST,+00012.34  g") are accepted as well.
#include "drivers/serial/BalanceProtocol.h"
#include "drivers/serial/LineParsing.h"

#include <cctype>

namespace fm {

using namespace lineparsing;

namespace {

constexpr char Ack = 0x06;
constexpr char Nak = 0x15;
constexpr std::size_t MaxWeightLine = 24;  // 16 bytes in the longest format, some slack for padding

class VibraProtocol : public BalanceProtocol {
public:
    std::string make() const override { return "Vibra"; }
    std::string settingsName() const override { return "vibra"; }
    std::string connectCommand() const override { return "O0\r\n"; }
    std::string weightRequest() const override { return "O8\r\n"; }
    std::string tareCommand() const override { return "T \r\n"; }
    std::string zeroCommand() const override { return "Z \r\n"; }
    LineSettings defaultSettings() const override { return {9600, 8, Parity::None, 2, Handshake::None}; }
    BalanceReply parseLine(std::string_view line) const override { return ParseVibraLine(line); }
};

// The number field: sign, digits and point with padding spaces and verification slashes removed.
BalanceReply WeightFromField(std::string_view field, std::string_view unit, bool stable, std::string_view line)
{
    std::string number;
    for (char c : field)
        if (c != ' ' && c != '/')
            number += c;
    const std::optional<double> value = ParseDecimal(number);
    if (!value)
        return Fault("ошибка весов: " + Quote(line));
    if (unit.empty())
        return Fault("в ответе весов нет единицы: " + Quote(line));
    const std::optional<double> factor = GramsPerUnit(unit);
    if (!factor)
        return UnitRejected(unit);
    return Weight(*value * *factor, stable);
}

// "ST,+00012.34  g": header, comma, number, unit.
BalanceReply ParseAndLine(std::string_view line)
{
    const std::string_view header = line.substr(0, 2);
    if (header == "OL")
        return Fault("перегрузка весов");
    if (header == "QT")
        return UnitRejected("PCS");
    if (header != "ST" && header != "US")
        return Fault("ошибка весов: " + Quote(line));
    std::string_view rest = Trim(line.substr(3));
    std::size_t unitStart = rest.size();
    while (unitStart > 0 && std::isalpha(static_cast<unsigned char>(rest[unitStart - 1])))
        --unitStart;
    return WeightFromField(rest.substr(0, unitStart), rest.substr(unitStart), header == "ST", line);
}

}  // namespace

BalanceReply ParseVibraLine(std::string_view raw)
{
    if (raw.size() == 1 && raw[0] == Ack)
        return Acknowledged();
    if (raw.size() == 1 && raw[0] == Nak)
        return Refused("весы отвергли команду (NAK)");
    // Trailing blanks may be cut off by the line, but a blank S1 before S2 matters: trim the right only.
    std::string_view line = raw;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == '\r' || line.front() == '\n'))
        line.remove_prefix(1);
    if (line.empty())
        return EmptyLine();
    if (!IsPrintable(line))
        return Unreadable();
    if (line == "A00")
        return Acknowledged();
    if (line.size() == 3 && line[0] == 'E' && std::isdigit(static_cast<unsigned char>(line[1])) &&
        std::isdigit(static_cast<unsigned char>(line[2]))) {
        if (line == "E01")
            return Refused("весы не приняли команду (E01)");
        if (line == "E04")
            return Refused("тарирование или обнуление невозможно (E04)");
        return Refused("весы сообщили об ошибке " + std::string(line));
    }
    if (line.size() > 3 && line[2] == ',')
        return ParseAndLine(line);
    if (line.size() > MaxWeightLine || line.size() < 4)
        return Fault("ошибка весов: " + Quote(line));

    const char status = line.back();
    if (status == 'E')
        return Fault("перегрузка или недогрузка весов (ошибка данных)");
    if (status != 'S' && status != 'U')
        return Fault("ошибка весов: " + Quote(line));
    // S1 is the character before S2 unless that is blank; the unit is the run of letters before it.
    std::string_view body = line.substr(0, line.size() - 1);
    if (body.back() != ' ')
        body.remove_suffix(1);
    while (!body.empty() && body.back() == ' ')
        body.remove_suffix(1);
    std::size_t unitStart = body.size();
    while (unitStart > 0 && unitStart + 2 > body.size() &&
           std::isalpha(static_cast<unsigned char>(body[unitStart - 1])))
        --unitStart;
    return WeightFromField(body.substr(0, unitStart), body.substr(unitStart), status == 'S', line);
}

std::unique_ptr<BalanceProtocol> MakeVibraProtocol() { return std::make_unique<VibraProtocol>(); }

}  // namespace fm
