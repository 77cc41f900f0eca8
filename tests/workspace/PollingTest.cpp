// SPDX-License-Identifier: GPL-3.0-or-later
// Balance polling through the recording driver, bound at load time as the program binds its driver.
#include "WorkspaceFixture.h"

#include "analysis/Sedimentation.h"
#include "analysis/windows/ResultsWindow.h"
#include "record/IntervalCut.h"
#include "record/MeasureFiles.h"
#include "record/Workbook.h"
#include "workspace/SpreadsheetApp.h"

#include "prompts/Regional.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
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
#include <cstring>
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
    // Each skipped interval is a miss; a miss may also fall after the last sample (while its reading, or one
    // dropped at "Стоп", is on its way back).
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
            const int32_t seen = form().session().series().Count;
            EXPECT_TRUE(spinUntil([&] { return form().session().series().Count > seen; }))
                << "ticks go on during a modal window";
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

// The record's bytes as a measurement file holds them.
QByteArray imageOf(const TMeasureData& record)
{
    QByteArray image(int(MeasureFileSize), '\0');
    EncodeRecord(record, reinterpret_cast<std::byte*>(image.data()));
    return image;
}

// A workbook's bytes with the modification time and date of every zip entry zeroed: the entries carry the
// time they were packed (in 2-second steps), so two packings of the same rows differ there alone.
QByteArray withoutPackingTimes(QByteArray zip)
{
    const struct {
        const char* signature;
        int timeAt;  // the 2-byte time, then the 2-byte date
    } headers[] = {{"PK\x03\x04", 10}, {"PK\x01\x02", 12}};
    for (const auto& h : headers)
        for (qsizetype at = zip.indexOf(h.signature); at >= 0; at = zip.indexOf(h.signature, at + 4))
            if (at + h.timeAt + 4 <= zip.size())
                std::fill_n(zip.begin() + at + h.timeAt, 4, '\0');
    return zip;
}

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// While polling runs the window shows another series or the live one, never a mix: a file shorter and one
// longer than the time polled so far, and the test example, stay exactly as they are while readings come,
// and every command (Save, "Расчет", "В Excel", a cut) works on exactly that series; "Текущая серия" and
// "Стоп" bring back the live series, and the archive holds the live series alone.
TEST_F(Polling, CommandsDuringPollingWorkOnExactlyTheSeriesShown)
{
    struct WorkbookCopy final : SpreadsheetApps {
        WorkbookCopy() { SetSpreadsheetApps(this); }
        ~WorkbookCopy() override { SetSpreadsheetApps(nullptr); }
        SpreadsheetApplication find() override { return {"test", "true", {}}; }
        void open(const SpreadsheetApplication&, const QString& workbook) override
        {
            bytes = bytesOf(workbook);
            QFile::remove(workbook);
        }
        QByteArray bytes;
    } spreadsheet;
    QTemporaryDir dir;
    auto file = std::make_unique<MeasureRecord>();
    FillTestExample(file->data);
    file->data.Count = 4;  // 1..4 s: shorter than the 6 s polled when it is opened
    file->data.Viscosity = 0.0015;
    SaveMeasureFile(dir.filePath("short.dat"), file->data);
    for (int32_t i = 0; i < MaxSamples; ++i) {  // full, and far longer than the time polled
        file->data.Time[i] = 5.0 * (i + 1);
        file->data.Mass[i] = std::log(i + 60.0);
    }
    file->data.Count = MaxSamples;
    SaveMeasureFile(dir.filePath("long.dat"), file->data);

    int reading = 0;
    std::vector<double> live;  // what the balance gave, every 2 s
    auto tickAndRead = [&] {
        live.push_back(1.0 + 0.25 * reading++);
        RecordingQueueReading(live.back());
        tick();
    };
    form().SpinEdit1->setValue(2);
    form().GoACPClick();
    form().Timer1->start(60000);  // polling runs; the test gives the ticks, however long it takes
    for (int i = 0; i < 3; ++i)
        tickAndRead();
    const QString liveName = form().session().seriesFileName();
    EXPECT_EQ(form().windowTitle(), "Fallmass - текущая серия (" + liveName + ")") << "Start names the live series";
    EXPECT_TRUE(form().PollingLine().startsWith("В окне: текущая серия. Опрос весов: измерений 3"))
        << form().PollingLine().toStdString();

    const struct {
        const char* name;
        std::function<void()> show;
        QString title;
    } views[] = {
        {"a file shorter than the time polled",
         [&] {
             prompts.openFiles.push_back(dir.filePath("short.dat"));
             form().findChild<QAction*>("BtnOpen")->trigger();
         },
         "short.dat"},
        {"a full file longer than the time polled",
         [&] {
             prompts.openFiles.push_back(dir.filePath("long.dat"));
             form().findChild<QAction*>("BtnOpen")->trigger();
         },
         "long.dat"},
        {"the test example", [&] { form().findChild<QAction*>("BtnTest")->trigger(); }, "test.dat"},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.name);
        view.show();
        auto shown = std::make_unique<MeasureRecord>();
        std::memcpy(&shown->data, &data(), sizeof shown->data);
        const QByteArray image = imageOf(shown->data);
        tickAndRead();
        tickAndRead();
        EXPECT_EQ(imageOf(data()), image) << "the readings went to the live series alone";
        EXPECT_EQ(form().SimpleChart1->Data().N, shown->data.Count);
        EXPECT_EQ(form().windowTitle(), "Fallmass - " + view.title);
        EXPECT_TRUE(form().PollingLine().startsWith("В окне: " + view.title + ". Опрос весов: измерений "))
            << form().PollingLine().toStdString();

        // Save writes exactly it.
        prompts.saveFiles.push_back(dir.filePath("saved.dat"));
        form().findChild<QAction*>("BtnSave")->trigger();
        EXPECT_EQ(bytesOf(dir.filePath("saved.dat")), image);
        EXPECT_EQ(form().windowTitle(), "Fallmass - saved.dat");
        // "Расчет" analyses exactly it: the curve of its results is the one of the series alone.
        prompts.modals.push_back([](QDialog&) { return QDialog::Accepted; });
        prompts.modals.push_back([&](QDialog&) {
            tickAndRead();  // a reading while the results are shown changes nothing
            return QDialog::Rejected;
        });
        form().findChild<QAction*>("BtnCalc")->trigger();
        const SedimentationPoints expected = ComputeSedimentation(shown->data);
        const TSimpleData& curve = form().windows().DlgCalcResult->SimpleChart3->Data();
        ASSERT_EQ(curve.N, expected.N);
        for (int32_t i = 0; i < curve.N; ++i) {
            EXPECT_EQ(curve.X[i], expected.Tau[size_t(i)]) << "point " << i + 1;
            EXPECT_EQ(curve.Y[i], expected.Mass[size_t(i)]) << "point " << i + 1;
        }
        prompts.clear();  // what the law fitting says of a few samples
        // "В Excel" writes exactly its rows.
        form().findChild<QAction*>("BtnExcel")->trigger();
        EXPECT_TRUE(withoutPackingTimes(spreadsheet.bytes)
                    == withoutPackingTimes(QByteArray::fromStdString(SeriesWorkbookBytes(
                        shown->data.Count, TimeSeries(shown->data), MassSeries(shown->data)))));
        // A cut takes its part, and no reading joins it afterwards.
        prompts.modals.push_back([](QDialog&) { return QDialog::Accepted; });
        form().findChild<QAction*>("BtnChoiceInterval")->trigger();
        CutInterval(shown->data, 100.0 / 350, 250.0 / 350);  // the dialog's lines where it puts them
        tickAndRead();
        EXPECT_EQ(imageOf(data()), imageOf(shown->data));
        EXPECT_EQ(form().SimpleChart1->Data().N, shown->data.Count);

        // Back to the live series: exactly the balance's samples so far, growing again with each reading.
        form().findChild<QAction*>("CurrentSeriesItem")->trigger();
        EXPECT_EQ(imageOf(data()), imageOf(form().session().series()));
        EXPECT_EQ(form().windowTitle(), "Fallmass - текущая серия (" + liveName + ")");
        tickAndRead();
        ASSERT_EQ(data().Count, int32_t(live.size()));
        EXPECT_EQ(std::vector<double>(data().Mass, data().Mass + data().Count), live);
        EXPECT_EQ(data().Time[data().Count - 1], 2.0 * double(live.size()));
        EXPECT_EQ(form().SimpleChart1->Data().N, data().Count);
    }

    // Saved while the window follows it, the live series is written as it stands, and the title keeps naming
    // it: the window goes on growing.
    prompts.saveFiles.push_back(dir.filePath("live.dat"));
    form().SaveClick();
    EXPECT_EQ(bytesOf(dir.filePath("live.dat")), imageOf(form().session().series()));
    EXPECT_EQ(form().windowTitle(), "Fallmass - текущая серия (" + liveName + ")");

    // "Стоп" shows the live series, whatever the window showed.
    form().TestClick();
    tickAndRead();
    form().findChild<QAction*>("BtnStopACP")->trigger();
    EXPECT_EQ(imageOf(data()), imageOf(form().session().series()));
    EXPECT_EQ(form().windowTitle(), "Fallmass - " + liveName);
    EXPECT_EQ(form().SimpleChart1->Data().N, int32_t(live.size()));
    const QStringList files = archivedFiles();
    ASSERT_EQ(files.size(), 1);
    expectArchived(files[0], live, 2);
    EXPECT_EQ(bytesOf(files[0]), imageOf(data()));
}

