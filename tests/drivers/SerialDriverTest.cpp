// SPDX-License-Identifier: GPL-3.0-or-later
// A serial balance driver build (one make, chosen when compiling) through its real libpondlink.so,
// bound at load time as Fallmass binds it, against a fake balance on a pseudo-terminal pair that behaves
// like the instrument (FakeBalance.h). Between calls the event loop runs, as in Fallmass. Here: the readings,
// every reply of the balance, polling scenarios, a late balance, the first reading of a connection. The
// port and line settings are in SerialPortTest.cpp, the driver window in SerialWindowTest.cpp.
#include "SerialDriverTesting.h"
#include "drivers/pondlink.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

using namespace fmtest;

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
