// SPDX-License-Identifier: GPL-3.0-or-later
// A serial balance driver build (one make, chosen when compiling) through its real libpondlink.so,
// bound at load time as Fallmass binds it, against a fake balance on a pseudo-terminal pair that behaves
// like the instrument (FakeBalance.h). Between calls the event loop runs, as in Fallmass.
#include "FakeBalance.h"
#include "drivers/pondlink.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

namespace {

using namespace fmtest;
using std::chrono::duration_cast;
using std::chrono::milliseconds;

constexpr double Untouched = -999.0;
// A call returns by the driver's own deadline (0.92 s). Its wall time adds the hand-over to the driver's thread
// and back, which a busy machine stretches, so the bound keeps room for that and stays below the 1.5 s a
// request may wait on the line: a call that waits for a late answer still fails it. The longest call is
// shown at the end.
constexpr auto GetWResBound = milliseconds(1400);

struct MakeSpec {
    FakeMake make;
    const char* settingsName;
    const char* name;
    const char* request;
    const char* tare;
    const char* zero;
    std::string fiveGrams;   // a good reply of 5 g
    std::string sevenGrams;  // another, unstable, 7 g
    std::string pounds;      // a weight in lb, which the driver does not read
    Confirm soakConfirm;     // how the soak's balance confirms commands
    // The balance confirms commands only when switched on in its menu, and the driver learns it from the
    // first confirmation of a session.
    bool learnsConfirmations;
    bool connectStopsOutput;  // the command sent on connecting ends continuous output
};

struct ReplyCase {
    const char* name;
    std::string reply;  // what the balance sends on the weight request
    std::optional<double> grams;  // nullopt: a failed reading
};

#if defined(FM_TEST_MAKE_OHAUS)
const MakeSpec Make{FakeMake::Ohaus, "ohaus", "Ohaus", "IP", "T", "Z", "       5.00 g\r\n", "       7.00 g ?\r\n",
                   "       1.25 lb\r\n",
                   Confirm::Text, true, true};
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
const MakeSpec Make{FakeMake::And, "and", "A&D", "Q", "T", "R", "ST,+00005.00  g\r\n", "US,+00007.00  g\r\n",
                   "ST,+00001.25 lb\r\n",
                   Confirm::Bytes, true, true};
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

const std::vector<ReplyCase> CommonCases = {
    {"silence", "", std::nullopt},
    {"empty line", "\r\n", std::nullopt},
    {"binary garbage", std::string("\x00\xff\xfe\x80\x13garbage\r\n", 14), std::nullopt},
    {"over-long line without terminator", std::string(300, '7'), std::nullopt},
};

Clock::duration LongestCall{};

// The longest GetWRes call of the test program, shown when it ends.
class LongestCallReport : public testing::EmptyTestEventListener {
    void OnTestProgramEnd(const testing::UnitTest&) override
    {
        std::cout << "[ " << Make.name << " ] longest GetWRes call: "
                  << duration_cast<milliseconds>(LongestCall).count() << " ms" << std::endl;
    }
};

void writeDriverSettings(const std::function<void(QSettings&)>& write)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pondlink"), QString::fromLatin1(Make.settingsName));
    write(s);
    s.sync();
}

// Points the driver at `port` with its default line settings.
void pointDriverAt(const std::string& port)
{
    writeDriverSettings([&port](QSettings& s) {
        s.clear();
        s.setValue(QStringLiteral("port"), QString::fromStdString(port));
    });
}

void setDriverLine(const FakeLine& line)
{
    writeDriverSettings([&line](QSettings& s) {
        s.setValue(QStringLiteral("baud"), line.baud);
        s.setValue(QStringLiteral("dataBits"), line.dataBits);
        s.setValue(QStringLiteral("parity"), line.parity == 'E' ? "even" : line.parity == 'O' ? "odd" : "none");
        s.setValue(QStringLiteral("stopBits"), line.stopBits);
        s.setValue(QStringLiteral("handshake"), line.hardwareHandshake ? "hardware" : line.softwareHandshake ? "software" : "none");
    });
}

// Answers the weight request with `bytes`; everything else as the balance would.
FakeBalance::Responder answering(std::string bytes)
{
    return [bytes](const std::string&) -> std::optional<std::string> { return bytes; };
}

struct Call {
    Clock::time_point start;
    Clock::time_point end;
    double result = Untouched;
};

// Calls GetWRes on a slot holding `before`; checks the time bound.
Call timedGetWRes(double before = Untouched)
{
    Call c;
    c.result = before;
    c.start = Clock::now();
    GetWRes(&c.result);
    c.end = Clock::now();
    LongestCall = std::max(LongestCall, c.end - c.start);
    EXPECT_LT(c.end - c.start, GetWResBound);
    return c;
}

// Polls as Fallmass does: a timer tick every intervalMs takes one reading into a fresh slot, and the
// event loop runs between ticks.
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

// A reading is no older than this when GetWRes returns: its first byte came at most 1.1 s before.
constexpr auto MaxReadingAge = milliseconds(1100);

