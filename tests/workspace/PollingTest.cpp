// Balance polling through the recording driver, bound at load time as the program binds its driver.
#include "WorkspaceFixture.h"

#include "workspace/MeasureFiles.h"
#include "workspace/SpreadsheetApp.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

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
        form().Timer1Timer();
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
    EXPECT_EQ(form().Timer1->interval(), 30000);
    data().Count = 9998;
    form().Timer1Timer();
    EXPECT_TRUE(form().Timer1->isActive());
    form().Timer1Timer();
    EXPECT_EQ(data().Count, 10000);
    EXPECT_EQ(data().Time[9999], 300000.0);
    EXPECT_FALSE(form().Timer1->isActive());
    EXPECT_EQ(driverCalls(), "InitPondlink GetWRes GetWRes DonePondlink");
}

// A full file opened while polling runs must not let the next tick write beyond the arrays.
TEST_F(Polling, TickOnAFullRecordTakesNoSampleAndStops)
{
    form().GoACPClick();
    data().Count = 10000;
    data().Mass[9999] = 4.25;
    form().Timer1Timer();
    EXPECT_EQ(data().Count, 10000);
    EXPECT_EQ(data().Mass[9999], 4.25);
    EXPECT_FALSE(form().Timer1->isActive());
    EXPECT_EQ(driverCalls(), "InitPondlink DonePondlink");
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
    form().Timer1Timer();
    form().Timer1Timer();
    form().GoACPClick();
    EXPECT_EQ(data().Count, 0);
    EXPECT_TRUE(form().Timer1->isActive());
    EXPECT_EQ(driverCalls(), "InitPondlink GetWRes GetWRes InitPondlink");
}

TEST_F(Polling, StopWithoutStartCallsDoneAndTaringWhileIdleOnlyTheStatusWindow)
{
    form().findChild<QToolButton*>("BtnStopACP")->click();
    EXPECT_EQ(driverCalls(), "DonePondlink");
    EXPECT_FALSE(form().Timer1->isActive());
    RecordingReset();
    RecordingSetStatusResult(12.5);
    form().findChild<QToolButton*>("BtnTare")->click();
    EXPECT_EQ(driverCalls(), "GetStatusWindow");
    EXPECT_EQ(data().Count, 600) << "the reading is not used";
}

TEST_F(Polling, IntervalChangeAtSampleTenMovesLaterTimes)
{
    form().GoACPClick();
    for (int i = 0; i < 10; ++i)
        form().Timer1Timer();
    form().SpinEdit1->setValue(5);
    EXPECT_EQ(form().Timer1->interval(), 5000);
    EXPECT_TRUE(form().Timer1->isActive());
    form().Timer1Timer();
    EXPECT_EQ(data().Time[9], 10);
    EXPECT_EQ(data().Time[10], 55);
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
    form().Timer1Timer();
    EXPECT_EQ(data().Time[0], 1);
}

TEST_F(Polling, GetWResThatWritesNothingLeavesTheOldSlot)
{
    form().GoACPClick();
    RecordingQueueNoWrite();
    form().Timer1Timer();
    EXPECT_DOUBLE_EQ(data().Mass[0], std::log(51.0) / 12);
}

TEST_F(Polling, TimerTicksArriveThroughTheEventLoop)
{
    startFast();
    EXPECT_TRUE(spinUntil([&] { return data().Count >= 5; }));
    EXPECT_EQ(data().Time[4], 5);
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
    EXPECT_EQ(QFileInfo(dir.filePath("live.dat")).size(), 160040);
    EXPECT_EQ(spreadsheet.opened, 1);
    EXPECT_EQ(RecordingCallCount(RecordingGetStatusWindow), 1);
    EXPECT_EQ(RecordingCallCount(RecordingInitPondlink), 2);
    form().findChild<QAction*>("BtnStopACP")->trigger();
    EXPECT_FALSE(form().Timer1->isActive());
}

TEST_F(Polling, EachSampleIsKeptOnDiskAsAMeasurementFile)
{
    RecordingSetDefaultReading(2.5);
    form().GoACPClick();
    for (int i = 0; i < 4; ++i)
        form().Timer1Timer();
    form().session().journal();
    const_cast<MeasureJournal&>(form().session().journal()).flush();
    auto kept = std::make_unique<MeasureRecord>();
    LoadMeasureFile(journalPath(), kept->data);
    EXPECT_EQ(kept->data.Count, 4);
    EXPECT_EQ(kept->data.Time[3], 4);
    EXPECT_EQ(kept->data.Mass[3], 2.5);
    EXPECT_EQ(kept->data.CalcPoints, 10);
    EXPECT_TRUE(form().StatusBar1->currentMessage().isEmpty());
}

// The copy's folder cannot be created: polling goes on and the status bar says so once.
class PollingWithoutCopy : public Polling {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dataHome.isValid());
        QFile blocker(m_dataHome.filePath("fallmass"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        Polling::SetUp();
    }
};

TEST_F(PollingWithoutCopy, FailureToKeepTheCopyIsShownOnceAndPollingGoesOn)
{
    form().GoACPClick();
    form().Timer1Timer();
    const_cast<MeasureJournal&>(form().session().journal()).flush();
    form().Timer1Timer();
    const QString shown = form().StatusBar1->currentMessage();
    EXPECT_TRUE(shown.contains("polling.dat")) << shown.toStdString();
    form().StatusBar1->clearMessage();
    form().Timer1Timer();
    const_cast<MeasureJournal&>(form().session().journal()).flush();
    form().Timer1Timer();
    EXPECT_TRUE(form().StatusBar1->currentMessage().isEmpty()) << "shown once";
    EXPECT_EQ(data().Count, 4);
    EXPECT_TRUE(form().Timer1->isActive());
}

}  // namespace
}  // namespace fm::test
