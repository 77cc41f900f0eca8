// SPDX-License-Identifier: GPL-3.0-or-later
// The line parsers of every serial make, fed directly: every line a balance may send, good or bad.
#include "drivers/serial/BalanceProtocol.h"
#include "drivers/serial/LineParsing.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using fm::BalanceReply;
using Kind = BalanceReply::Kind;

struct LineCase {
    std::string line;
    Kind kind;
    double grams = 0.0;
    bool stable = false;
    const char* faultContains = "";
};

using Parser = BalanceReply (*)(std::string_view);

struct MakeLines {
    const char* make;
    Parser parse;
    std::vector<LineCase> lines;
};

BalanceReply ParseSartoriusInGrams(std::string_view line) { return fm::ParseSartoriusLine(line, "g"); }

// Every line a balance of each make may send, good or bad, and what its parser makes of it: a weight in
// grams, stable or not, or the kind of the answer and a word of its fault text. kg and mg are read by moving
// the decimal point in the balance's text, so a weight is the double nearest to the decimal the balance
// printed, exactly (0.004321 kg is 4.321 g, not 4.321000000000001 g).
const std::vector<MakeLines>& EveryMakesLines()
{
    static const std::vector<MakeLines> makes = {
        {"Ohaus", fm::ParseOhausLine, {
            {"     192.21 g", Kind::Weight, 192.21, true},
            {"       0.01 g ?", Kind::Weight, 0.01, false},
            {"       12.73 g    ?", Kind::Weight, 12.73, false},
            {"       0.211 kg ?", Kind::Weight, 211.0, false},
            {"     207.80 g TOTAL", Kind::Weight, 207.80, true},
            {"    -12.5 g", Kind::Weight, -12.5, true},
            {"-    12.34 g  ?", Kind::Weight, -12.34, false},  // sign apart from the digits (older models)
            {"     1500 mg", Kind::Weight, 1.5, true},
            {"     25.00 g NET 12:30:01", Kind::Weight, 25.0, true},
            {"     25.00 G", Kind::Weight, 25.0, true},
            {"        .5 g", Kind::Weight, 0.5, true},
            {"-  12.3456g   ?", Kind::Weight, -12.3456, false},  // legacy Navigator: sign, 8 places, unit
            {"     192.21 g   ", Kind::Weight, 192.21, true},     // trailing blanks of the legend field
            {"   0.004321 kg", Kind::Weight, 4.321, true},
            {"     4321 mg", Kind::Weight, 4.321, true},
            {"    -0.0001 kg ?", Kind::Weight, -0.1, false},
            {"     4.321 g", Kind::Weight, 4.321, true},
            {"     1.25 lb", Kind::Fault, 0, false, "lb"},
            {"         3 pcs", Kind::Fault, 0, false, "pcs"},
            {"      12.5", Kind::Fault, 0, false, "единиц"},
            {"     12.5 grams", Kind::Fault},  // a unit is at most five letters
            {"ES", Kind::Refused, 0, false, "ES"},
            {"OK!", Kind::Acknowledged},
            {"Err 0", Kind::Fault, 0, false, "Err 0"},
            {"OL", Kind::Fault, 0, false, "OL"},
            {"1e308", Kind::Fault},
            {"1e308 g", Kind::Fault},
            {"99999999999999999999 kg", Kind::Fault},
            {"1.2.3 g", Kind::Fault},
            {"- - 5 g", Kind::Fault},
            {"-", Kind::Fault},
            {"", Kind::Fault, 0, false, "пуст"},
            {"   \t ", Kind::Fault, 0, false, "пуст"},
            {std::string("\x00\xff\x13 12 g", 7), Kind::Fault, 0, false, "нечитаем"},
            {std::string(5000, '7'), Kind::Fault},
        }},
        {"Vibra", fm::ParseVibraLine, {
            {"+00123.4 G S", Kind::Weight, 123.4, true},
            {"-65.4321KG U", Kind::Weight, -65432.1, false},
            {"+0012.34 G S", Kind::Weight, 12.34, true},
            {"-0000.52 G U", Kind::Weight, -0.52, false},
            {"+0123.456 G S", Kind::Weight, 123.456, true},
            {"+001234  G S", Kind::Weight, 1234.0, true},   // no decimals: a blank where the point would be
            {"+  12.34 G S", Kind::Weight, 12.34, true},    // space padding
            {" 0012.34 G S", Kind::Weight, 12.34, true},    // blank sign for positive
            {"+0012.3/4 G S", Kind::Weight, 12.34, true},   // verified models: "/" before the last digit
            {"+012.3456MG S", Kind::Weight, 0.0123456, true},
            {"+0012.34 GTS", Kind::Weight, 12.34, true},    // S1 result flag T
            {"+00012.345 G3U", Kind::Weight, 12.345, false},
            {"ST,+00012.34  g", Kind::Weight, 12.34, true},
            {"US,-0012.346 kg", Kind::Weight, -12346.0, false},
            {"+0.004321KG S", Kind::Weight, 4.321, true},
            {"-0004.321MG U", Kind::Weight, -0.004321, false},
            {"ST,+0.004321 kg", Kind::Weight, 4.321, true},
            {"+0012.34 G E", Kind::Fault, 0, false, "перегрузка"},
            {"+9999999CT S", Kind::Fault, 0, false, "CT"},
            {"+0012.34OZ S", Kind::Fault, 0, false, "OZ"},
            {"+0012.34 LBU", Kind::Fault},
            {"+0012.34   S", Kind::Fault, 0, false, "единиц"},
            {"+0012.34 G X", Kind::Fault},   // no such status
            {"+0012.34 GQS", Kind::Fault},   // no such result flag
            {"+12.34 G S", Kind::Fault},     // fewer than seven digit places
            {"+0012.34 G S ", Kind::Fault},  // nothing after the status
            {"OL,+999999.9  g", Kind::Fault, 0, false, "перегрузка"},
            {"US,-0012.346 lb", Kind::Fault, 0, false, "lb"},
            {"QT,+00000012PCS", Kind::Fault},
            {"EC,E1", Kind::Fault},
            {"A00", Kind::Acknowledged},
            {"\x06", Kind::Acknowledged},
            {"\x15", Kind::Refused, 0, false, "NAK"},
            {"E01", Kind::Refused, 0, false, "E01"},
            {"E04", Kind::Refused, 0, false, "E04"},
            {"E02", Kind::Refused, 0, false, "E02"},
            {"1e308", Kind::Fault},
            {"+1e308 G S", Kind::Fault},
            {"+99999999999999999 G S", Kind::Fault},
            {"", Kind::Fault, 0, false, "пуст"},
            {"S", Kind::Fault},
            {" G S", Kind::Fault},
            {std::string("\x80\x81\x00+12 G S", 10), Kind::Fault, 0, false, "нечитаем"},
            {std::string(5000, 'S'), Kind::Fault},
        }},
        {"Mettler", fm::ParseMettlerLine, {
            {"S S     123.45 g", Kind::Weight, 123.45, true},
            {"S D      -0.52 g", Kind::Weight, -0.52, false},
            {"S S 100.00 g", Kind::Weight, 100.0, true},  // blanks collapsed, as the manuals print it
            {"S S    129.09 kg", Kind::Weight, 129090.0, true},
            {"S D     1500.0 mg", Kind::Weight, 1.5, false},
            {"S S     123.45 g  ", Kind::Weight, 123.45, true},
            {"I4 A \"B123456789\"", Kind::Acknowledged},
            {"I2 A \"XS205DU 220.0000 g\"", Kind::Acknowledged},  // a weight inside the text is not one
            {"T S      12.00 g", Kind::Acknowledged},
            {"TI D       3.10 g", Kind::Acknowledged},
            {"Z A", Kind::Acknowledged},
            {"ZI S", Kind::Acknowledged},
            {"S S   0.004321 kg", Kind::Weight, 4.321, true},
            {"S D  -0.000007 kg", Kind::Weight, -0.007, false},
            {"S S 123456.789012 mg", Kind::Weight, 123.456789012, true},  // twelve digits
            {"S S 0.1 mg", Kind::Weight, 0.0001, true},
            {"S I", Kind::Fault, 0, false, "S I"},
            {"S +", Kind::Fault, 0, false, "перегрузка"},
            {"S -", Kind::Fault, 0, false, "недогрузка"},
            {"ES", Kind::Refused, 0, false, "ES"},
            {"ET", Kind::Refused, 0, false, "ET"},
            {"EL", Kind::Refused, 0, false, "EL"},
            {"T I", Kind::Refused, 0, false, "тарирование"},
            {"Z +", Kind::Refused, 0, false, "перегрузка"},
            {"I4 I", Kind::Refused},
            {"S S       1.25 lb", Kind::Fault, 0, false, "lb"},
            {"S S       3 PCS", Kind::Fault, 0, false, "PCS"},
            {"S S     123.45", Kind::Fault, 0, false, "единиц"},
            {"S X     123.45 g", Kind::Fault},
            {"S S     123.45 g extra", Kind::Fault},
            {"S S 1e308 g", Kind::Fault},
            {"S S 99999999999999 g", Kind::Fault},
            {"     123.45 g", Kind::Fault},
            {"", Kind::Fault, 0, false, "пуст"},
            {std::string("S S \x80\x13 1 g", 10), Kind::Fault, 0, false, "нечитаем"},
            {std::string(5000, 'S'), Kind::Fault},
        }},
        {"Sartorius", ParseSartoriusInGrams, {
            {"+   1255.7 g  ", Kind::Weight, 1255.7, true},
            {"-    12.50 g  ", Kind::Weight, -12.5, true},
            {"    12.345 g  ", Kind::Weight, 12.345, true},
            {"+123456.78 g  ", Kind::Weight, 123456.78, true},  // nine characters: the digits reach column 2
            {"+   0.2110 kg ", Kind::Weight, 211.0, true},
            {"+   1500.0 mg ", Kind::Weight, 1.5, true},
            {"+   123.45    ", Kind::Weight, 123.45, false},  // unstable: no unit, read in the one given
            {"N     +   123.56 g  ", Kind::Weight, 123.56, true},
            {"G#    +   130.00 g  ", Kind::Weight, 130.0, true},
            {"      +   123.56 g  ", Kind::Weight, 123.56, true},
            {"+ 0.004321 kg ", Kind::Weight, 4.321, true},
            {"-   4321.7 mg ", Kind::Weight, -4.3217, true},
            {"N     + 1.234567 kg ", Kind::Weight, 1234.567, true},
            {"Stat     High       ", Kind::Fault, 0, false, "перегрузка"},
            {"Stat      Low       ", Kind::Fault, 0, false, "недогрузка"},
            {"Stat     ERR 101    ", Kind::Fault, 0, false, "ERR 101"},
            {"Stat    Cal.Ext.    ", Kind::Fault, 0, false, "калибр"},
            {"Stat   APP.ER       ", Kind::Fault, 0, false, "APP.ER"},
            {"      H       ", Kind::Fault, 0, false, "перегрузка"},
            {"      L       ", Kind::Fault, 0, false, "недогрузка"},
            {"  Err 101     ", Kind::Fault, 0, false, "Err 101"},
            {"T1    +    10.00 g  ", Kind::Fault, 0, false, "T1"},
            {"Qnt   +      125 pcs", Kind::Fault, 0, false, "Qnt"},
            {"+   1.2500 lb ", Kind::Fault, 0, false, "lb"},
            {"+   123.45 g ", Kind::Fault},    // a column short
            {"+   123.45  g ", Kind::Fault},   // the unit is left-aligned
            {"+  123.45  g  ", Kind::Fault},   // the weight is right-aligned
            {"+   12 3.4 g  ", Kind::Fault},
            {"+    1e308 g  ", Kind::Fault},
            {"*   123.45 g  ", Kind::Fault},
            {"", Kind::Fault, 0, false, "пуст"},
            {std::string("+   \x80" "23.45 g  ", 14), Kind::Fault, 0, false, "нечитаем"},
        }},
        {"And", fm::ParseAndLine, {
            {"ST,+00123.45  g", Kind::Weight, 123.45, true},
            {"US,-00183.96  g", Kind::Weight, -183.96, false},
            {"ST,+00000.00  g", Kind::Weight, 0.0, true},
            {"ST,+001.2345 kg", Kind::Weight, 1234.5, true},
            {"ST,+001500.0 mg", Kind::Weight, 1.5, true},
            {"ST,+   12.34  g", Kind::Weight, 12.34, true},
            {"ST,OK,+0001.234 kg", Kind::Weight, 1234.0, true},  // with the comparator's result
            {"US,LO,-0000.012 kg", Kind::Weight, -12.0, false},
            {"ST,+00123.45  g\r", Kind::Weight, 123.45, true},
            {"\x06", Kind::Acknowledged},
            {"\x06\r\n", Kind::Acknowledged},
            {"ST,+0.004321 kg", Kind::Weight, 4.321, true},
            {"US,-004321.0 mg", Kind::Weight, -4.321, false},
            {"ST,OK,+0.000001 kg", Kind::Weight, 0.001, true},
            {"OL,+999999.9  g", Kind::Fault, 0, false, "перегрузка"},
            {"OL,-99999999 PC", Kind::Fault, 0, false, "недогрузка"},
            {"QT,+00012345 PC", Kind::Fault, 0, false, "штук"},
            {"ST,+00012345 PC", Kind::Fault, 0, false, "штук"},
            {"ST,+00012.34  %", Kind::Fault, 0, false, "%"},
            {"US,-0012.346 lb", Kind::Fault, 0, false, "lb"},
            {"ST,+0001.234ozt", Kind::Fault, 0, false, "ozt"},
            {"ST,+00123.45   ", Kind::Fault, 0, false, "единиц"},
            {"WT,+00123.45  g", Kind::Fault},
            {"EC,E01", Kind::Refused, 0, false, "E01"},
            {"EC,E11", Kind::Refused, 0, false, "E11"},
            {"EC,E99", Kind::Refused, 0, false, "E99"},
            {"ST,+0123.45  g", Kind::Fault},   // a column short
            {"ST,00123.45   g", Kind::Fault},  // no sign
            {"ST,+001 23.4  g", Kind::Fault},
            {"ST,+1e308     g", Kind::Fault},
            {"ST+00123.45  g ", Kind::Fault},
            {"", Kind::Fault, 0, false, "пуст"},
            {std::string("ST,+\x80\x81" "123.45  g", 15), Kind::Fault, 0, false, "нечитаем"},
            {std::string(5000, ','), Kind::Fault},
        }},
    };
    return makes;
}

