// SPDX-License-Identifier: GPL-3.0-or-later
// The serial driver test programs' shared part: the make's table, the helpers of SerialDriverTesting.h and the
// programs' main.
#include "SerialDriverTesting.h"
#include "drivers/pondlink.h"

#include <QApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace fmtest {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

#if defined(FM_TEST_MAKE_OHAUS)
// Exactly one branch of this chain is compiled, so each test program has a single Make and a
// single Cases, declared extern in the header. The strings are the raw bytes on the line, CR LF
// included.
const MakeSpec Make{FakeMake::Ohaus, "ohaus", "Ohaus", "IP", "T", "Z", "       5.00 g\r\n", "       7.00 g ?\r\n",
                   "       1.25 lb\r\n",
                   Confirm::Text, true, true};
// Expected values are in grams whatever unit the line carries: 0.211 kg must give 211 and 1500 mg
// must give 1.5. The cut-off "23.45 g" holds a number and a unit, yet must fail, because a
// fragment of a longer weight would otherwise pass for a reading.
const std::vector<ReplyCase> Cases = {
    {"stable", "     192.21 g\r\n", 192.21},
    {"unstable", "       0.01 g ?\r\n", 0.01},
    {"negative", "     -12.50 g\r\n", -12.5},
    {"kilograms", "       0.211 kg ?\r\n", 211.0},
    {"milligrams", "     1500 mg\r\n", 1.5},
    {"kilograms, six places", "   0.004321 kg\r\n", 4.321},
    {"legend", "     207.80 g TOTAL\r\n", 207.8},
    {"pounds", "       1.25 lb\r\n", std::nullopt},
    {"error code", "Err 0\r\n", std::nullopt},
    {"overload text", "-OL-\r\n", std::nullopt},
    {"unknown command", "ES\r\n", std::nullopt},
    {"huge number", "1e308 g\r\n", std::nullopt},
    {"the tail of a line", "23.45 g\r\n", std::nullopt},
    {"acknowledgement instead of a weight", "OK!\r\n", std::nullopt},
};
#elif defined(FM_TEST_MAKE_VIBRA)
const MakeSpec Make{FakeMake::Vibra, "vibra", "Vibra", "O8", "T ", "Z ", "+0005.00 G S\r\n", "+0007.00 G U\r\n",
                   "+0001.25LB S\r\n",
                   Confirm::Bytes, false, true};
// The overload line has a number and a gram unit like a good one; what tells it apart is the final
// E, where weights have S or U. A confirmation byte or an A00 line ahead of a weight must not
// spoil the weight, while a confirmation alone is no reading.
const std::vector<ReplyCase> Cases = {
    {"stable", "+0012.34 G S\r\n", 12.34},
    {"unstable negative", "-0000.52 G U\r\n", -0.52},
    {"space padding", "+  12.34 G S\r\n", 12.34},
    {"kilograms", "-65.4321KG U\r\n", -65432.1},
    {"milligrams", "+1500.00MG S\r\n", 1.5},
    {"kilograms, six places", "+0.004321KG S\r\n", 4.321},
    {"A&D style", "ST,+00012.34  g\r\n", 12.34},
    {"ACK glued to the line", "\x06+0012.34 G S\r\n", 12.34},
    {"A00 ahead of the line", "A00\r\n+0012.34 G S\r\n", 12.34},
    {"carats", "+0012.34CT S\r\n", std::nullopt},
    {"overload", "+9999999 G E\r\n", std::nullopt},
    {"command error", "E01\r\n", std::nullopt},
    {"NAK", "\x15", std::nullopt},
    {"ACK byte only", "\x06", std::nullopt},
    {"huge number", "1e308\r\n", std::nullopt},
    {"the tail of a line", "23.45 G S\r\n", std::nullopt},
};
#elif defined(FM_TEST_MAKE_METTLER)
// "I4" on connecting leaves output started by SIR running until the first SI.
const MakeSpec Make{FakeMake::Mettler, "mettler", "Mettler", "SI", "T", "Z", "S S       5.00 g\r\n",
                   "S D       7.00 g\r\n", "S S       1.25 lb\r\n", Confirm::Text, false, false};
