// SPDX-License-Identifier: GPL-3.0-or-later
// Balance polling through the recording driver, bound at load time as the program binds its driver.
#include "WorkspaceFixture.h"

#include "record/MeasureFiles.h"
#include "workspace/SpreadsheetApp.h"

#include "prompts/Regional.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <vector>

namespace fm::test {
namespace {

class Polling : public Workspace {
protected:
    // Runs the event loop until `done` holds (at most a few seconds).
    template <typename Done>
    bool spinUntil(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    void startFast()
    {
        form().GoACPClick();
        form().Timer1->setInterval(1);
    }
    // Until every driver call asked for has run and its outcome is back on this thread.
    void settle() { ASSERT_TRUE(settleBalance()); }
    // One tick as Timer1 gives it, with its reading back.
    void tick()
    {
        form().Timer1Timer();
        settle();
    }
};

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
    EXPECT_EQ(form().windowTitle(), "Fallmass - test.dat") << "Start keeps the title";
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

// A full file opened while polling runs: the next tick must not write beyond the record's arrays, and only
// the series reaching 10000 samples ends polling, not the record it happens to be shown in.
TEST_F(Polling, FullRecordTakesNoSampleAndPollingGoesOn)
{
    RecordingQueueReading(0.5);
    RecordingQueueReading(0.75);
    form().GoACPClick();
    data().Count = 10000;
    data().Mass[9999] = 4.25;
    tick();
    tick();
    EXPECT_EQ(data().Count, 10000);
    EXPECT_EQ(data().Mass[9999], 4.25);
    EXPECT_TRUE(form().Timer1->isActive());
    const TMeasureData& series = form().session().series();
    ASSERT_EQ(series.Count, 2);
    EXPECT_EQ(series.Mass[1], 0.75);
    EXPECT_EQ(series.Time[1], 2);
    EXPECT_EQ(driverCalls(), "InitPondlink GetWRes GetWRes");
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
// to the record, the series or its file; the time goes on, so the next reading carries its true time. The
// old slot of the test example used to become the sample, a plausible curve from a silent balance.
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
    tick();
    EXPECT_TRUE(form().BalanceSilent->isHidden()) << "a reading clears it";
    EXPECT_EQ(data().Count, 1);
    EXPECT_EQ(data().Time[0], 13);
    tick();
    EXPECT_FALSE(form().BalanceSilent->isHidden());
    form().session().archive().flush();  // the file exists: "Стоп" names it
    form().StopACPClick();
    EXPECT_TRUE(form().BalanceSilent->isHidden());
    EXPECT_TRUE(form().StatusBar1->currentMessage().startsWith("Опрос остановлен. Серия (измерений 1) сохранена: "));
    EXPECT_TRUE(form().StatusBar1->currentMessage().endsWith(" Опросов без показания весов: 13."))
        << form().StatusBar1->currentMessage().toStdString();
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
    EXPECT_EQ(data().Time[n - 1], n + form().session().misses());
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

// A spreadsheet application that accepts every workbook without starting anything.
class NoSpreadsheet final : public SpreadsheetApps {
public:
    NoSpreadsheet() { SetSpreadsheetApps(this); }
    ~NoSpreadsheet() override { SetSpreadsheetApps(nullptr); }
    SpreadsheetApplication find() override { return {"test", "true", {}}; }
    void open(const SpreadsheetApplication&, const QString& workbook) override { QFile::remove(workbook); ++opened; }
    int opened = 0;
};

TEST_F(Polling, EveryCommandRunsWhilePollingAndTicksGoOnDuringModalWindows)
{
    NoSpreadsheet spreadsheet;
    QTemporaryDir dir;
    startFast();
    ASSERT_TRUE(spinUntil([&] { return data().Count >= 2; }));

    // A modal window answered only after ticks arrived while it was open.
    auto afterTicks = [this](int result) {
        return [this, result](QDialog&) {
            const int32_t seen = data().Count;
            EXPECT_TRUE(spinUntil([&] { return data().Count > seen; })) << "ticks go on during a modal window";
            return result;
        };
    };
    prompts.openFiles.push_back(std::nullopt);
    prompts.saveFiles.push_back(dir.filePath("live.dat"));
    prompts.modals.push_back(afterTicks(QDialog::Rejected));  // the interval dialog
    prompts.inputs.push_back(std::nullopt);                    // the smoothing weight: the default
    prompts.modals.push_back(afterTicks(QDialog::Rejected));  // the calculation parameters
    prompts.modals.push_back(afterTicks(QDialog::Accepted));  // the about box

    const char* commands[] = {"BtnOpen", "BtnSave", "BtnTare", "BtnChoiceInterval", "BtnSplineSmooth",
                              "BtnCalc", "BtnExcel", "BtnAbout", "BtnTest", "BtnGoACP"};
    for (const char* name : commands) {
        form().findChild<QAction*>(name)->trigger();
        EXPECT_TRUE(form().Timer1->isActive()) << name;
        EXPECT_TRUE(prompts.messages.empty()) << name << ": " << (prompts.messages.empty() ? "" : prompts.messages[0].text.toStdString());
        prompts.clear();
    }
    settle();
    EXPECT_EQ(QFileInfo(dir.filePath("live.dat")).size(), 160040);
    EXPECT_EQ(spreadsheet.opened, 1);
    EXPECT_EQ(RecordingCallCount(RecordingGetStatusWindow), 1);
    EXPECT_EQ(RecordingCallCount(RecordingInitPondlink), 2);
    form().findChild<QAction*>("BtnStopACP")->trigger();
    EXPECT_FALSE(form().Timer1->isActive());
}

// What the archive holds of one series: the balance's samples with their times and the default inputs.
void expectArchived(const QString& file, const std::vector<double>& masses, int interval = 1)
{
    SCOPED_TRACE(file.toStdString());
    auto kept = std::make_unique<MeasureRecord>();
    LoadMeasureFile(file, kept->data);
    ASSERT_EQ(kept->data.Count, int32_t(masses.size()));
    for (size_t i = 0; i < masses.size(); ++i) {
        EXPECT_EQ(kept->data.Time[i], double(interval * int(i + 1))) << "sample " << i + 1;
        EXPECT_EQ(kept->data.Mass[i], masses[i]) << "sample " << i + 1;
    }
    EXPECT_EQ(kept->data.Time[masses.size()], 0) << "nothing beyond the series";
    EXPECT_EQ(kept->data.CalcPoints, 10);
    EXPECT_EQ(double(kept->data.Height), 0.1);
}

TEST_F(Polling, TwoStartsKeepTwoSeriesInTwoFiles)
{
    for (double m : {0.5, 0.75, 2.0, 2.25, 2.5})
        RecordingQueueReading(m);
    form().GoACPClick();
    tick();
    tick();
    // The second Start follows at once, before the writer may have written the first series' last sample.
    form().GoACPClick();
    for (int i = 0; i < 3; ++i)
        tick();
    form().StopACPClick();

    const QStringList files = archivedFiles();
    ASSERT_EQ(files.size(), 2);
    const QString second = form().session().archive().file().value_or("");
    ASSERT_TRUE(files.contains(second));
    const QString first = files[0] == second ? files[1] : files[0];
    expectArchived(first, {0.5, 0.75});
    expectArchived(second, {2.0, 2.25, 2.5});
    // Named by the start time; within one second the later name takes a suffix.
    const QRegularExpression name(R"(^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(-2)?\.dat$)");
    for (const QString& f : files)
        EXPECT_TRUE(name.match(QFileInfo(f).fileName()).hasMatch()) << f.toStdString();
}

TEST_F(Polling, OpenAndTestExampleWhilePollingLeaveTheArchiveIntact)
{
    QTemporaryDir dir;
    auto other = std::make_unique<MeasureRecord>();
    FillTestExample(other->data);
    other->data.Count = 200;
    SaveMeasureFile(dir.filePath("other.dat"), other->data);
    for (double m : {1.0, 1.5, 2.0, 2.5, 3.0, 3.5})
        RecordingQueueReading(m);

    form().SpinEdit1->setValue(2);
    form().GoACPClick();
    tick();
    tick();
    form().TestClick();
    tick();
    EXPECT_EQ(data().Count, 601) << "the record's own behaviour: the tick appends to the test example";
    EXPECT_EQ(data().Time[600], 6) << "at the true time of the sample";
    prompts.openFiles.push_back(dir.filePath("other.dat"));
    form().OpenClick();
    tick();
    EXPECT_EQ(data().Count, 201);
    tick();
    tick();
    form().StopACPClick();

    const QStringList files = archivedFiles();
    ASSERT_EQ(files.size(), 1);
    expectArchived(files[0], {1.0, 1.5, 2.0, 2.5, 3.0, 3.5}, 2);
}

// The chart redraws only what a tick changed: after every tick and command its picture and the window on the
// screen are those of a fresh chart set up like the main window's with the same record.
TEST_F(Polling, EveryTickShowsTheChartAsAFreshRepaintWould)
{
    form().setWindowState(Qt::WindowNoState);
    form().resize(1200, 700);
    form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    TSimpleChart& chart = *form().SimpleChart1;
    auto expectFresh = [&](const std::string& step) {
        SCOPED_TRACE(step);
        QApplication::processEvents();
        TSimpleChart fresh;
        fresh.resize(chart.size());
        fresh.setSCXDrawingMode(TSCXDrawing::ByTime);
        fresh.setSCYDrawingMode(TSCYDrawing::ByFixed);
        fresh.setSCDrawingMode(TSCDrawing::ByMultiLine);
        fresh.setSCXTitle(QStringLiteral("t, mm:ss"));
        fresh.setSCYTitle(QStringLiteral("M, g"));
        fresh.SetData(data().Count, TimeSeries(data()), MassSeries(data()));
        fresh.Repaint();
        const QImage& shown = std::as_const(chart).Picture();
        EXPECT_TRUE(shown == std::as_const(fresh).Picture());
        const QImage onScreen = form().screen()->grabWindow(form().winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint at = chart.mapTo(&form(), QPoint(0, 0));
        EXPECT_TRUE(onScreen.copy(QRect(at, chart.size())) == shown);
    };
    QTemporaryDir dir;
    auto other = std::make_unique<MeasureRecord>();
    FillTestExample(other->data);
    other->data.Count = 300;
    SaveMeasureFile(dir.filePath("other.dat"), other->data);

    // A rise that slows (new maxima move the scale) with a few readings below the last.
    for (int i = 0; i < 40; ++i)
        RecordingQueueReading(i % 9 == 4 ? 0.1 : 1.0 - std::exp(-i / 10.0));
    form().GoACPClick();
    for (int i = 0; i < 12; ++i) {
        tick();
        expectFresh("tick " + std::to_string(i + 1));
    }
    form().TestClick();
    expectFresh("the test example");
    tick();
    expectFresh("a tick over the test example");
    prompts.openFiles.push_back(dir.filePath("other.dat"));
    form().OpenClick();
    expectFresh("another series opened");
    for (int i = 0; i < 3; ++i) {
        tick();
        expectFresh("a tick over the opened series");
    }
    form().resize(900, 600);
    QApplication::processEvents();
    expectFresh("resized");
    tick();
    expectFresh("a tick after the resize");
    form().StopACPClick();
}

TEST_F(Polling, StatusBarShowsPollingAndWhereTheSeriesWasKept)
{
    EXPECT_TRUE(form().StatusBar1->currentMessage().isEmpty()) << "nothing before the first Start";
    RecordingQueueReading(0.25);
    RecordingQueueReading(1.5);
    form().SpinEdit1->setValue(30);
    form().GoACPClick();
    EXPECT_EQ(form().StatusBar1->currentMessage(), "Опрос весов: измерений 0, время 00:00");
    tick();
    tick();
    const QString file = archivedFiles().value(0);
    QCoreApplication::processEvents();  // the writer's news reaches the window
    const QString reading = QString("1") + QChar(RegionalDecimalSeparator()) + "5";
    EXPECT_EQ(form().StatusBar1->currentMessage(),
              "Опрос весов: измерений 2, время 01:00, показание " + reading + " г, файл " + QFileInfo(file).fileName());

    form().StopACPClick();
    EXPECT_EQ(form().StatusBar1->currentMessage(),
              "Опрос остановлен. Серия (измерений 2) сохранена: " + QDir::toNativeSeparators(file));
    QStatusTipEvent hover(QString{});  // the pointer crossing a menu item
    QCoreApplication::sendEvent(form().findChild<QToolButton*>("BtnOpen"), &hover);
    EXPECT_EQ(form().StatusBar1->currentMessage(),
              "Опрос остановлен. Серия (измерений 2) сохранена: " + QDir::toNativeSeparators(file));
    EXPECT_TRUE(form().ArchiveFailure->isHidden());
}

TEST_F(Polling, TimesBeyondAnHourKeepCountingMinutes)
{
    form().SpinEdit1->setValue(30);
    form().GoACPClick();
    for (int i = 0; i < 201; ++i)  // 100 min 30 s
        form().session().tick(30);
    form().ShowPollingStatus();
    EXPECT_TRUE(form().StatusBar1->currentMessage().startsWith("Опрос весов: измерений 201, время 100:30"))
        << form().StatusBar1->currentMessage().toStdString();
}

// The archive's folder cannot be created: polling goes on, and the status bar names the folder and the reason.
class PollingWithoutArchive : public Polling {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dataHome.isValid());
        ASSERT_TRUE(QDir(m_dataHome.path()).mkpath("fallmass"));
        QFile blocker(m_dataHome.filePath("fallmass/series"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        Polling::SetUp();
    }
};

TEST_F(PollingWithoutArchive, FailureStaysOnTheStatusBarAndPollingGoesOn)
{
    startFast();
    ASSERT_TRUE(spinUntil([&] { return data().Count >= 5 && !form().ArchiveFailure->isHidden(); }));
    const QString shown = form().ArchiveFailure->text();
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(archiveFolder()))) << shown.toStdString();
    EXPECT_TRUE(shown.contains("папка не существует")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Опрос весов продолжается")) << shown.toStdString();
    EXPECT_TRUE(form().StatusBar1->currentMessage().startsWith("Опрос весов: измерений")) << "both keep their place";
    EXPECT_TRUE(form().Timer1->isActive());

    form().StopACPClick();
    EXPECT_TRUE(form().StatusBar1->currentMessage().startsWith("Опрос остановлен (измерений"))
        << "no claim that the series was kept: " << form().StatusBar1->currentMessage().toStdString();
    EXPECT_FALSE(form().ArchiveFailure->isHidden());
}

// The simulated balance: marked in the title and on the status bar from start to exit, and in the names of
// its archived series.
class SimulatedPolling : public Polling {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dataHome.isValid());
        qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
        BalanceDriver driver = LinkedBalanceDriver();
        EXPECT_FALSE(driver.simulated) << "the recording build carries no mark";
        driver.simulated = true;
        m_app = std::make_unique<FallmassApp>(driver);
        RecordingReset();
    }
};

TEST_F(SimulatedPolling, MarkedInTitleStatusBarAndArchiveNames)
{
    EXPECT_EQ(form().windowTitle(), "Fallmass - test.dat — имитация весов");
    EXPECT_FALSE(form().SimulationMark->isHidden());
    EXPECT_EQ(form().SimulationMark->text(), "Имитация весов: показания не настоящие");

    QTemporaryDir dir;
    prompts.saveFiles.push_back(dir.filePath("run.dat"));
    form().SaveClick();
    EXPECT_EQ(form().windowTitle(), "Fallmass - run.dat — имитация весов");
    form().GoACPClick();
    tick();
    form().StopACPClick();
    const QStringList files = archivedFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith("-sim.dat")) << files[0].toStdString();
    EXPECT_FALSE(form().SimulationMark->isHidden());
    EXPECT_EQ(form().windowTitle(), "Fallmass - run.dat — имитация весов");
}

// Ticks must not wait for a box raised while they draw: Qt never fires a timer again while its own slot
// runs, so a modal box inside the tick held up polling until OK, and each tick stacked a new box.
class PollingWithRealBoxes : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dataHome.isValid());
        qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
        m_app = std::make_unique<FallmassApp>(LinkedBalanceDriver());
        m_app->mainWindow().show();
        // Shown and laid out before a test makes drawing fail: a resize repaints, and outside a tick its
        // box would wait for OK as any other.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_app->mainWindow()));
        QCoreApplication::processEvents();
        RecordingReset();
        // A box that holds up its tick would hold up the test for good: close it after a while, so that the
        // test fails instead.
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, [this] {
            m_watchdogFired = true;
            for (QMessageBox* box : openBoxes())
                box->close();
        });
        m_watchdog.start(15000);
    }
    void TearDown() override
    {
        EXPECT_FALSE(m_watchdogFired) << "a box held up the test";
        m_watchdog.stop();
        m_app->mainWindow().Timer1->stop();
        for (QMessageBox* box : openBoxes())
            delete box;
        m_app.reset();
    }
    static QList<QMessageBox*> openBoxes()
    {
        QList<QMessageBox*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                boxes.append(box);
        return boxes;
    }

    QTemporaryDir m_dataHome;
    std::unique_ptr<FallmassApp> m_app;
    QTimer m_watchdog;
    bool m_watchdogFired = false;
};

