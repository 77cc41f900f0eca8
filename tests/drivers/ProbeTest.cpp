// SPDX-License-Identifier: GPL-3.0-or-later
// The line-settings probe of the Mettler Toledo, Sartorius and A&D drivers against the fake balance on a
// pseudo-terminal: it finds the setting the balance answers at, hears a balance printing on its own without
// sending it anything that would switch that off, gives up within its bound, and stops when told.
// A pseudo-terminal carries 8 data bits without parity only, so the settings found differ in baud rate.
#include "FakeBalance.h"
#include "drivers/serial/Probe.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace fmtest;
using std::chrono::milliseconds;

// Only a hang runs into this: what the tests wait for comes within a second on an idle machine.
constexpr milliseconds HangGuard{10000};

struct FoundCase {
    const char* name;
    FakeMake make;
    std::unique_ptr<fm::BalanceProtocol> (*protocol)();
    int baud;  // the balance's, not the maker's factory setting
    std::function<void(FakeBalance&)> setUp;
};

TEST(LineProbe, FindsTheSettingTheBalanceAnswersAt)
{
    const FoundCase cases[] = {
        {"Mettler Toledo answering I4", FakeMake::Mettler, fm::MakeMettlerProtocol, 2400, [](FakeBalance&) {}},
        {"Sartorius answering ESC P", FakeMake::Sartorius, fm::MakeSartoriusProtocol, 9600, [](FakeBalance&) {}},
        {"A&D answering Q, no acknowledgements", FakeMake::And, fm::MakeAndProtocol, 9600,
         [](FakeBalance& f) { f.setConfirm(Confirm::None); }},
        {"A&D in stream mode", FakeMake::And, fm::MakeAndProtocol, 9600,
         [](FakeBalance& f) {
             f.setContinuous(true, 100, true);
             f.setResponder([](const std::string&) { return std::string(); });  // Q unanswered: only the stream
         }},
    };
    for (const FoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBalance fake(c.make);
        FakeLine line = FakeBalance::DefaultLine(c.make);
        line.baud = c.baud;
        line.softwareHandshake = line.hardwareHandshake = false;
        fake.setLine(line);
        fake.setLatencyMs(50, 300);
        c.setUp(fake);
        const std::atomic<bool> stop{false};
        const fm::ProbeOutcome out = fm::ProbeLine(QString::fromStdString(fake.slavePath()), c.protocol()->probeRecipe(), stop);
        ASSERT_TRUE(out.line) << out.failure;
        EXPECT_EQ(out.line->baud, c.baud);
        EXPECT_FALSE(out.reply.empty());
        EXPECT_EQ(OpenDescriptorsOf(fake.slavePath()), 1) << "the probe closed the port";
    }
}

// An Entris II switches its auto print off on ESC P: the probe hears the output first and sends nothing.
TEST(LineProbe, HearsAutoPrintWithoutSwitchingItOff)
{
    FakeBalance fake(FakeMake::Sartorius);
    FakeLine line = FakeBalance::DefaultLine(FakeMake::Sartorius);
    line.hardwareHandshake = false;
    fake.setLine(line);
    fake.setPrintToggles(true);
    fake.setContinuous(true, 100);
    const std::atomic<bool> stop{false};
    const fm::ProbeOutcome out =
        fm::ProbeLine(QString::fromStdString(fake.slavePath()), fm::MakeSartoriusProtocol()->probeRecipe(), stop);
    ASSERT_TRUE(out.line) << out.failure;
    EXPECT_EQ(out.line->baud, 1200);
    EXPECT_EQ(fake.commandCount("\x1bP"), 0);
    const std::size_t before = fake.readings().size();
    bool printing = false;
    for (const auto until = std::chrono::steady_clock::now() + HangGuard; !printing && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(milliseconds(20)))
        printing = fake.readings().size() > before;
    EXPECT_TRUE(printing) << "auto print still runs";
}

// How many settings a failed search names as tried.
int SettingsTried(const fm::ProbeOutcome& out)
{
    int tried = 0;
    for (std::size_t at = out.failure.find("бод"); at != std::string::npos; at = out.failure.find("бод", at + 1))
        ++tried;
    return tried;
}

// Another make's balance answers every command, in its own layout: nothing is taken for an answer, and the
// search over every setting ends. Within a shorter budget, a setting whose turn (listening, then the
// command's answer: 1.3 s for the Mettler recipe) no longer fits is not tried: two fit into 3.25 s, never
// three, however slowly the machine runs (it can only make fewer fit).
TEST(LineProbe, GivesUpWithinItsBoundWhenNothingAnswersInTheLayout)
{
    FakeBalance fake(FakeMake::And);
    fake.setConfirm(Confirm::Text);  // "EC,E01" to the Mettler commands
    const std::atomic<bool> stop{false};
    const auto start = std::chrono::steady_clock::now();
    const fm::ProbeOutcome out =
        fm::ProbeLine(QString::fromStdString(fake.slavePath()), fm::MakeMettlerProtocol()->probeRecipe(), stop);
    EXPECT_FALSE(out.line);
    EXPECT_LT(std::chrono::steady_clock::now() - start, fm::ProbeBudget + HangGuard);
    EXPECT_NE(out.failure.find("9600"), std::string::npos) << out.failure;
    EXPECT_GT(fake.commandCount("I4"), 0);

    const fm::ProbeOutcome cut = fm::ProbeLine(QString::fromStdString(fake.slavePath()),
                                               fm::MakeMettlerProtocol()->probeRecipe(), stop, milliseconds(3250));
    EXPECT_FALSE(cut.line);
    EXPECT_GE(SettingsTried(cut), 1) << cut.failure;
    EXPECT_LE(SettingsTried(cut), 2) << cut.failure;

    const fm::ProbeOutcome missing = fm::ProbeLine(QStringLiteral("/nonexistent/ttyFAKE"),
                                                   fm::MakeMettlerProtocol()->probeRecipe(), stop);
    EXPECT_FALSE(missing.line);
    EXPECT_NE(missing.failure.find("не открывается"), std::string::npos) << missing.failure;
}

TEST(LineProbe, StopsWhenToldAndReportsOnItsOwnersThread)
{
    FakeBalance fake(FakeMake::Mettler);
    fake.setResponder([](const std::string&) { return std::string(); });
    FakeLine other = FakeBalance::DefaultLine(FakeMake::Mettler);
    other.baud = 38400;  // on none of the settings tried: the balance hears noise
    fake.setLine(other);
    fm::ProbeRun run(QString::fromStdString(fake.slavePath()), fm::MakeMettlerProtocol()->probeRecipe());
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&run, &fm::ProbeRun::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(500, [&run] { run.stop(); });
    QTimer::singleShot(fm::ProbeBudget + HangGuard, &loop, &QEventLoop::quit);
    const auto start = std::chrono::steady_clock::now();
    loop.exec();
    EXPECT_TRUE(finished);
    // Unstopped, the search would wait out every setting's turn, 7.8 s; stopped, it ends within 50 ms of the
    // stop. Half the budget tells the two apart with seconds to spare for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, fm::ProbeBudget / 2) << "long before the search would end";
    EXPECT_TRUE(run.outcome().stopped);
    EXPECT_FALSE(run.outcome().line);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
