// SPDX-License-Identifier: GPL-3.0-or-later
// The Ohaus and Vibra line parsers, fed directly: every line a balance may send, good or bad.
#include "drivers/serial/BalanceProtocol.h"

#include <gtest/gtest.h>

#include <string>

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

void checkCases(BalanceReply (*parse)(std::string_view), const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "line \"" << c.line << "\"");
        const BalanceReply r = parse(c.line);
        EXPECT_EQ(static_cast<int>(r.kind), static_cast<int>(c.kind));
        if (c.kind == Kind::Weight) {
            EXPECT_NEAR(r.grams, c.grams, 1e-9 * std::max(1.0, std::abs(c.grams)));
            EXPECT_EQ(r.stable, c.stable);
        } else if (c.kind != Kind::Acknowledged) {
            EXPECT_FALSE(r.text.empty());
            EXPECT_NE(r.text.find(c.faultContains), std::string::npos) << r.text;
        }
    }
}

TEST(OhausLineParser, ReadsEveryDocumentedLayout)
{
    checkCases(fm::ParseOhausLine, {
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
    });
}

TEST(OhausLineParser, RejectsUnitsErrorsAndGarbage)
{
    checkCases(fm::ParseOhausLine, {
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
    });
}

TEST(VibraLineParser, ReadsShinkoAndAndStyleLines)
{
    checkCases(fm::ParseVibraLine, {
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
    });
}

TEST(VibraLineParser, RejectsUnitsErrorsAndGarbage)
{
    checkCases(fm::ParseVibraLine, {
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
    });
}

// A reply cut by the deadline arrives in two pieces; neither ever reads as a weight. For Ohaus, whose
// field width varies between models, a tail that keeps every digit and only loses leading blanks reads
// the same weight, which is harmless; every cut into the digits is rejected.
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
    };
    for (const Whole& w : lines) {
        const BalanceReply whole = w.parse(w.line);
        ASSERT_EQ(static_cast<int>(whole.kind), static_cast<int>(Kind::Weight)) << w.line;
        for (std::size_t cut = 1; cut < w.line.size(); ++cut) {
            for (const std::string& piece : {w.line.substr(0, cut), w.line.substr(cut)}) {
                SCOPED_TRACE(testing::Message() << "\"" << w.line << "\" cut to \"" << piece << "\"");
                const BalanceReply r = w.parse(piece);
                if (r.kind == Kind::Weight)
                    EXPECT_DOUBLE_EQ(r.grams, whole.grams);
            }
        }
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

}  // namespace