class LineParser : public testing::TestWithParam<MakeLines> {};

TEST_P(LineParser, ReadsEveryLineOfItsMakeAsTheBalanceMeantIt)
{
    const MakeLines& make = GetParam();
    for (const LineCase& c : make.lines) {
        SCOPED_TRACE(testing::Message() << "line \"" << c.line << "\"");
        const BalanceReply r = make.parse(c.line);
        EXPECT_EQ(static_cast<int>(r.kind), static_cast<int>(c.kind)) << r.text;
        if (c.kind == Kind::Weight) {
            EXPECT_EQ(r.grams, c.grams);
            EXPECT_EQ(r.stable, c.stable);
        } else if (c.kind != Kind::Acknowledged) {
            EXPECT_FALSE(r.text.empty());
            EXPECT_NE(r.text.find(c.faultContains), std::string::npos) << r.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FiveMakes, LineParser, testing::ValuesIn(EveryMakesLines()),
                         [](const testing::TestParamInfo<MakeLines>& info) { return std::string(info.param.make); });

// The unit of an unstable line is that of the last stable one, as the balance shows it; a new connection
// starts without one.
TEST(SartoriusProtocol, ReadsUnstableLinesInTheUnitOfTheLastStableOne)
{
    // An unstable line before any stable one: its unit is unknown.
    EXPECT_EQ(static_cast<int>(fm::ParseSartoriusLine("+   123.45    ").kind), static_cast<int>(Kind::Fault));
    const auto sartorius = fm::MakeSartoriusProtocol();
    sartorius->connectCommand();
    EXPECT_EQ(static_cast<int>(sartorius->parseLine("+   123.45    ").kind), static_cast<int>(Kind::Fault));
    EXPECT_DOUBLE_EQ(sartorius->parseLine("+   0.1200 kg ").grams, 120.0);
    const BalanceReply unstable = sartorius->parseLine("+   0.1234    ");
    EXPECT_EQ(static_cast<int>(unstable.kind), static_cast<int>(Kind::Weight));
    EXPECT_DOUBLE_EQ(unstable.grams, 123.4);
    EXPECT_FALSE(unstable.stable);
    sartorius->parseLine("+   1.2500 lb ");
    EXPECT_NE(sartorius->parseLine("+   1.2600    ").text.find("lb"), std::string::npos);
    sartorius->connectCommand();
    EXPECT_EQ(static_cast<int>(sartorius->parseLine("+   123.45    ").kind), static_cast<int>(Kind::Fault));
}

// Lines that come without a request mean auto print: the driver then listens instead of sending ESC P,
// which would switch auto print off on some models; once the output has stopped for a while it asks again.
TEST(SartoriusProtocol, ListensWhileTheBalancePrintsOnItsOwn)
{
    const auto sartorius = fm::MakeSartoriusProtocol();
    EXPECT_EQ(sartorius->connectCommand(), "");
    EXPECT_EQ(sartorius->weightRequest(), "\x1bP\r\n");
    sartorius->parseLine("+   123.45 g  ");  // the answer
    EXPECT_EQ(sartorius->weightRequest(), "\x1bP\r\n");
    sartorius->parseLine("+   123.45 g  ");  // the answer
    sartorius->parseLine("+   123.46 g  ");  // printed on its own
    EXPECT_EQ(sartorius->weightRequest(), "");
    sartorius->connectCommand();
    EXPECT_EQ(sartorius->weightRequest(), "\x1bP\r\n");
}

// A line cut in two (lost halfway, or heard from the middle when the port opened): neither piece ever
// reads as a weight. For Ohaus, whose field width varies between models, a tail that keeps every digit and
// only loses leading blanks reads the same weight, which is harmless; every cut into the digits is rejected.
TEST(BalanceLineParsers, PiecesOfAWholeLineAreNeverADifferentWeight)
{
    struct Whole {
        BalanceReply (*parse)(std::string_view);
        std::string line;
    };
    const Whole lines[] = {
        {fm::ParseOhausLine, "     123.45 g"},
        {fm::ParseOhausLine, "       0.211 kg ?"},
        {fm::ParseOhausLine, "    -12.5 g"},
        {fm::ParseOhausLine, "     207.80 g TOTAL"},
        {fm::ParseVibraLine, "+0123.45 G S"},
        {fm::ParseVibraLine, "-0000.52 G U"},
        {fm::ParseVibraLine, "+00123.456 G S"},
        {fm::ParseVibraLine, "+0012.3/4 G S"},
        {fm::ParseVibraLine, "ST,+00012.34  g"},
        {fm::ParseMettlerLine, "S S     123.45 g"},
        {fm::ParseMettlerLine, "S D    0.21100 kg"},
        {fm::ParseMettlerLine, "S S     1500.0 mg"},
        {ParseSartoriusInGrams, "+   1255.7 g  "},
        {ParseSartoriusInGrams, "N     -   123.56 kg "},
        {ParseSartoriusInGrams, "+   123.45    "},
        {fm::ParseAndLine, "ST,+00123.45  g"},
        {fm::ParseAndLine, "US,OK,-0001.234 kg"},
    };
    for (const Whole& w : lines) {
        const BalanceReply whole = w.parse(w.line);
        ASSERT_EQ(static_cast<int>(whole.kind), static_cast<int>(Kind::Weight)) << w.line;
        for (std::size_t cut = 1; cut < w.line.size(); ++cut) {
            for (const std::string& piece : {w.line.substr(0, cut), w.line.substr(cut)}) {
                SCOPED_TRACE(testing::Message() << "\"" << w.line << "\" cut to \"" << piece << "\"");
                const BalanceReply r = w.parse(piece);
                if (r.kind == Kind::Weight) {
                    EXPECT_DOUBLE_EQ(r.grams, whole.grams);
                }
            }
        }
    }
}

// The number in a line: plain decimals only, the point moved by the unit's power of ten.
TEST(BalanceLineParsers, DecimalsArePlainAndThePointMovesByTheUnit)
{
    EXPECT_EQ(fm::lineparsing::ParseDecimal("0.004321", 3), 4.321);
    EXPECT_EQ(fm::lineparsing::ParseDecimal("-.5", -3), -0.0005);
    EXPECT_EQ(fm::lineparsing::ParseDecimal("000000000001", 0), 1.0);
    EXPECT_EQ(fm::lineparsing::ParseDecimal("1e3", 0), std::nullopt);
    EXPECT_EQ(fm::lineparsing::ParseDecimal("1.5E-3", 0), std::nullopt);
    EXPECT_EQ(fm::lineparsing::ParseDecimal("0x1p3", 0), std::nullopt);
    EXPECT_EQ(fm::lineparsing::ParseDecimal("1234567890123", 0), std::nullopt);  // thirteen digits
    EXPECT_EQ(fm::lineparsing::ParseDecimal(".", 3), std::nullopt);
}

// A line not in the make's layout is no reply of the balance (the tail of a line begun before the port
// heard it, garbage): it never answers a request. A status in the layout (overload, busy, an error code,
// a wrong unit) is the balance's answer. One table for the five makes.
TEST(BalanceLineParsers, LinesOutsideTheLayoutAreNoAnswer)
{
    struct Case {
        BalanceReply (*parse)(std::string_view);
        std::string line;
        bool foreign;
    };
    const Case cases[] = {
        {fm::ParseOhausLine, "23.45 g", true},
        {fm::ParseOhausLine, "TOTAL", true},
        {fm::ParseOhausLine, "     1.25 lb", false},
        {fm::ParseOhausLine, "ES", false},
        {fm::ParseVibraLine, "23.45 G S", true},
        {fm::ParseVibraLine, "S", true},
        {fm::ParseVibraLine, "+9999999 G E", false},
        {fm::ParseVibraLine, "E01", false},
        {fm::ParseMettlerLine, "  123.45 g", true},
        {fm::ParseMettlerLine, "D     123.45 g", true},
        {fm::ParseMettlerLine, "S +", false},
        {fm::ParseMettlerLine, "S I", false},
        {ParseSartoriusInGrams, "23.45 g  ", true},
        {ParseSartoriusInGrams, "   ", true},
        {ParseSartoriusInGrams, "Stat     High       ", false},
        {ParseSartoriusInGrams, "T1    +    10.00 g  ", false},
        {fm::ParseAndLine, "0012.34  g", true},
        {fm::ParseAndLine, "OK,+0001.234 kg", true},
        {fm::ParseAndLine, "OL,+999999.9  g", false},
        {fm::ParseAndLine, "EC,E02", false},
        {fm::ParseAndLine, std::string("\x80\x81garble", 8), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const BalanceReply r = c.parse(c.line);
        EXPECT_NE(static_cast<int>(r.kind), static_cast<int>(Kind::Weight));
        EXPECT_EQ(r.foreign, c.foreign) << r.text;
    }
}

TEST(BalanceProtocols, CommandsAndDefaultsPerMake)
{
    const auto ohaus = fm::MakeOhausProtocol();
    EXPECT_EQ(ohaus->weightRequest(), "IP\r\n");
    EXPECT_EQ(ohaus->tareCommand(), "T\r\n");
    EXPECT_EQ(ohaus->zeroCommand(), "Z\r\n");
    EXPECT_EQ(ohaus->defaultSettings().stopBits, 1);
    const auto vibra = fm::MakeVibraProtocol();
    EXPECT_EQ(vibra->weightRequest(), "O8\r\n");
    EXPECT_EQ(vibra->tareCommand(), "T \r\n");
    EXPECT_EQ(vibra->zeroCommand(), "Z \r\n");
    EXPECT_EQ(vibra->defaultSettings().stopBits, 2);
    EXPECT_NE(ohaus->settingsName(), vibra->settingsName());
    EXPECT_TRUE(vibra->isLoneReplyByte('\x06'));
    EXPECT_TRUE(vibra->isLoneReplyByte('\x15'));
    EXPECT_FALSE(ohaus->isLoneReplyByte('\x06'));
    EXPECT_TRUE(vibra->confirmsEveryCommand());
    EXPECT_FALSE(ohaus->confirmsEveryCommand());
}

// The commands and factory line settings of the three makes the window's probe also knows.
TEST(BalanceProtocols, CommandsDefaultsAndProbesOfMettlerSartoriusAndAnd)
{
    struct MakeCase {
        std::unique_ptr<fm::BalanceProtocol> protocol;
        const char* settingsName;
        std::string connect, request, tare, zero;
        fm::LineSettings line;
        bool confirmsEvery;
    };
    using fm::Handshake;
    using fm::Parity;
    MakeCase makes[] = {
        {fm::MakeMettlerProtocol(), "mettler", "I4\r\n", "SI\r\n", "T\r\n", "Z\r\n",
         {9600, 8, Parity::None, 1, Handshake::Software}, true},
        {fm::MakeSartoriusProtocol(), "sartorius", "", "\x1bP\r\n", "\x1bT\r\n", "\x1bV\r\n",
         {1200, 7, Parity::Odd, 1, Handshake::Hardware}, false},
        {fm::MakeAndProtocol(), "and", "C\r\n", "Q\r\n", "T\r\n", "R\r\n", {2400, 7, Parity::Even, 1, Handshake::None},
         false},
    };
    for (MakeCase& m : makes) {
        SCOPED_TRACE(m.settingsName);
        const fm::BalanceProtocol& p = *m.protocol;
        EXPECT_EQ(p.settingsName(), m.settingsName);
        EXPECT_EQ(p.connectCommand(), m.connect);
        EXPECT_EQ(p.weightRequest(), m.request);
        EXPECT_EQ(p.tareCommand(), m.tare);
        EXPECT_EQ(p.zeroCommand(), m.zero);
        const fm::LineSettings d = p.defaultSettings();
        EXPECT_EQ(d.baud, m.line.baud);
        EXPECT_EQ(d.dataBits, m.line.dataBits);
        EXPECT_EQ(static_cast<int>(d.parity), static_cast<int>(m.line.parity));
        EXPECT_EQ(d.stopBits, m.line.stopBits);
        EXPECT_EQ(static_cast<int>(d.handshake), static_cast<int>(m.line.handshake));
        EXPECT_EQ(p.confirmsEveryCommand(), m.confirmsEvery);
        const fm::ProbeRecipe probe = p.probeRecipe();
        ASSERT_FALSE(probe.candidates.empty());
        EXPECT_EQ(probe.candidates.front().baud, m.line.baud) << "the factory setting is tried first";
    }
    EXPECT_TRUE(fm::MakeAndProtocol()->isLoneReplyByte('\x06'));
    EXPECT_TRUE(fm::MakeOhausProtocol()->probeRecipe().candidates.empty());
}

}  // namespace