// Every result sorted: fresh (a whole weight line the balance finished before the call returned, its
// first byte at most MaxReadingAge before that, given once only; with answersOnly, an answer to a request
// rather than output of the balance's own) or nothing written. Anything else (a fragment, a stale line,
// an earlier reading given again, a value never sent) is wrong.
struct Verdict {
    int fresh = 0;
    int untouched = 0;
    std::vector<std::string> wrong;
    bool firstFresh = false;
};

Verdict judge(const std::vector<Call>& calls, const std::vector<SentReading>& sent, bool answersOnly = true)
{
    Verdict v;
    std::vector<bool> given(sent.size(), false);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Call& c = calls[i];
        bool fresh = false;
        for (std::size_t j = 0; j < sent.size() && !fresh; ++j) {
            const SentReading& r = sent[j];
            fresh = !given[j] && r.grams == c.result && r.completed <= c.end && r.started >= c.end - MaxReadingAge &&
                    (!answersOnly || r.answer);
            given[j] = given[j] || fresh;
        }
        if (fresh) {
            ++v.fresh;
            v.firstFresh = v.firstFresh || i == 0;
        } else if (c.result == Untouched) {
            ++v.untouched;
        } else {
            v.wrong.push_back("tick " + std::to_string(i + 1) + ": " + std::to_string(c.result));

        }
    }
    return v;
}

std::string describe(const Verdict& v)
{
    std::string text = std::to_string(v.fresh) + " fresh, " + std::to_string(v.untouched) + " nothing written";
    for (const std::string& w : v.wrong)
        text += "; wrong " + w;
    return text;
}

void waitUntilQuiet(const FakeBalance& fake)
{
    EXPECT_TRUE(QTest::qWaitFor([&fake] { return fake.idle(); }, 5000));
    QTest::qWait(250);  // longer than the quiet of 20 characters that ends a line at 1200 baud
}

TEST(SerialDriver, EveryReplyOfTheBalanceWithinOneSecond)
{
    FakeBalance fake(Make.make);
    pointDriverAt(fake.slavePath());
    std::vector<ReplyCase> cases = Cases;
    cases.insert(cases.end(), CommonCases.begin(), CommonCases.end());
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        InitPondlink();
        fake.setResponder(answering(Make.fiveGrams));
        EXPECT_DOUBLE_EQ(timedGetWRes().result, 5.0);
        fake.setResponder(answering(c.reply));
        const double w = timedGetWRes().result;
        if (c.grams)
            EXPECT_EQ(w, *c.grams) << "the double nearest to the decimal the balance printed";
        else
            EXPECT_EQ(w, Untouched) << "a failed reading writes nothing";
        // The next good reply is read correctly whatever came before, once the balance has finished.
        waitUntilQuiet(fake);
        fake.setResponder(answering(Make.sevenGrams));
        EXPECT_DOUBLE_EQ(timedGetWRes().result, 7.0);
        DonePondlink();
    }
}

TEST(SerialDriver, WritesNothingBeforeTheFirstGoodReadingOfAConnection)
{
    FakeBalance fake(Make.make);
    pointDriverAt(fake.slavePath());
    InitPondlink();
    fake.setResponder(answering(Make.fiveGrams));
    EXPECT_DOUBLE_EQ(timedGetWRes().result, 5.0);
    DonePondlink();
    InitPondlink();  // a new connection: the 5 g of the last one do not count
    fake.setResponder(answering(""));
    EXPECT_EQ(timedGetWRes().result, Untouched);
    DonePondlink();
    EXPECT_EQ(timedGetWRes().result, Untouched) << "no connection after DonePondlink";

    pointDriverAt("/nonexistent/ttyFAKE");
    InitPondlink();
    EXPECT_EQ(timedGetWRes().result, Untouched);
    DonePondlink();
}

// How a balance behaves in one polling scenario, and what every tick must give.
struct Scenario {
    const char* name;
    Confirm confirm;
    bool strict;
    int latencyMin;
    int latencyMax;
    int ticks;
    int intervalMs;
    int streamMs = 0;                // continuous output from the start, every streamMs
    bool streamIgnoresStop = false;  // the connect command does not stop it
    int baud = 9600;
    bool everyTickFresh = false;     // a prompt balance: every tick, the first included, is a fresh reading
    std::vector<FakeMake> only = {};  // the makes whose balances behave so; empty: every make
};

// Which makes' balances confirm commands how, and whose connect command stops continuous output.
const std::vector<FakeMake> ConfirmingWithLines = {FakeMake::Ohaus, FakeMake::Vibra, FakeMake::Mettler, FakeMake::And};
const std::vector<FakeMake> ConfirmingWithBytes = {FakeMake::Vibra, FakeMake::And};
const std::vector<FakeMake> ConfirmingNothing = {FakeMake::Ohaus, FakeMake::Sartorius, FakeMake::And};
const std::vector<FakeMake> StoppingOutputOnConnect = {FakeMake::Ohaus, FakeMake::Vibra, FakeMake::And};

