// SPDX-License-Identifier: GPL-3.0-or-later
// Balance polling through the recording driver, bound at load time as the program binds its driver: the ticks,
// the sample times, Start and Stop, a silent balance, and the window while a reading is under way.
#include "WorkspaceFixture.h"

#include "record/MeasureFiles.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <vector>

namespace fm::test {
namespace {

TEST_F(Polling, ThreeTicksAtOneSecondGiveTimesOneTwoThree)
{
    RecordingQueueReading(0.5);
    RecordingQueueReading(0.75);
    RecordingQueueReading(1.0);
    form().findChild<QToolButton*>("BtnGoACP")->click();
    EXPECT_TRUE(form().Timer1->isActive());
    EXPECT_EQ(form().SimpleChart1->Data().N, 0) << "Start clears the chart";
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(data().Count, 3);
    EXPECT_EQ(data().Time[0], 1);
    EXPECT_EQ(data().Time[1], 2);
    EXPECT_EQ(data().Time[2], 3);
    EXPECT_EQ(data().Mass[0], 0.5);
    EXPECT_EQ(data().Mass[2], 1.0);
    EXPECT_EQ(form().SimpleChart1->Data().N, 3);
    EXPECT_EQ(driverCalls(), "InitPondlink GetWRes GetWRes GetWRes");
    EXPECT_EQ(form().windowTitle(), "Fallmass - текущая серия (" + form().session().seriesFileName() + ")")
        << "the window shows the live series";
}

TEST_F(Polling, The10000thSampleAt30SecondsStopsPollingWithOneDone)
{
    form().SpinEdit1->setValue(30);
    form().GoACPClick();
    settle();
    EXPECT_EQ(form().Timer1->interval(), 30000);
    for (int i = 0; i < 9998; ++i)
        form().session().tick(30);
    RecordingReset();
    tick();
    EXPECT_TRUE(form().Timer1->isActive());
    tick();
    EXPECT_EQ(data().Count, 10000);
    EXPECT_EQ(data().Time[9999], 300000.0);
    EXPECT_FALSE(form().Timer1->isActive());
    settle();
    EXPECT_EQ(driverCalls(), "GetWRes GetWRes DonePondlink");
}

TEST_F(Polling, StartResetsTheFiveParametersAndTwiceRestartsAtZero)
{
    data().CalcPoints = 50;
    data().Viscosity = 0.002;
    data().LiquidDensity = 800;
    data().SubstanceDensity = 3000;
    data().Height = 0.2;
    form().GoACPClick();
    EXPECT_EQ(data().Count, 0);
    EXPECT_EQ(data().CalcPoints, 10);
    EXPECT_EQ(double(data().Viscosity), 0.001);
    EXPECT_EQ(double(data().LiquidDensity), 1000);
    EXPECT_EQ(double(data().SubstanceDensity), 2700);
    EXPECT_EQ(double(data().Height), 0.1);
    EXPECT_DOUBLE_EQ(data().Mass[5], std::log(56.0) / 12) << "old slots keep their values";
    tick();
    tick();
    form().GoACPClick();
    settle();
    EXPECT_EQ(data().Count, 0);
    EXPECT_TRUE(form().Timer1->isActive());
    EXPECT_EQ(driverCalls(), "InitPondlink GetWRes GetWRes InitPondlink");
}

TEST_F(Polling, StopWithoutStartCallsDoneAndTaringWhileIdleOnlyTheStatusWindow)
{
    form().findChild<QToolButton*>("BtnStopACP")->click();
    settle();
    EXPECT_EQ(driverCalls(), "DonePondlink");
    EXPECT_FALSE(form().Timer1->isActive());
    RecordingReset();
    RecordingSetStatusResult(12.5);
    form().findChild<QToolButton*>("BtnTare")->click();
    EXPECT_EQ(driverCalls(), "GetStatusWindow");
    EXPECT_EQ(data().Count, 600) << "the reading is not used";
}

// Sample times are not measured: each is the time of the sample before plus the interval in effect when the
// sample is taken. Multiplying the present interval by the sample number instead re-timed every later sample
// after a change (1 s to 5 s at sample 10 put sample 11 at 55 s).
TEST_F(Polling, IntervalChangeMovesNoEarlierTime)
{
    struct Case {
        const char* name;
        std::vector<int> intervals;  // the spin value at each tick
        std::vector<double> lastTimes;  // the times of the last samples
    };
    const Case cases[] = {
        {"unchanged 1 s", std::vector<int>(10, 1), {8, 9, 10}},
        {"unchanged 30 s", {30, 30, 30}, {30, 60, 90}},
        {"1 s to 5 s at sample 10", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5, 5}, {10, 15, 20}},
        {"up and down", {5, 1, 30, 2}, {6, 36, 38}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form().SpinEdit1->setValue(c.intervals.front());
        form().GoACPClick();
        for (int interval : c.intervals) {
            form().SpinEdit1->setValue(interval);
            EXPECT_EQ(form().Timer1->interval(), interval * 1000);
            tick();
        }
        const int32_t n = data().Count;
        ASSERT_EQ(n, int32_t(c.intervals.size()));
        const std::vector<double> recorded(data().Time + n - c.lastTimes.size(), data().Time + n);
        EXPECT_EQ(recorded, c.lastTimes);
        const TMeasureData& series = form().session().series();
        EXPECT_EQ(std::vector<double>(series.Time, series.Time + n), std::vector<double>(data().Time, data().Time + n))
            << "the archived series has the same times";
    }
}

TEST_F(Polling, SpinTextThatIsNoWholeNumberReadsAsOne)
{
    form().SpinEdit1->setValue(7);
    auto* edit = form().SpinEdit1->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->clear();
    EXPECT_EQ(form().PollInterval(), 1);
    EXPECT_EQ(form().Timer1->interval(), 1000);
    form().GoACPClick();
    tick();
    EXPECT_EQ(data().Time[0], 1);
}

// No reading, no sample: a GetWRes that writes nothing, or writes something that is no number, adds nothing
// to the record, the series or its file; the time goes on, so the next reading carries its true time. Were
// the old slot of the test example taken as the sample, a silent balance would give a plausible curve.
TEST_F(Polling, NoReadingNoSampleAndTheNextReadingAtItsTrueTime)
{
    constexpr double none = -1;  // the driver writes nothing
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<double> written;  // per tick; `none`: nothing written
        std::vector<double> times;    // of the samples kept
        std::vector<double> masses;
    };
    const Case cases[] = {
        {"all answered", {0.5, 0.75, 1.0}, {1, 2, 3}, {0.5, 0.75, 1.0}},
        {"silent from the start", {none, none, none}, {}, {}},
        {"every third dropped", {0.5, 0.75, none, 1.25, 1.5, none, 2.0}, {1, 2, 4, 5, 7}, {0.5, 0.75, 1.25, 1.5, 2.0}},
        {"no number written", {nan, 0.5, inf, -inf, 0.75}, {2, 5}, {0.5, 0.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReset();
        for (double w : c.written)
            w == none ? RecordingQueueNoWrite() : RecordingQueueReading(w);
        form().TestClick();
        form().GoACPClick();
        for (size_t i = 0; i < c.written.size(); ++i)
            tick();
        const int32_t n = int32_t(c.times.size());
        ASSERT_EQ(data().Count, n);
        EXPECT_EQ(std::vector<double>(data().Time, data().Time + n), c.times);
        EXPECT_EQ(std::vector<double>(data().Mass, data().Mass + n), c.masses);
        const TMeasureData& series = form().session().series();
        ASSERT_EQ(series.Count, n);
        EXPECT_EQ(std::vector<double>(series.Time, series.Time + n), c.times);
        EXPECT_EQ(std::vector<double>(series.Mass, series.Mass + n), c.masses);
        EXPECT_EQ(form().SimpleChart1->Data().N, n);
        EXPECT_EQ(form().session().misses(), int32_t(c.written.size()) - n);
        form().StopACPClick();
        settle();
        auto kept = std::make_unique<MeasureRecord>();
        form().session().archive().flush();
        LoadMeasureFile(form().session().archive().file().value_or(""), kept->data);
        EXPECT_EQ(kept->data.Count, n) << "the archive holds the same samples, none if the balance never answered";
        EXPECT_EQ(std::vector<double>(kept->data.Mass, kept->data.Mass + n), c.masses);
    }
}

// The operator learns at once that the balance is silent: a red field from the first tick without a
// reading, cleared by the next reading; after ten seconds of them one box that does not wait for OK; and
// "Стоп" says how many ticks gave nothing.
TEST_F(Polling, SilentBalanceIsShownAtOnceWarnedOnceAndCountedAtStop)
{
    for (int i = 0; i < 12; ++i)
        RecordingQueueNoWrite();
    RecordingQueueReading(0.5);
    RecordingQueueNoWrite();
    form().GoACPClick();
    tick();
    EXPECT_FALSE(form().BalanceSilent->isHidden());
    EXPECT_EQ(form().BalanceSilent->text(), "Весы не отвечают: нет показаний 1 раз подряд");
    EXPECT_FALSE(form().StatusBar1->currentMessage().contains("показание")) << "no reading to show";
    for (int i = 2; i <= 9; ++i)
        tick();
    EXPECT_TRUE(prompts.messages.empty()) << "no box before ten seconds";
    tick();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(prompts.messages[0].text.startsWith("Весы не отвечают: нет показаний 10 раз подряд."));
    EXPECT_TRUE(prompts.messages[0].text.contains("\"Тарирование\""));
    tick();
    tick();
    EXPECT_EQ(prompts.messages.size(), 1u) << "one box for the run";
    EXPECT_EQ(form().BalanceSilent->text(), "Весы не отвечают: нет показаний 12 раз подряд");
    EXPECT_TRUE(prompts.modelessOpen) << "the box stays open while the balance is silent";
    tick();
    EXPECT_TRUE(form().BalanceSilent->isHidden()) << "a reading clears it";
    EXPECT_FALSE(prompts.modelessOpen) << "and closes the box";
    EXPECT_EQ(prompts.modelessClosed, 1);
    EXPECT_EQ(data().Count, 1);
    EXPECT_EQ(data().Time[0], 13);
    tick();
    EXPECT_FALSE(form().BalanceSilent->isHidden());
    form().session().archive().flush();  // the file exists: "Стоп" names it
    form().StopACPClick();
    EXPECT_TRUE(form().BalanceSilent->isHidden());
    EXPECT_TRUE(form().PollingLine().startsWith(
        "Опрос остановлен. Серия (измерений 1, опросов без показания весов: 13) сохранена: /"))
        << form().PollingLine().toStdString();
    prompts.clear();
}

// Ticks faster than the balance thread can hand readings back: a tick that finds the reading before it
// still under way takes none, so the readings arrive in order, each once, at times that only grow.
TEST_F(Polling, TimerTicksArriveThroughTheEventLoop)
{
    for (int i = 1; i <= 20; ++i)
        RecordingQueueReading(0.125 * i);
    startFast();
    EXPECT_TRUE(spinUntil([&] { return data().Count >= 5; }));
    form().StopACPClick();
    settle();
    const int32_t n = data().Count;
    // Every reading taken is a sample, but for one still on its way back at "Стоп", which is dropped.
    const int calls = RecordingCallCount(RecordingGetWRes);
    EXPECT_TRUE(calls == n || calls == n + 1) << calls << " readings, " << n << " samples";
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(data().Mass[i], 0.125 * (i + 1));
        EXPECT_GE(data().Time[i], i + 1);
        if (i > 0) {
            EXPECT_GT(data().Time[i], data().Time[i - 1]);
        }
    }
    // Each tick is a sample or a miss, so the last sample's time counts the misses before it; ticks that find
    // the next reading still under way until "Стоп" are misses after it.
    EXPECT_LE(data().Time[n - 1], n + form().session().misses());
}

// A GetWRes that waits until the test lets it go, as a slow or silent balance does.
class HeldBalance {
public:
    HeldBalance() { install(); }
    ~HeldBalance()
    {
        release();
        RecordingSetCallHook(nullptr, nullptr);
    }
    void install() { RecordingSetCallHook(&HeldBalance::hook, this); }
    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_released = false;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }
    int waiting() const
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }

private:
    static void hook(int function, void* context)
    {
        if (function == RecordingGetWRes)
            static_cast<HeldBalance*>(context)->wait();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_wake.wait(lock, [this] { return m_released; });
        --m_waiting;
    }
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    int m_waiting = 0;
};