// The live series cut or smoothed while polling runs becomes a series of its own: the readings that follow
// go to the live series alone, and the title names the series' file without calling it the live one.
TEST_F(Polling, CutOrSmoothedLiveSeriesTakesNoFurtherReading)
{
    const struct {
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"cut", [&] {
             prompts.modals.push_back([](QDialog&) { return QDialog::Accepted; });
             form().ChoiceIntervalClick();
         }},
        {"smoothed", [&] {
             prompts.inputs.push_back(QStringLiteral("1000"));
             form().SplineSmoothClick();
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        RecordingReset();
        RecordingSetDefaultReading(0.5);
        form().GoACPClick();
        for (int i = 0; i < 8; ++i)
            tick();
        c.command();
        const QByteArray changed = imageOf(data());
        EXPECT_NE(changed, imageOf(form().session().series()));
        tick();
        EXPECT_EQ(imageOf(data()), changed);
        EXPECT_EQ(form().session().series().Count, 9);
        EXPECT_EQ(form().windowTitle(), "Fallmass - " + form().session().seriesFileName());
        form().CurrentSeriesClick();
        EXPECT_EQ(imageOf(data()), imageOf(form().session().series()));
        form().StopACPClick();
        settle();
    }
}

// Before the first Start there is no live series to go back to: the command says so and changes nothing.
TEST_F(Polling, NoCurrentSeriesBeforeTheFirstStart)
{
    const QByteArray before = imageOf(data());
    form().findChild<QAction*>("CurrentSeriesItem")->trigger();
    EXPECT_EQ(prompts.messageTexts(), std::vector<QString>{"Текущей серии нет: опрос весов ещё не начинался."});
    EXPECT_EQ(imageOf(data()), before);
    EXPECT_EQ(form().windowTitle(), "Fallmass - test.dat");
    prompts.clear();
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
    EXPECT_EQ(form().PollingLine(), "В окне: текущая серия. Опрос весов: измерений 0, время 00:00");
    tick();
    tick();
    const QString file = archivedFiles().value(0);
    QCoreApplication::processEvents();  // the writer's news reaches the window
    const QString reading = QString("1") + QChar(RegionalDecimalSeparator()) + "5";
    EXPECT_EQ(form().PollingLine(), "В окне: текущая серия. Опрос весов: измерений 2, время 01:00, показание " +
                                        reading + " г, файл " + QFileInfo(file).fileName());

    form().StopACPClick();
    EXPECT_EQ(form().PollingLine(), "Опрос остановлен. Серия (измерений 2) сохранена: " + QDir::toNativeSeparators(file));
    const QString shown = form().StatusBar1->currentMessage();
    EXPECT_FALSE(shown.isEmpty());
    QStatusTipEvent hover(QString{});  // the pointer crossing a menu item
    QCoreApplication::sendEvent(form().findChild<QToolButton*>("BtnOpen"), &hover);
    EXPECT_EQ(form().StatusBar1->currentMessage(), shown);
    EXPECT_TRUE(form().ArchiveFailure->isHidden());
}

// With the run estimate the polling line is longer than the status bar of a window of ordinary width: the
// status bar shows what fits, ending in "…", and the whole line as its tool tip; a wide window shows it whole.
TEST_F(Polling, PollingLineFitsOrIsElidedWithTheWholeTextAsToolTip)
{
    form().setWindowState(Qt::WindowNoState);
    form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    form().GoACPClick();
    for (int i = 1; i <= 120; ++i) {
        RecordingQueueReading(std::log(i + 50.0) / 12);
        form().session().tick(1);
    }
    for (const int width : {1000, 700, 3000}) {
        SCOPED_TRACE(width);
        form().resize(width, 600);
        QApplication::processEvents();
        form().ShowPollingStatus();
        QApplication::processEvents();
        const QString whole = form().PollingLine();
        const QString shown = form().StatusBar1->currentMessage();
        ASSERT_TRUE(whole.contains("серия")) << "the run estimate is part of the line: " << whole.toStdString();
        // The message ends where the first field on its right begins.
        int right = form().StatusBar1->width() - 12;
        for (const QLabel* field : {form().BalanceSilent, form().ArchiveFailure, form().SimulationMark})
            if (field->isVisible())
                right = std::min(right, field->geometry().left());
        EXPECT_LE(QFontMetrics(form().StatusBar1->font()).horizontalAdvance(shown), right - 6) << shown.toStdString();
        if (width == 700) {
            EXPECT_NE(shown, whole) << "too long for this width";
        }
        if (width == 3000) {
            EXPECT_EQ(shown, whole);
        }
        if (shown == whole) {
            EXPECT_TRUE(form().StatusBar1->toolTip().isEmpty());
        } else {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(whole.startsWith(shown.chopped(1)));
            EXPECT_EQ(form().StatusBar1->toolTip(), whole);
        }
    }
    form().StopACPClick();
}

TEST_F(Polling, TimesBeyondAnHourKeepCountingMinutes)
{
    form().SpinEdit1->setValue(30);
    form().GoACPClick();
    for (int i = 0; i < 201; ++i)  // 100 min 30 s
        form().session().tick(30);
    form().ShowPollingStatus();
    EXPECT_TRUE(form().PollingLine().startsWith("В окне: текущая серия. Опрос весов: измерений 201, время 100:30"))
        << form().PollingLine().toStdString();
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
    EXPECT_TRUE(form().PollingLine().startsWith("В окне: текущая серия. Опрос весов: измерений")) << "both keep their place";
    EXPECT_TRUE(form().Timer1->isActive());

    form().StopACPClick();
    EXPECT_TRUE(form().PollingLine().startsWith("Опрос остановлен (измерений"))
        << "no claim that the series was kept: " << form().PollingLine().toStdString();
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
    EXPECT_EQ(form().windowTitle(), "Fallmass - " + QFileInfo(files[0]).fileName() + " — имитация весов")
        << "\"Стоп\" shows the series";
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
        // test fails instead. Only a hang runs into it; a busy machine stretches a test to a few seconds.
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, [this] {
            m_watchdogFired = true;
            for (QMessageBox* box : openBoxes())
                box->close();
        });
        m_watchdog.start(60000);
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
    for (int i = 0; i < 101; ++i)  // more samples than Lagrange interpolation draws
        form.session().tick(1);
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

// The box about a silent balance holds up nothing: "Тарирование" and "Стоп", clicked with the mouse on the
// window while it is open, do their work, and it closes itself once readings come again.
TEST_F(PollingWithRealBoxes, SilentBalanceBoxLeavesEveryCommandWithinReach)
{
    TForm1& form = m_app->mainWindow();
    const double none = std::numeric_limits<double>::quiet_NaN();
    auto clickOn = [&form](const char* button) {
        auto* b = form.findChild<QToolButton*>(button);
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, b->mapTo(&form, b->rect().center()));
    };
    auto silentBox = [] {
        const QList<QMessageBox*> boxes = openBoxes();
        return boxes.size() == 1 && boxes[0]->text().startsWith("Весы не отвечают: нет показаний") ? boxes[0]
                                                                                                   : nullptr;
    };
    RecordingSetDefaultReading(none);
    form.GoACPClick();
    form.Timer1->setInterval(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return silentBox() != nullptr; }, 10000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no window is blocked";
    clickOn("BtnTare");
    EXPECT_EQ(RecordingCallCount(RecordingGetStatusWindow), 1) << "the taring window opened";
    RecordingSetDefaultReading(0.5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openBoxes().isEmpty(); }, 10000)) << "readings came again";
    EXPECT_TRUE(form.Timer1->isActive());

    RecordingSetDefaultReading(none);
    ASSERT_TRUE(QTest::qWaitFor([&] { return silentBox() != nullptr; }, 10000));
    clickOn("BtnStopACP");
    EXPECT_FALSE(form.Timer1->isActive()) << "Стоп while the box is open";
    EXPECT_TRUE(QTest::qWaitFor([&] { return openBoxes().isEmpty(); }, 10000)) << "polling is over: so is the box";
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