const std::vector<Scenario> Scenarios = {
    {"prompt, confirming with lines, one command at a time", Confirm::Text, true, 20, 80, 6, 300, 0, false, 9600, true,
     ConfirmingWithLines},
    {"prompt, confirming with ACK/NAK bytes, one command at a time", Confirm::Bytes, true, 20, 80, 6, 300, 0, false,
     9600, true, ConfirmingWithBytes},
    {"prompt, confirming nothing", Confirm::None, true, 0, 30, 6, 300, 0, false, 9600, true, ConfirmingNothing},
    {"continuous output until the connect command stops it", Confirm::Text, true, 20, 80, 6, 300, 30, false, 9600, true,
     StoppingOutputOnConnect},
    {"continuous output that the stop command does not end", Confirm::Text, false, 20, 80, 6, 300, 0, true, 9600},
    {"latency across the deadline, 850-1100 ms", Confirm::Text, true, 850, 1100, 8, 1000, 0, false, 9600, false,
     ConfirmingWithLines},
    {"latency across the deadline, ACK/NAK bytes", Confirm::Bytes, true, 850, 1100, 8, 1000, 0, false, 9600, false,
     ConfirmingWithBytes},
    {"latency across the deadline, no confirmations", Confirm::None, true, 850, 1100, 8, 1000, 0, false, 9600, false,
     {FakeMake::Sartorius, FakeMake::And}},
    {"300 baud: replies still arriving at the deadline", Confirm::Text, true, 300, 700, 8, 1000, 0, false, 300, false,
     ConfirmingWithLines},
    {"300 baud, no confirmations: replies still arriving at the deadline", Confirm::None, true, 300, 700, 8, 1000, 0, false, 300,
     false, {FakeMake::Sartorius}},
};

TEST(SerialDriver, EveryTickIsAWholeFreshReadingOrNothing)
{
    for (const Scenario& s : Scenarios) {
        if (!s.only.empty() && std::find(s.only.begin(), s.only.end(), Make.make) == s.only.end())
            continue;
        SCOPED_TRACE(s.name);
        FakeBalance fake(Make.make);
        FakeLine line = FakeBalance::DefaultLine(Make.make);
        line.baud = s.baud;
        fake.setLine(line);
        fake.setConfirm(s.confirm);
        fake.setStrict(s.strict);
        fake.setLatencyMs(s.latencyMin, s.latencyMax);
        fake.setWeights(123.45, 0.01);
        if (s.streamMs > 0 || s.streamIgnoresStop)
            fake.setContinuous(true, s.streamMs, s.streamIgnoresStop);
        pointDriverAt(fake.slavePath());
        setDriverLine(line);

        InitPondlink();
        const std::vector<Call> calls = poll(s.ticks, s.intervalMs);
        DonePondlink();

        // Lines of a stream that cannot be stopped are whole readings too; elsewhere only answers count.
        const Verdict v = judge(calls, fake.readings(), !s.streamIgnoresStop);
        std::cout << "[ " << Make.name << " ] " << s.name << ": " << describe(v) << std::endl;
        EXPECT_TRUE(v.wrong.empty()) << describe(v);
        if (s.everyTickFresh) {
            EXPECT_EQ(v.fresh, s.ticks) << describe(v);
        }
        if (s.strict) {
            // A balance that acknowledges only when switched on may show it too late for the first request
            // (see the soak).
            const bool learnsAcks = Make.learnsConfirmations && s.confirm != Confirm::None;
            EXPECT_LE(fake.lostCommands(), learnsAcks ? 1 : 0) << "a command went out while the balance was still answering";
        }
    }
}

// Polls this make's fake balance, answering 0.8 to 1.1 s after each request at 9600 baud, `ticks` times every
// `intervalMs`, its weights starting at `weight` and growing by `step`; the verdict, and the commands the
// balance lost in `lost`. 9600 baud for every make: at Sartorius' factory 1200 baud a line alone takes
// 133 ms, and one request at a time cannot keep up with a tick a second when each answer takes 0.95 + 0.13 s.
Verdict pollLateBalance(int ticks, int intervalMs, double weight, double step, int& lost)
{
    FakeBalance fake(Make.make);
    fake.setStrict(true);
    fake.setConfirm(Make.soakConfirm);
    fake.setLatencyMs(800, 1100);
    fake.setWeights(weight, step);
    FakeLine line = FakeBalance::DefaultLine(Make.make);
    line.baud = 9600;
    fake.setLine(line);
    pointDriverAt(fake.slavePath());
    setDriverLine(line);
    InitPondlink();
    const std::vector<Call> calls = poll(ticks, intervalMs);
    DonePondlink();
    lost = fake.lostCommands();
    return judge(calls, fake.readings());
}

// A balance answering 0.8 to 1.1 s after each request (a slow model, a low baud rate, a busy line) still
// gives a reading on nearly every tick, at a short interval and at a longer one: the driver sends the
// request ahead of the call, or the call takes the answer to the last one while it is fresh. Each reading
// is a whole answer whose first byte came at most 1.1 s before GetWRes returned. The share over a long run
// is measured in the soak; here the bound (two ticks in three) leaves room for a loaded machine, and a
// driver one answer behind (a reading on every second or third tick at best) still fails it.
TEST(SerialDriver, LateBalanceStillGivesItsReadings)
{
    struct Run {
        int intervalMs;
        int ticks;
    };
    for (const Run run : {Run{1000, 12}, Run{2500, 5}}) {
        SCOPED_TRACE(testing::Message() << "every " << run.intervalMs << " ms");
        int lost = 0;
        const Verdict v = pollLateBalance(run.ticks, run.intervalMs, 50.0, 0.25, lost);
        std::cout << "[ " << Make.name << " ] latency 0.8-1.1 s, every " << run.intervalMs << " ms: " << describe(v)
                  << std::endl;
        EXPECT_TRUE(v.wrong.empty()) << describe(v);
        // The first tick has no answer ahead of it: the balance's pace is not known yet (and an Ohaus or A&D
        // balance may lose the first request, see the soak).
        EXPECT_GE(v.fresh * 3, (run.ticks - 1) * 2) << describe(v);
        EXPECT_LE(lost, Make.learnsConfirmations ? 1 : 0);
    }
}

