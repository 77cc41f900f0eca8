// SPDX-License-Identifier: GPL-3.0-or-later
// What the serial driver test programs share (one program per make, chosen when compiling): the make's
// commands and replies, the driver's settings pointed at a fake balance (FakeBalance.h), GetWRes timed and
// polled as Fallmass polls it, the verdict on every tick, and the driver window run from a test.
#pragma once

#include "FakeBalance.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QSettings;
class QWidget;

namespace fmtest {

// What a slot holds when GetWRes wrote nothing.
inline constexpr double Untouched = -999.0;
// A call returns by the driver's own deadline (0.92 s). Its wall time adds the hand-over to the driver's thread
// and back, which a busy machine stretches, so the bound keeps room for that and stays below the 1.5 s a
// request may wait on the line: a call that waits for a late answer still fails it. The longest call is
// shown at the end.
inline constexpr auto GetWResBound = std::chrono::milliseconds(1400);
// A reading is no older than this when GetWRes returns: its first byte came at most 1.1 s before.
inline constexpr auto MaxReadingAge = std::chrono::milliseconds(1100);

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

// The make this program is built for, its replies to a weight request, and the replies every make shares.
extern const MakeSpec Make;
extern const std::vector<ReplyCase> Cases;
extern const std::vector<ReplyCase> CommonCases;

void writeDriverSettings(const std::function<void(QSettings&)>& write);
// Points the driver at `port` with its default line settings.
void pointDriverAt(const std::string& port);
void setDriverLine(const FakeLine& line);
// Answers the weight request with `bytes`; everything else as the balance would.
FakeBalance::Responder answering(std::string bytes);

struct Call {
    Clock::time_point start;
    Clock::time_point end;
    double result = Untouched;
};

// Calls GetWRes on a slot holding `before`; checks the time bound.
Call timedGetWRes(double before = Untouched);
// Polls as Fallmass does: a timer tick every intervalMs takes one reading into a fresh slot, and the
// event loop runs between ticks.
std::vector<Call> poll(int ticks, int intervalMs);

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

Verdict judge(const std::vector<Call>& calls, const std::vector<SentReading>& sent, bool answersOnly = true);
std::string describe(const Verdict& v);
// Waits until the fake has sent everything and the line has been quiet long enough to end a line.
void waitUntilQuiet(const FakeBalance& fake);
// Polls this make's fake balance, answering 0.8 to 1.1 s after each request at 9600 baud, `ticks` times every
// `intervalMs`, its weights starting at `weight` and growing by `step`; the verdict, and the commands the
// balance lost in `lost`.
Verdict pollLateBalance(int ticks, int intervalMs, double weight, double step, int& lost);
// Runs `act` on the driver window once it is up, then closes it.
void withStatusWindow(const std::function<void(QWidget&)>& act);

}  // namespace fmtest