// The window stays usable while GetWRes runs: commands and events are handled meanwhile, a tick that comes
// while the call still runs invents no sample, and the reading arrives afterwards with its own tick's time.
TEST_F(Polling, WindowAnswersWhileGetWResIsUnderWay)
{
    HeldBalance held;
    RecordingQueueReading(0.5);
    RecordingQueueReading(0.75);
    form().GoACPClick();
    form().Timer1->stop();  // the test gives the ticks
    settle();
    form().Timer1Timer();
    ASSERT_TRUE(spinUntil([&] { return held.waiting() == 1; }));

    bool handled = false;
    QTimer::singleShot(0, &form(), [&handled] { handled = true; });
    EXPECT_TRUE(spinUntil([&] { return handled; })) << "the event loop turns";
    prompts.modals.push_back([](QDialog&) { return QDialog::Accepted; });
    form().findChild<QAction*>("BtnAbout")->trigger();
    EXPECT_EQ(prompts.modalTitles.size(), 1u) << "a command runs";

    form().Timer1Timer();
    EXPECT_EQ(data().Count, 0) << "no sample while the call runs";
    EXPECT_EQ(form().session().misses(), 1);
    held.release();
    settle();
    ASSERT_EQ(data().Count, 1);
    EXPECT_EQ(data().Time[0], 1);
    EXPECT_EQ(data().Mass[0], 0.5);
    tick();
    ASSERT_EQ(data().Count, 2);
    EXPECT_EQ(data().Time[1], 3);
    EXPECT_EQ(data().Mass[1], 0.75);
    EXPECT_EQ(driverCalls(), "InitPondlink GetWRes GetWRes");
    prompts.clear();
}