// With continuous output or auto print, the rest of a line the balance had under way can come just before
// the real answer: it is no answer, and the real one is read in the same call. One table for every make.
struct TailCase {
    FakeMake make;
    const char* name;
    std::string reply;  // the tail, then the real answer
    double grams;
};

const std::vector<TailCase> TailCases = {
    {FakeMake::Ohaus, "the digits and the unit", "23.45 g\r\n       5.00 g\r\n", 5.0},
    {FakeMake::Ohaus, "a legend", "TOTAL\r\n       5.00 g\r\n", 5.0},
    {FakeMake::Vibra, "the digits, unit and status", "23.45 G S\r\n+0005.00 G S\r\n", 5.0},
    {FakeMake::Vibra, "the status alone", "S\r\n+0005.00 G S\r\n", 5.0},
    {FakeMake::Mettler, "the value and the unit", "  123.45 g\r\nS S       5.00 g\r\n", 5.0},
    {FakeMake::Mettler, "the status, value and unit", "D     123.45 g\r\nS S       5.00 g\r\n", 5.0},
    {FakeMake::Sartorius, "the digits and the unit", "23.45 g  \r\n+     5.00 g  \r\n", 5.0},
    {FakeMake::Sartorius, "a blank unit", "   \r\n+     5.00 g  \r\n", 5.0},
    {FakeMake::And, "the digits and the unit", "0012.34  g\r\nST,+00005.00  g\r\n", 5.0},
    {FakeMake::And, "the comparator's result and the weight", "OK,+0001.234 kg\r\nST,+00005.00  g\r\n", 5.0},
};

TEST(SerialDriver, TheTailOfAnOldLineIsNoAnswer)
{
    FakeBalance fake(Make.make);
    fake.setLatencyMs(50, 100);
    pointDriverAt(fake.slavePath());
    for (const TailCase& c : TailCases) {
        if (c.make != Make.make)
            continue;
        SCOPED_TRACE(c.name);
        InitPondlink();
        fake.setResponder(answering(c.reply));
        EXPECT_EQ(timedGetWRes().result, c.grams);
        DonePondlink();
        waitUntilQuiet(fake);
    }
}

TEST(SerialDriver, PortLostDuringARequestAndTheFirstReadingAfterReplugging)
{
    QTemporaryDir dir;
    const std::string link = QDir(dir.path()).filePath(QStringLiteral("ttyFAKE")).toStdString();
    pointDriverAt(link);
    std::vector<Call> calls;
    std::vector<SentReading> sent;
    {
        FakeBalance first(Make.make);
        first.setStrict(true);
        first.setWeights(10.0, 0.5);
        first.setLatencyMs(20, 60);
        std::filesystem::create_symlink(first.slavePath(), link);
        InitPondlink();
        calls = poll(2, 300);
        first.hangUpDuringNextReply();
        calls.push_back(timedGetWRes());
        EXPECT_EQ(calls.back().result, Untouched) << "the line went during the reply";
        calls.push_back(timedGetWRes());
        EXPECT_EQ(calls.back().result, Untouched) << "the port is gone: reopening fails quickly";
        sent = first.readings();
    }
    // Plugged in again: the balance starts with continuous output, as after power-on, where the connect
    // command stops it.
    FakeBalance second(Make.make);
    second.setStrict(true);
    second.setWeights(20.0, 0.5);
    second.setLatencyMs(20, 60);
    if (Make.connectStopsOutput)
        second.setContinuous(true, 20);
    std::filesystem::remove(link);
    std::filesystem::create_symlink(second.slavePath(), link);
    const Call reconnect = timedGetWRes();
    calls.push_back(reconnect);
    DonePondlink();
    const std::vector<SentReading> more = second.readings();
    sent.insert(sent.end(), more.begin(), more.end());

    const Verdict v = judge(calls, sent);
    EXPECT_TRUE(v.wrong.empty()) << describe(v);
    EXPECT_GE(reconnect.result, 20.0) << "the first call after replugging reconnects and reads the balance";
    EXPECT_EQ(v.fresh, 3) << describe(v);
    EXPECT_EQ(second.lostCommands(), 0);
    EXPECT_EQ(OpenDescriptorsOf(second.slavePath()), 1) << "only the fake's own side stays open";
}