TEST_F(PollingWithRealBoxes, CurveMessageStaysOpenWhileSamplesKeepArriving)
{
    TForm1& form = m_app->mainWindow();
    form.GoACPClick();
    form.TestClick();  // 600 samples: more than Lagrange interpolation draws
    form.SimpleChart1->setSCDrawingMode(TSCDrawing::ByLagrang);
    form.Timer1->setInterval(20);

    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; }, 5000));
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Невозможно отобразить данные");
    const int32_t whenShown = form.Data.Count;
    // Ten intervals with the box open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Data.Count >= whenShown + 10; }, 5000));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(openBoxes().size(), 1) << "one box, not one per tick";

    // After OK the same failure, repeating on every tick, brings no new box.
    box->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return openBoxes().isEmpty(); }, 5000));
    const int32_t afterOk = form.Data.Count;
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Data.Count >= afterOk + 5; }, 5000));
    EXPECT_TRUE(openBoxes().isEmpty());

    // Once a tick draws again, a new failure is shown again.
    form.SimpleChart1->setSCDrawingMode(TSCDrawing::ByMultiLine);
    const int32_t drawing = form.Data.Count;
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Data.Count >= drawing + 2; }, 5000));
    form.SimpleChart1->setSCDrawingMode(TSCDrawing::ByLagrang);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openBoxes().size() == 1; }, 5000));
    EXPECT_TRUE(form.Timer1->isActive());
}

// A reading that is no number used to become the first sample: the chart lost its scale and every tick from
// then on ended in the default error box. It is no reading now: no sample, no box, and polling goes on.
TEST_F(PollingWithRealBoxes, ReadingThatIsNoNumberIsNoSampleAndRaisesNoBox)
{
    TForm1& form = m_app->mainWindow();
    RecordingQueueReading(std::numeric_limits<double>::quiet_NaN());
    RecordingSetDefaultReading(0.75);
    form.GoACPClick();
    form.Timer1->setInterval(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Data.Count >= 10; }, 5000));
    EXPECT_TRUE(openBoxes().isEmpty());
    EXPECT_EQ(form.Data.Mass[0], 0.75);
    EXPECT_GE(form.session().misses(), 1);
    EXPECT_TRUE(form.Timer1->isActive());
}

}  // namespace
}  // namespace fm::test
