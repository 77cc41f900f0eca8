// SPDX-License-Identifier: GPL-3.0-or-later
// A serial driver build's own window (GetStatusWindow): the live reading, the fault and a wrong unit, Tare and
// Zero, the probe of the line settings, a window without a session, and GetWRes from another thread while
// the window is open.
#include "SerialDriverTesting.h"
#include "drivers/pondlink.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using namespace fmtest;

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

}  // namespace