TEST(SerialDriver, TheFirstReadingOfEveryConnectionIsReal)
{
    struct Mode {
        const char* name;
        Confirm confirm;
        bool strict;
        std::optional<FakeMake> only;
    };
    const Mode modes[] = {
        {"lines, one command at a time", Confirm::Text, true, std::nullopt},
        {"ACK/NAK bytes, one command at a time", Confirm::Bytes, true, FakeMake::Vibra},
        {"ACK/NAK bytes", Confirm::Bytes, false, FakeMake::Vibra},
        {"no confirmations, one command at a time", Confirm::None, true, FakeMake::Ohaus},
    };
    for (const Mode& m : modes) {
        if (m.only && *m.only != Make.make)
            continue;
        SCOPED_TRACE(m.name);
        FakeBalance fake(Make.make);
        fake.setConfirm(m.confirm);
        fake.setStrict(m.strict);
        fake.setWeights(300.0, 0.25);
        pointDriverAt(fake.slavePath());
        for (int connection = 0; connection < 3; ++connection) {
            InitPondlink();
            // Straight after InitPondlink from a prompt balance, then a tick later as in Fallmass from a
            // balance that takes up to 0.4 s for every reply.
            fake.setLatencyMs(connection == 0 ? 10 : 50, connection == 0 ? 100 : 400);
            const std::vector<Call> calls =
                connection == 0 ? std::vector<Call>{timedGetWRes()} : poll(1, 1000);
            DonePondlink();
            const Verdict v = judge(calls, fake.readings());
            EXPECT_TRUE(v.firstFresh) << "connection " << connection + 1 << ": " << describe(v);
            waitUntilQuiet(fake);
        }
        EXPECT_EQ(fake.lostCommands(), 0);
    }
}

TEST(SerialDriver, AppliesItsLineSettingsAndReadsNothingOverALineSetUpOtherwise)
{
    // A pseudo-terminal takes 8 data bits without parity only, so the cases vary the rest.
    FakeLine slow = FakeBalance::DefaultLine(Make.make);
    slow.baud = 4800;
    slow.stopBits = 3 - slow.stopBits;
    slow.hardwareHandshake = true;
    slow.softwareHandshake = false;
    FakeLine otherStopBits = FakeBalance::DefaultLine(Make.make);
    otherStopBits.stopBits = 3 - otherStopBits.stopBits;
    struct LineCase {
        const char* name;
        std::optional<FakeLine> driver;  // nullopt: the driver's defaults
        FakeLine balance;
        bool reads;
    };
    const LineCase cases[] = {
        {"the make's defaults", std::nullopt, FakeBalance::DefaultLine(Make.make), true},
        {"4800 baud, the other stop bits, RTS/CTS", slow, slow, true},
        {"baud rate differs", std::nullopt, slow, false},
        {"stop bits differ", std::nullopt, otherStopBits, false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBalance fake(Make.make);
        fake.setLine(c.balance);
        fake.setWeights(42.0, 0.0);
        pointDriverAt(fake.slavePath());
        if (c.driver)
            setDriverLine(*c.driver);
        InitPondlink();
        const std::vector<Call> calls = poll(2, 300);
        EXPECT_EQ(fake.appliedLine(), c.driver.value_or(FakeBalance::DefaultLine(Make.make)));
        DonePondlink();
        EXPECT_EQ(calls.back().result, c.reads ? 42.0 : Untouched);
        EXPECT_EQ(fake.misunderstoodCommands() > 0, !c.reads);
    }
}

// Runs `act` on the driver window once it is up, then closes it.
void withStatusWindow(const std::function<void(QWidget&)>& act)
{
    QTimer::singleShot(0, [act] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) {
            ADD_FAILURE() << "no modal driver window";
            return;
        }
        act(*window);
        window->close();
    });
}

TEST(SerialDriver, WindowShowsTheLiveReadingTheFaultAndSendsTareAndZero)
{
    FakeBalance fake(Make.make);
    pointDriverAt(fake.slavePath());
    InitPondlink();
    fake.setResponder(answering(Make.fiveGrams));
    EXPECT_DOUBLE_EQ(timedGetWRes().result, 5.0);
    fake.setResponder(answering(""));
    timedGetWRes();  // a silent balance: one fault
    fake.setResponder(answering(Make.sevenGrams));
    withStatusWindow([](QWidget& window) {
        EXPECT_TRUE(window.findChild<QLabel*>("MakeLabel")->text().contains(QLatin1String(Make.name)));
        auto* fault = window.findChild<QLabel*>("FaultLabel");
        // Silent, or (when a busy machine made the answer before look slow) no time left to ask.
        EXPECT_TRUE(fault->text().contains(QStringLiteral("не ответили")) ||
                    fault->text().contains(QStringLiteral("не осталось времени")))
            << fault->text().toStdString();
        auto* reading = window.findChild<QLabel*>("ReadingLabel");
        EXPECT_TRUE(QTest::qWaitFor([reading] { return reading->text().contains(QStringLiteral("нестабильно")); }, 4000))
            << reading->text().toStdString();
        EXPECT_TRUE(reading->text().contains(QStringLiteral("7")));
        // Readings are back: the fault field says so, keeping the count.
        EXPECT_TRUE(fault->text().startsWith(QStringLiteral("нет"))) << fault->text().toStdString();
        window.findChild<QPushButton*>("TareButton")->click();
        window.findChild<QPushButton*>("ZeroButton")->click();
    });
    EXPECT_DOUBLE_EQ(GetStatusWindow(), 7.0);
    // Tare and zero go out one at a time, each after the one before it is confirmed or given up.
    EXPECT_TRUE(QTest::qWaitFor([&fake] { return fake.commandCount(Make.zero) == 1; }, 3000)) << [&fake] {
        std::string sent;
        for (const std::string& c : fake.commands())
            sent += "[" + c + "]";
        return sent;
    }();
    EXPECT_EQ(fake.commandCount(Make.tare), 1);
    DonePondlink();
}

