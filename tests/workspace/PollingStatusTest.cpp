// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator sees while polling runs: the chart after every tick, the status bar and its fields, the
// simulated balance's mark, and the boxes that must not hold up the ticks.
#include "WorkspaceFixture.h"

#include "prompts/Regional.h"
#include "record/MeasureFiles.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <string>

namespace fm::test {
namespace {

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
    // The archive writer names its file from its own thread: on a busy machine the name may or may not be
    // known yet, and the line then ends with it.
    const QString started = QStringLiteral("В окне: текущая серия. Опрос весов: измерений 0, время 00:00");
    const QString line = form().PollingLine();
    EXPECT_TRUE(line == started || line.startsWith(started + QStringLiteral(", файл "))) << line.toStdString();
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
    BalanceDriver driver() override
    {
        BalanceDriver simulated = LinkedBalanceDriver();
        EXPECT_FALSE(simulated.simulated) << "the recording build carries no mark";
        simulated.simulated = true;
        return simulated;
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
class PollingWithRealBoxes : public AppFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppFixture::SetUp());
        // Shown and laid out before a test makes drawing fail: a resize repaints, and outside a tick its
        // box would wait for OK as any other.
        ASSERT_NO_FATAL_FAILURE(show());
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
        AppFixture::TearDown();
    }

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

// A reading that is no number taken as the first sample would cost the chart its scale, and every tick from
// then on would end in the default error box. It is no reading: no sample, no box, and polling goes on.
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
