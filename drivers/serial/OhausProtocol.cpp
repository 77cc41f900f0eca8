// Ohaus balances: "IP" asks for the weight now, stable or not. A weight line is a signed decimal number,
// its unit, then "?" somewhere when unstable and optional legends (G, N, NET, TOTAL, times). Fields are
// found by tokens, since field widths differ between models.
#include "drivers/serial/BalanceProtocol.h"
#include "drivers/serial/LineParsing.h"

#include <vector>

namespace fm {

using namespace lineparsing;

namespace {

std::vector<std::string_view> Tokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

class OhausProtocol : public BalanceProtocol {
public:
    std::string make() const override { return "Ohaus"; }
    std::string settingsName() const override { return "ohaus"; }
    std::string connectCommand() const override { return "0P\r\n"; }
    std::string weightRequest() const override { return "IP\r\n"; }
    std::string tareCommand() const override { return "T\r\n"; }
    std::string zeroCommand() const override { return "Z\r\n"; }
    LineSettings defaultSettings() const override { return {9600, 8, Parity::None, 1, Handshake::None}; }
    BalanceReply parseLine(std::string_view line) const override { return ParseOhausLine(line); }
};

}  // namespace

BalanceReply ParseOhausLine(std::string_view raw)
{
    const std::string_view line = Trim(raw);
    if (line.empty())
        return EmptyLine();
    if (!IsPrintable(line))
        return Unreadable();
    if (line == "ES")
        return Refused("весы не приняли команду (ES)");
    if (line == "OK!")
        return Acknowledged();

    const std::vector<std::string_view> tokens = Tokens(line);
    std::size_t i = 0;
    // Older models write the sign apart from the digits ("-   12.34 g").
    bool negative = false;
    if (tokens.size() > 1 && (tokens[0] == "-" || tokens[0] == "+")) {
        negative = tokens[0] == "-";
        ++i;
    }
    const std::optional<double> number = ParseDecimal(tokens[i]);
    if (!number || (i == 1 && (tokens[1][0] == '-' || tokens[1][0] == '+')))
        return Fault("ошибка весов: " + Quote(line));
    if (i + 1 >= tokens.size())
        return Fault("в ответе весов нет единицы: " + Quote(line));
    const std::string_view unit = tokens[i + 1];
    const std::optional<double> factor = GramsPerUnit(unit);
    if (!factor)
        return UnitRejected(unit);
    const bool unstable = line.find('?', static_cast<std::size_t>(unit.data() - line.data())) != std::string_view::npos;
    return Weight((negative ? -*number : *number) * *factor, !unstable);
}

std::unique_ptr<BalanceProtocol> MakeOhausProtocol() { return std::make_unique<OhausProtocol>(); }

}  // namespace fm