// A weight in another unit is no reading, and GetPondlinkFault says which unit it is (as the balance
// writes it), until a call gives a reading or the balance gives no answer; so does the window.
TEST(SerialDriver, GetPondlinkFaultAndTheWindowNameAWrongUnit)
{
    FakeBalance fake(Make.make);
    pointDriverAt(fake.slavePath());
    char text[256] = "before";
    EXPECT_EQ(GetPondlinkFault(text, sizeof text), 0) << "no call yet";
    EXPECT_STREQ(text, "");
    InitPondlink();
    fake.setResponder(answering(Make.pounds));
    EXPECT_EQ(timedGetWRes().result, Untouched) << "a weight in lb is no reading";
    const int length = GetPondlinkFault(text, sizeof text);
    EXPECT_EQ(length, int(std::strlen(text)));
    EXPECT_EQ(QString::fromUtf8(text).toLower(),
              QStringLiteral("единица «lb» не читается: переключите весы на граммы (г, кг или мг)"));
    EXPECT_EQ(GetPondlinkFault(nullptr, 0), length) << "the length alone";
    // Cut where the room ends inside a character (here «, two bytes): the text stops before it.
    const std::string whole = text;
    const std::size_t quote = whole.find("«");
    ASSERT_NE(quote, std::string::npos);
    char cut[256];
    EXPECT_EQ(GetPondlinkFault(cut, int(quote) + 2), length) << "the whole length, also when cut";
    EXPECT_EQ(std::string(cut), whole.substr(0, quote));

    fake.setResponder(answering(Make.fiveGrams));
    EXPECT_DOUBLE_EQ(timedGetWRes().result, 5.0);
    EXPECT_EQ(GetPondlinkFault(text, sizeof text), 0) << "a reading has no fault";
    EXPECT_STREQ(text, "");
    fake.setResponder(answering(Make.pounds));
    EXPECT_EQ(timedGetWRes().result, Untouched);
    fake.setResponder(answering(""));
    EXPECT_EQ(timedGetWRes().result, Untouched);
    EXPECT_EQ(GetPondlinkFault(text, sizeof text), 0) << "a silent balance says nothing: " << text;

    fake.setResponder(answering(Make.pounds));
    EXPECT_EQ(timedGetWRes().result, Untouched);
    withStatusWindow([](QWidget& window) {
        const QString fault = window.findChild<QLabel*>("FaultLabel")->text();
        EXPECT_TRUE(fault.contains(QStringLiteral("единица «lb»"), Qt::CaseInsensitive)) << fault.toStdString();
    });
    GetStatusWindow();
    DonePondlink();
}