// CR LF, CR alone and LF alone must all end a line. The tail case has digits and a unit but lacks
// the "S S" or "S D" in front, so it must be refused.
const std::vector<ReplyCase> Cases = {
    {"stable", "S S     192.21 g\r\n", 192.21},
    {"dynamic, negative", "S D     -12.50 g\r\n", -12.5},
    {"kilograms", "S S    0.21100 kg\r\n", 211.0},
    {"milligrams", "S S     1500.0 mg\r\n", 1.5},
    {"kilograms, six places", "S S   0.004321 kg\r\n", 4.321},
    {"milligrams, one place", "S S     4321.0 mg\r\n", 4.321},
    {"blanks collapsed, as the manuals print it", "S S 100.00 g\r\n", 100.0},
    {"CR alone ends the line", "S S      12.34 g\r", 12.34},
    {"LF alone ends the line", "S S      12.34 g\n", 12.34},
    {"identification ahead of the line", "I4 A \"B123456789\"\r\nS S      12.34 g\r\n", 12.34},
    {"pounds", "S S       1.25 lb\r\n", std::nullopt},
    {"busy or not stable", "S I\r\n", std::nullopt},
    {"overload", "S +\r\n", std::nullopt},
    {"underload", "S -\r\n", std::nullopt},
    {"syntax error", "ES\r\n", std::nullopt},
    {"transmission error", "ET\r\n", std::nullopt},
    {"logical error", "EL\r\n", std::nullopt},
    {"identification instead of a weight", "I4 A \"B123456789\"\r\n", std::nullopt},
    {"huge number", "S S 1e308 g\r\n", std::nullopt},
    {"the tail of a line", "     123.45 g\r\n", std::nullopt},
};
#elif defined(FM_TEST_MAKE_SARTORIUS)
// Lines in kg, mg or lb would make the unstable 7 g that follows each case read in that unit, as the
// balance means it: those units are in the parser tests.
const MakeSpec Make{FakeMake::Sartorius, "sartorius", "Sartorius", "\x1bP", "\x1bT", "\x1bV", "+     5.00 g  \r\n",
                   "+     7.00    \r\n", "+     1.25 lb \r\n", Confirm::None, false, false};
// The line without a unit is expected as 12.34 g, which holds only while the last stable line the
// driver read was in grams. A stable kilogram line added before it would change what it means.
const std::vector<ReplyCase> Cases = {
    {"16 characters", "+   1255.7 g  \r\n", 1255.7},
    {"22 characters, net", "N     +   123.56 g  \r\n", 123.56},
    {"negative", "-    12.50 g  \r\n", -12.5},
    {"unstable: no unit, read in the last stable one", "+    12.34    \r\n", 12.34},
    {"nine digit places", "+123456.78 g  \r\n", 123456.78},
    {"overload", "Stat     High       \r\n", std::nullopt},
    {"underload, 16 characters", "      L       \r\n", std::nullopt},
    {"error code", "Stat     ERR 101    \r\n", std::nullopt},
    {"tare memory instead of the weight", "T1    +    10.00 g  \r\n", std::nullopt},
    {"piece count", "Qnt   +      125 pcs\r\n", std::nullopt},
    {"huge number", "+    1e308 g  \r\n", std::nullopt},
    {"the tail of a line", "123.45 g  \r\n", std::nullopt},
};
#else
// The fallback: a build that defines none of the four macros above gets this make.
const MakeSpec Make{FakeMake::And, "and", "A&D", "Q", "T", "R", "ST,+00005.00  g\r\n", "US,+00007.00  g\r\n",
                   "ST,+00001.25 lb\r\n",
                   Confirm::Bytes, true, true};
// The overload lines carry a well-formed number and a gram unit, so the letters in front must
// decide: ST and US are weights, OL and QT are not. A comparator result puts one more field before
// the number and is still a weight.
const std::vector<ReplyCase> Cases = {
    {"stable", "ST,+00123.45  g\r\n", 123.45},
    {"unstable, negative", "US,-00183.96  g\r\n", -183.96},
    {"kilograms", "ST,+001.2345 kg\r\n", 1234.5},
    {"milligrams", "ST,+001500.0 mg\r\n", 1.5},
    {"kilograms, six places", "ST,+0.004321 kg\r\n", 4.321},
    {"milligrams, one place", "ST,-004321.0 mg\r\n", -4.321},
    {"comparator result", "ST,OK,+0001.234 kg\r\n", 1234.0},
    {"CR alone ends the line", "ST,+00012.34  g\r", 12.34},
    {"AK glued to the line", "\x06ST,+00012.34  g\r\n", 12.34},
    {"AK with CR LF ahead of the line", "\x06\r\nST,+00012.34  g\r\n", 12.34},
    {"overload", "OL,+999999.9  g\r\n", std::nullopt},
    {"underload", "OL,-99999999  g\r\n", std::nullopt},
    {"piece count", "QT,+00012345 PC\r\n", std::nullopt},
    {"percent", "ST,+00012.34  %\r\n", std::nullopt},
    {"undefined command", "EC,E01\r\n", std::nullopt},
    {"not ready", "EC,E02\r\n", std::nullopt},
    {"AK only", "\x06", std::nullopt},
    {"huge number", "ST,+1e308    g\r\n", std::nullopt},
    {"the tail of a line", "00012.34  g\r\n", std::nullopt},
};
#endif