// Stop, Start and closing while GetWRes runs: the driver sees its calls in order, one at a time, and the
// reading that comes back afterwards belongs to no series.
TEST_F(Polling, StopStartAndClosingWhileGetWResIsUnderWay)
{
    struct Case {
        const char* name;
        std::function<void(TForm1&)> during;
        const char* calls;
        bool polling;
    };
    const Case cases[] = {
        {"Stop", [](TForm1& f) { f.StopACPClick(); }, "InitPondlink GetWRes DonePondlink", false},
        {"Start again", [](TForm1& f) { f.GoACPClick(); }, "InitPondlink GetWRes InitPondlink", true},
        {"closing", [](TForm1& f) { f.close(); }, "InitPondlink GetWRes", false},
    };
    HeldBalance held;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReset();
        held.install();
        held.hold();
        form().GoACPClick();
        form().Timer1->stop();
        form().Timer1->start(60000);  // polling runs; the test gives the ticks
        form().Timer1Timer();
        ASSERT_TRUE(spinUntil([&] { return held.waiting() == 1; }));
        prompts.yesNo.push_back(true);  // "Выход" when closing
        c.during(form());
        prompts.yesNo.clear();
        held.release();
        settle();
        EXPECT_EQ(driverCalls(), c.calls);
        EXPECT_EQ(form().Timer1->isActive(), c.polling);
        EXPECT_EQ(form().session().series().Count, 0) << "the late reading is no sample";
        EXPECT_EQ(data().Count, 0);
        prompts.clear();
    }
}

}  // namespace
}  // namespace fm::test