TEST(SerialDriver, WindowWithoutASessionLeavesNoPortOpen)
{
    FakeBalance fake(Make.make);
    pointDriverAt(fake.slavePath());
    fake.setResponder(answering(Make.fiveGrams));
    withStatusWindow([&fake](QWidget& window) {
        auto* reading = window.findChild<QLabel*>("ReadingLabel");
        EXPECT_TRUE(QTest::qWaitFor([reading] { return reading->text().contains(QStringLiteral("5")); }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([&fake] { return OpenDescriptorsOf(fake.slavePath()) == 2; }, 3000))
            << "the window opened the port";
        window.findChild<QPushButton*>("TareButton")->click();  // closed right after: the tare still goes out
    });
    GetStatusWindow();
    EXPECT_EQ(OpenDescriptorsOf(fake.slavePath()), 1);
    EXPECT_EQ(fake.commandCount(Make.tare), 1);
}

// A Sartorius balance that prints on its own (auto print) is read, not asked: on an Entris II, ESC P would
// switch the output off and every other call would go without a reading.
TEST(SerialDriver, AutoPrintIsReadWithoutSwitchingItOff)
{
    if (Make.make != FakeMake::Sartorius)
        GTEST_SKIP() << "Sartorius auto print";
    FakeBalance fake(Make.make);
    fake.setPrintToggles(true);
    // Four lines a second: at 1200 baud a line takes 133 ms, and the driver asks only once the line has
    // rested for three characters' time, so output without any pause cannot be read.
    fake.setContinuous(true, 250);
    fake.setWeights(40.0, 0.01);
    pointDriverAt(fake.slavePath());
    InitPondlink();
    const std::vector<Call> calls = poll(6, 500);
    DonePondlink();
    const Verdict v = judge(calls, fake.readings(), false);
    EXPECT_TRUE(v.wrong.empty()) << describe(v);
    EXPECT_EQ(v.fresh, 6) << describe(v);
    EXPECT_EQ(fake.commandCount("\x1bP"), 0);
}

// An A&D balance with acknowledgements switched on answers re-zero with AK at once and AK again when done;
// the second one, arriving while a weight request waits, is neither its answer nor a lost request.
TEST(SerialDriver, ReZeroAcknowledgedTwiceCostsNoReading)
{
    if (Make.make != FakeMake::And)
        GTEST_SKIP() << "A&D re-zero";
    FakeBalance fake(Make.make);
    fake.setConfirm(Confirm::Bytes);
    fake.setStrict(true);
    fake.setLatencyMs(10, 30);
    fake.setWeights(60.0, 0.25);
    pointDriverAt(fake.slavePath());
    InitPondlink();
    poll(1, 300);  // by now the driver has learnt from the AK to "C" that this balance acknowledges
    withStatusWindow([](QWidget& window) { window.findChild<QPushButton*>("ZeroButton")->click(); });
    GetStatusWindow();
    // The first tick comes about when the second AK does (0.1 s after the first).
    const std::vector<Call> calls = poll(4, 100);
    DonePondlink();
    const Verdict v = judge(calls, fake.readings());
    EXPECT_TRUE(v.wrong.empty()) << describe(v);
    EXPECT_EQ(v.fresh, 4) << describe(v);
    EXPECT_EQ(fake.commandCount("R"), 1);
    EXPECT_EQ(fake.lostCommands(), 0);
}

TEST(SerialDriver, WindowProbeFillsInTheSettingTheBalanceAnswersAt)
{
    if (Make.make == FakeMake::Ohaus || Make.make == FakeMake::Vibra)
        GTEST_SKIP() << "no probe for this make";
    FakeBalance fake(Make.make);
    FakeLine line = FakeBalance::DefaultLine(Make.make);
    line.baud = Make.make == FakeMake::Mettler ? 2400 : 9600;  // the second setting the probe tries
    fake.setLine(line);
    pointDriverAt(fake.slavePath());
    InitPondlink();
    withStatusWindow([](QWidget& window) {
        window.findChild<QPushButton*>("ProbeButton")->click();
        EXPECT_TRUE(window.findChild<QLabel*>("ProbeLabel")->text().contains(QStringLiteral("Стоп")));
    });
    GetStatusWindow();
    DonePondlink();
    withStatusWindow([&line](QWidget& window) {
        auto* label = window.findChild<QLabel*>("ProbeLabel");
        window.findChild<QPushButton*>("ProbeButton")->click();
        EXPECT_TRUE(QTest::qWaitFor([label] { return label->text().contains(QStringLiteral("ответили")); }, 10000))
            << label->text().toStdString();
        // The whole text shows: the label is as tall as its text needs at its width, inside the window.
        EXPECT_TRUE(QTest::qWaitFor([label, &window] {
            const QRect inWindow(label->mapTo(&window, QPoint(0, 0)), label->size());
            return label->height() >= label->heightForWidth(label->width()) && window.rect().contains(inWindow);
        }, 2000)) << label->width() << "x" << label->height() << ", needs " << label->heightForWidth(label->width());
        EXPECT_EQ(window.findChild<QComboBox*>("BaudBox")->currentData().toInt(), line.baud);
        // Filled in, not applied: the saved settings change with "Применить".
        window.findChild<QPushButton*>("ApplyButton")->click();
    });
    GetStatusWindow();
    InitPondlink();
    const std::vector<Call> calls = poll(2, 500);
    DonePondlink();
    EXPECT_NE(calls.back().result, Untouched) << "read at the setting found";
}

// Fallmass calls GetWRes on a thread of its own while the driver window runs on the GUI thread: readings
// taken there are whole and fresh, and the window keeps answering (its live reading, Tare) meanwhile.
TEST(SerialDriver, GetWResFromAnotherThreadWhileTheWindowIsOpen)
{
    FakeBalance fake(Make.make);
    fake.setStrict(true);
    fake.setWeights(60.0, 1.0);
    fake.setLatencyMs(100, 300);
    pointDriverAt(fake.slavePath());
    std::vector<Call> calls(4);
    std::atomic<int> taken{0};
    std::atomic<bool> polled{false};
    withStatusWindow([&](QWidget& window) {
        std::thread balanceThread([&] {
            InitPondlink();
            for (Call& c : calls) {
                c.start = Clock::now();
                GetWRes(&c.result);
                c.end = Clock::now();
                ++taken;
            }
            polled = true;
        });
        // The GUI thread is never held up by the calls under way: it sees readings and clicks Tare while the
        // session polls (a Tare before InitPondlink would go with the port that InitPondlink reopens).
        auto* reading = window.findChild<QLabel*>("ReadingLabel");
        EXPECT_TRUE(QTest::qWaitFor([reading] { return reading->text().contains(QStringLiteral(" г")); }, 4000));
        EXPECT_TRUE(QTest::qWaitFor([&taken] { return taken >= 1; }, 4000));
        window.findChild<QPushButton*>("TareButton")->click();
        EXPECT_TRUE(QTest::qWaitFor([&polled] { return polled.load(); }, 8000));
        balanceThread.join();
    });
    GetStatusWindow();
    EXPECT_TRUE(QTest::qWaitFor([&fake] { return fake.commandCount(Make.tare) == 1; }, 6000));
    DonePondlink();

    ASSERT_EQ(taken, 4);
    for (const Call& c : calls)
        EXPECT_LT(c.end - c.start, GetWResBound);
    const Verdict v = judge(calls, fake.readings());
    EXPECT_TRUE(v.wrong.empty()) << describe(v);
    EXPECT_GE(v.fresh, 3) << describe(v);
    EXPECT_EQ(fake.lostCommands(), 0) << "the window's requests and GetWRes shared the line one at a time";
}

// The second driver of OneBalanceOneProgram, in a process of its own: FM_SECOND_DRIVER says whether the
// port is held by the first (busy) or free again (free), FM_SECOND_PORT names it (another name for the
// same device, so the lock does not rest on the name).
TEST(SecondDriver, OnThePortOfTheFirst)
{
    const char* mode = std::getenv("FM_SECOND_DRIVER");
    if (!mode)
        GTEST_SKIP() << "started by SerialDriver.OneBalanceOneProgram";
    const bool busy = std::string(mode) == "busy";
    pointDriverAt(std::getenv("FM_SECOND_PORT"));
    // 8 data bits without parity: a pseudo-terminal that one side has set up refuses the 7-bit settings of
    // the Sartorius and A&D defaults from the other.
    setDriverLine(FakeBalance::DefaultLine(Make.make));
    InitPondlink();
    const std::vector<Call> calls = poll(3, 300);
    QString fault;
    withStatusWindow([&fault](QWidget& window) { fault = window.findChild<QLabel*>("FaultLabel")->text(); });
    GetStatusWindow();
    DonePondlink();
    if (busy) {
        for (const Call& c : calls)
            EXPECT_EQ(c.result, Untouched) << "no reading from a port another driver holds";
        EXPECT_TRUE(fault.contains(QStringLiteral("занят другой программой"))) << fault.toStdString();
    } else {
        EXPECT_NE(calls.back().result, Untouched) << "the port is free again";
    }
}

// Two drivers (two processes) on one port: the second says the port is taken and reads nothing; the first
// keeps its line to itself, every tick fresh, no request of the other in between. Once the first lets the
// port go, the second reads.
TEST(SerialDriver, OneBalanceOneProgram)
{
    FakeBalance fake(Make.make);
    fake.setStrict(true);
    fake.setWeights(70.0, 0.5);
    fake.setLatencyMs(20, 60);
    pointDriverAt(fake.slavePath());
    QTemporaryDir dir;
    const QString otherName = QDir(dir.path()).filePath(QStringLiteral("ttyOTHER"));
    std::filesystem::create_symlink(fake.slavePath(), otherName.toStdString());
    const auto startSecond = [&otherName](QProcess& second, const char* mode) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FM_SECOND_DRIVER"), QString::fromLatin1(mode));
        env.insert(QStringLiteral("FM_SECOND_PORT"), otherName);
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SecondDriver.*")});
        EXPECT_TRUE(second.waitForStarted(10000));
    };

    InitPondlink();
    std::vector<Call> calls = poll(1, 300);
    QProcess second;
    startSecond(second, "busy");
    while (second.state() != QProcess::NotRunning && calls.size() < 100)
        calls.push_back(poll(1, 300).front());
    if (second.state() != QProcess::NotRunning) {
        EXPECT_TRUE(second.waitForFinished(30000));
    }
    DonePondlink();
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    const Verdict v = judge(calls, fake.readings());
    EXPECT_EQ(v.fresh, static_cast<int>(calls.size())) << describe(v);
    EXPECT_EQ(fake.lostCommands(), 0) << "no request of the second driver on the line";

    QProcess again;
    startSecond(again, "free");
    EXPECT_TRUE(again.waitForFinished(30000));
    EXPECT_EQ(again.exitCode(), 0) << again.readAll().toStdString();
}