// The garbage needs its explicit length of 14 (5 odd bytes, 7 letters, CR LF): it starts with a
// zero byte, at which a plain C string would end, leaving the case empty.
const std::vector<ReplyCase> CommonCases = {
    {"silence", "", std::nullopt},
    {"empty line", "\r\n", std::nullopt},
    {"binary garbage", std::string("\x00\xff\xfe\x80\x13garbage\r\n", 14), std::nullopt},
    {"over-long line without terminator", std::string(300, '7'), std::nullopt},
};

namespace {

// Updated by timedGetWRes without a lock, so two threads must not time calls at once. A test that
// polls from a thread of its own has to join it before timing calls elsewhere.
Clock::duration LongestCall{};

// The longest GetWRes call of the test program, shown when it ends.
class LongestCallReport : public testing::EmptyTestEventListener {
    void OnTestProgramEnd(const testing::UnitTest&) override
    {
        std::cout << "[ " << Make.name << " ] longest GetWRes call: "
                  << duration_cast<milliseconds>(LongestCall).count() << " ms" << std::endl;
    }
};

}  // namespace

// Keys that `write` does not touch keep their values. The path set in main puts the file in the
// temporary directory, under pondlink and named after the make's settingsName.
void writeDriverSettings(const std::function<void(QSettings&)>& write)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pondlink"), QString::fromLatin1(Make.settingsName));
    write(s);
    s.sync();
}

void pointDriverAt(const std::string& port)
{
    writeDriverSettings([&port](QSettings& s) {
        // Drops line settings left by an earlier test, so the driver falls back to its defaults.
        // For the same reason setDriverLine has to come after this function, not before it.
        s.clear();
        s.setValue(QStringLiteral("port"), QString::fromStdString(port));
    });
}

void setDriverLine(const FakeLine& line)
{
    writeDriverSettings([&line](QSettings& s) {
        s.setValue(QStringLiteral("baud"), line.baud);
        s.setValue(QStringLiteral("dataBits"), line.dataBits);
        // Any parity letter other than E or O is written as "none".
        s.setValue(QStringLiteral("parity"), line.parity == 'E' ? "even" : line.parity == 'O' ? "odd" : "none");
        s.setValue(QStringLiteral("stopBits"), line.stopBits);
        // Hardware handshake wins if the line has both flags set.
        s.setValue(QStringLiteral("handshake"), line.hardwareHandshake ? "hardware" : line.softwareHandshake ? "software" : "none");
    });
}

// The lambda keeps its own copy of the bytes and returns them on every call without looking at the
// command.
FakeBalance::Responder answering(std::string bytes)
{
    return [bytes](const std::string&) -> std::optional<std::string> { return bytes; };
}

Call timedGetWRes(double before)
{
    Call c;
    // Filled beforehand so that a call which writes nothing can be told from one that gave a
    // reading.
    c.result = before;
    c.start = Clock::now();
    GetWRes(&c.result);
    c.end = Clock::now();
    LongestCall = std::max(LongestCall, c.end - c.start);
    // Not fatal: a call that is too slow fails the test, but its result is still returned and
    // judged.
    EXPECT_LT(c.end - c.start, GetWResBound);
    return c;
}

// The first call comes one interval after the start, not at once: 3 ticks of 1000 ms fall at about
// 1, 2 and 3 s. `ticks` must be at least 1, since the count is compared only after a call has been
// added and would never equal 0.
std::vector<Call> poll(int ticks, int intervalMs)
{
    std::vector<Call> calls;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);  // as Fallmass's polling timer
    timer.setInterval(intervalMs);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        calls.push_back(timedGetWRes());
        if (static_cast<int>(calls.size()) == ticks)
            loop.quit();
    });
    timer.start();
    loop.exec();
    return calls;
}