// A balance whose latency is random in 0.8 to 1.1 s, polled at Fallmass's shortest interval for 150 ticks,
// then every 5 s and every 30 s: the share of ticks with a reading (at least 90 %, the first tick of a
// session aside, which has no answer ahead of it) and only whole fresh readings or nothing written. Long;
// runs in its own ctest entry (serial_driver_soak), the five makes at once, and is skipped elsewhere.
TEST(SerialDriverSoak, LateBalanceAtIntervalsFromOneToThirtySeconds)
{
    if (!std::getenv("FM_DRIVER_SOAK"))
        GTEST_SKIP() << "runs in the serial_driver_soak entry";
    struct Run {
        int intervalMs;
        int ticks;
    };
    for (const Run run : {Run{1000, 150}, Run{5000, 10}, Run{30000, 3}}) {
        SCOPED_TRACE(testing::Message() << "every " << run.intervalMs << " ms");
        int lost = 0;
        const Verdict v = pollLateBalance(run.ticks, run.intervalMs, 123.45, 0.01, lost);
        std::cout << "[ " << Make.name << " ] every " << run.intervalMs / 1000 << " s, latency 0.8-1.1 s: "
                  << 100 * v.fresh / run.ticks << " % of " << run.ticks << " ticks with a reading (" << describe(v)
                  << ")" << std::endl;
        EXPECT_TRUE(v.wrong.empty()) << describe(v);
        EXPECT_GE(v.fresh * 10, (run.ticks - 1) * 9) << describe(v);
        // An Ohaus or A&D balance shows that it acknowledges only with its first OK! or AK: when that comes
        // later than the first tick, the first weight request goes out too early and is lost. Never more.
        EXPECT_LE(lost, Make.learnsConfirmations ? 1 : 0);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir settings;  // the driver's own settings go here, not into the user's configuration
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new LongestCallReport);
    return RUN_ALL_TESTS();
}