// Each call takes the first sent reading that fits and has not been used yet. Weights are compared
// exactly, so a reading sent once and returned twice is fresh the first time and wrong the second.
Verdict judge(const std::vector<Call>& calls, const std::vector<SentReading>& sent, bool answersOnly)
{
    Verdict v;
    std::vector<bool> given(sent.size(), false);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Call& c = calls[i];
        bool fresh = false;
        for (std::size_t j = 0; j < sent.size() && !fresh; ++j) {
            const SentReading& r = sent[j];
            // For a call ending at 5.00 s, a line begun at 3.95 s and finished by then passes the
            // 1.1 s limit; one begun at 3.85 s is stale.
            fresh = !given[j] && r.grams == c.result && r.completed <= c.end && r.started >= c.end - MaxReadingAge &&
                    (!answersOnly || r.answer);
            given[j] = given[j] || fresh;
        }
        if (fresh) {
            ++v.fresh;
            // Tells whether the very first call was fresh; a later fresh one cannot set it.
            v.firstFresh = v.firstFresh || i == 0;
        } else if (c.result == Untouched) {
            // Tested after the match, so a balance that really sent -999 g would still count as
            // fresh.
            ++v.untouched;
        } else {
            v.wrong.push_back("tick " + std::to_string(i + 1) + ": " + std::to_string(c.result));

        }
    }
    return v;
}

std::string describe(const Verdict& v)
{
    // Gives, for example, "8 fresh, 1 nothing written; wrong tick 3: 12.340000".
    std::string text = std::to_string(v.fresh) + " fresh, " + std::to_string(v.untouched) + " nothing written";
    for (const std::string& w : v.wrong)
        text += "; wrong " + w;
    return text;
}

void waitUntilQuiet(const FakeBalance& fake)
{
    EXPECT_TRUE(QTest::qWaitFor([&fake] { return fake.idle(); }, 5000));
    // At 10 bits a character, 20 characters at 1200 baud take 167 ms.
    QTest::qWait(250);  // longer than the quiet of 20 characters that ends a line at 1200 baud
}

// 9600 baud for every make: at Sartorius' factory 1200 baud a line alone takes 133 ms, and one request at a
// time cannot keep up with a tick a second when each answer takes 0.95 + 0.13 s.
Verdict pollLateBalance(int ticks, int intervalMs, double weight, double step, int& lost)
{
    FakeBalance fake(Make.make);
    fake.setStrict(true);
    fake.setConfirm(Make.soakConfirm);
    // GetWRes gives up at 0.92 s, so an answer that takes 1.05 s arrives after the call that asked
    // for it has returned.
    fake.setLatencyMs(800, 1100);
    // With a step other than zero each weight differs from the one before, which lets judge notice
    // an old reading given again.
    fake.setWeights(weight, step);
    FakeLine line = FakeBalance::DefaultLine(Make.make);
    line.baud = 9600;
    fake.setLine(line);
    // Port first, then line: pointDriverAt clears the settings that setDriverLine adds to. Both
    // are written before the session opens.
    pointDriverAt(fake.slavePath());
    setDriverLine(line);
    InitPondlink();
    const std::vector<Call> calls = poll(ticks, intervalMs);
    DonePondlink();
    lost = fake.lostCommands();
    return judge(calls, fake.readings());
}

// Call this before GetStatusWindow. The timer fires once an event loop runs, by then the modal
// window's own, and closing the window lets GetStatusWindow return. `act` is copied because it
// runs after this function has returned.
void withStatusWindow(const std::function<void(QWidget&)>& act)
{
    QTimer::singleShot(0, [act] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) {
            ADD_FAILURE() << "no modal driver window";
            return;
        }
        act(*window);
        // Reached even when a fatal assertion leaves `act` early, since that returns from `act`
        // only; otherwise the test would hang in the window.
        window->close();
    });
}

}  // namespace fmtest

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir settings;  // the driver's own settings go here, not into the user's configuration
    // Affects only QSettings objects made afterwards, so it must precede every test.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    testing::InitGoogleTest(&argc, argv);
    // GoogleTest takes ownership of the listener and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new fmtest::LongestCallReport);
    return RUN_ALL_TESTS();
}
