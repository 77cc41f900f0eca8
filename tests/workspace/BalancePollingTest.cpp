// SPDX-License-Identifier: GPL-3.0-or-later
// Fallmass polling a serial balance: the main window, Start, ticks of Timer1 through the event loop and
// Stop, with the real Ohaus or Vibra libpondlink.so (chosen when compiling) bound at load time, talking to
// a fake balance on a pseudo-terminal pair.
#include "FakeBalance.h"
#include "support/AppFixture.h"
#include "support/ScriptedPrompts.h"

#include "chart/windows/SimpleChart.h"
#include "record/MeasureFiles.h"
#include "workspace/BalanceThread.h"
#include "workspace/FallmassApp.h"
#include "workspace/PollingSession.h"
#include "workspace/LinkedDriver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <cstdio>

#include <dlfcn.h>

namespace {

using fmtest::FakeBalance;

struct Reading {
    std::string line;  // what the balance sends on the weight request
    double grams;      // what Fallmass must record
};

struct MakeSpec {
    fmtest::FakeMake make;
    const char* settingsName;
    const char* driverFolder;
    const char* request;
    std::vector<Reading> readings;  // stable, unstable, in kilograms
    std::string pounds;             // a weight in lb, which is no reading
};

#if defined(FM_TEST_MAKE_OHAUS)
const MakeSpec Make{fmtest::FakeMake::Ohaus, "ohaus", "WOhaus", "IP",
                    {{"      1.234 g\r\n", 1.234}, {"        2.5 g ?\r\n", 2.5}, {"       0.75 kg\r\n", 750.0}},
                    "       1.25 lb\r\n"};
#else
const MakeSpec Make{fmtest::FakeMake::Vibra, "vibra", "WVibra", "O8",
                    {{"+001.234 G S\r\n", 1.234}, {"+0002.50 G U\r\n", 2.5}, {"+00.7500KG S\r\n", 750.0}},
                    "+0001.25LB S\r\n"};
#endif

constexpr int GenerousMs = 20000;  // a loaded machine; each reading is bounded by the driver anyway

void pointDriverAt(const std::string& port)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pondlink"),
                QString::fromLatin1(Make.settingsName));
    s.setValue(QStringLiteral("port"), QString::fromStdString(port));
    s.sync();
}

// Answers the n-th weight request with the n-th scripted line, then stays silent; other commands get the
// balance's own answer. The fake copies its responder for every command, so the position is shared.
FakeBalance::Responder scripted(std::vector<Reading> readings)
{
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    return [readings = std::move(readings), next](const std::string& command) -> std::optional<std::string> {
        if (command != Make.request)
            return std::nullopt;
        const std::size_t i = (*next)++;
        return i < readings.size() ? readings[i].line : std::string();
    };
}

// The file the loader took a function from.
std::string libraryOf(const void* function)
{
    Dl_info info{};
    return dladdr(function, &info) && info.dli_fname ? info.dli_fname : "";
}

class BalancePolling : public fm::test::AppFixture {
protected:
    void SetUp() override
    {
        pointDriverAt(m_fake.slavePath());
        m_fake.setResponder(scripted(Make.readings));
        AppFixture::SetUp();
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        EXPECT_EQ(prompts.messageTexts(), std::vector<QString>{}) << "no message while polling";
    }

    fm::test::ScriptedPrompts prompts;
    FakeBalance m_fake{Make.make};
};

TEST_F(BalancePolling, DriverFunctionsComeFromTheMakesBuildBoundAtLoadTime)
{
    const fm::BalanceDriver driver = fm::LinkedBalanceDriver();
    for (const void* f : {reinterpret_cast<const void*>(driver.init), reinterpret_cast<const void*>(driver.done),
                          reinterpret_cast<const void*>(driver.readWeight),
                          reinterpret_cast<const void*>(driver.statusWindow)}) {
        const std::filesystem::path library = libraryOf(f);
        EXPECT_EQ(library.filename(), "libpondlink.so");
        EXPECT_EQ(library.parent_path().filename(), Make.driverFolder);
    }
    EXPECT_FALSE(driver.simulated) << "a real balance is not marked as simulated";
    EXPECT_EQ(form().windowTitle(), "Fallmass - test.dat");
}

TEST_F(BalancePolling, ThreeTicksRecordTheBalancesReadingsInGramsThenStopClosesThePort)
{
    // Stops the timer once the third reading is asked for, so that exactly three requests reach the
    // balance; the window's own tick handler was connected first and has run by then.
    QObject::connect(form().Timer1, &QTimer::timeout, &form(), [this] {
        if (form().Data.Count + (form().balance().readingUnderWay() ? 1 : 0) >= 3)
            form().Timer1->stop();
    });
    click("BtnGoACP");
    ASSERT_TRUE(form().Timer1->isActive());
    EXPECT_EQ(form().SimpleChart1->Data().N, 0) << "Start clears the chart";
    EXPECT_TRUE(QTest::qWaitFor([this] { return fmtest::OpenDescriptorsOf(m_fake.slavePath()) == 2; }, GenerousMs))
        << "Start opened the port";
    form().Timer1->setInterval(200);  // the samples still count as one second apart (SpinEdit1)

    EXPECT_TRUE(QTest::qWaitFor([this] { return !form().Timer1->isActive() && form().balance().idle(); }, GenerousMs));
    const TMeasureData& data = form().Data;
    ASSERT_EQ(data.Count, 3);
    const double* time = TimeSeries(data);
    const double* mass = MassSeries(data);
    const TSimpleData& chart = form().SimpleChart1->Data();
    ASSERT_EQ(chart.N, 3) << "every sample is shown";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(Make.readings[i].line);
        EXPECT_GE(time[i], i + 1) << "ticks while a reading was under way took none";
        EXPECT_DOUBLE_EQ(mass[i], Make.readings[i].grams);
        EXPECT_EQ(chart.X[i], time[i]);
        EXPECT_EQ(chart.Y[i], mass[i]);
    }
    EXPECT_EQ(time[2], 3 + form().session().misses());
    EXPECT_EQ(m_fake.commandCount(Make.request), 3);

    click("BtnStopACP");
    EXPECT_TRUE(QTest::qWaitFor([this] { return fmtest::OpenDescriptorsOf(m_fake.slavePath()) == 1; }, GenerousMs))
        << "Stop closed the port: only the fake's side stays";
    EXPECT_EQ(m_fake.commandCount(Make.request), 3) << "no request after Stop";
}

// The balance never answers (nothing on the line, the most common fault): ten seconds of polling at 1 s leave
// no sample in the record, the chart or the archive, the operator sees it on the status bar at once and one
// box after about ten seconds, and "Стоп" counts the ticks without a reading. The silent calls take most of
// each second, so this runs in real time.
TEST_F(BalancePolling, SilentBalanceForTenSecondsLeavesNoSampleAndWarns)
{
    m_fake.setResponder([](const std::string& command) -> std::optional<std::string> {
        return command == Make.request ? std::optional<std::string>(std::string()) : std::nullopt;
    });
    click("BtnGoACP");
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form().BalanceSilent->isHidden(); }, GenerousMs));
    EXPECT_TRUE(form().BalanceSilent->text().startsWith(QStringLiteral("Весы не отвечают: нет показаний ")))
        << form().BalanceSilent->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !prompts.messages.empty(); }, GenerousMs));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("Весы не отвечают: нет показаний 10 раз подряд.")));
    EXPECT_TRUE(form().BalanceSilent->text().startsWith(QStringLiteral("Весы не отвечают: нет показаний ")))
        << form().BalanceSilent->text().toStdString();
    EXPECT_GE(form().session().misses(), 10);
    click("BtnStopACP");
    EXPECT_TRUE(QTest::qWaitFor([this] { return fmtest::OpenDescriptorsOf(m_fake.slavePath()) == 1; }, GenerousMs));
    EXPECT_EQ(form().Data.Count, 0);
    EXPECT_EQ(form().SimpleChart1->Data().N, 0);
    EXPECT_EQ(form().session().series().Count, 0);
    form().session().archive().flush();
    auto kept = std::make_unique<MeasureRecord>();
    fm::LoadMeasureFile(form().session().archive().file().value_or(QString()), kept->data);
    EXPECT_EQ(kept->data.Count, 0) << "the archive file of the series holds no sample";
    EXPECT_TRUE(form().PollingLine().contains(QStringLiteral("Серия (измерений 0, опросов без показания весов: ")))
        << form().PollingLine().toStdString();
    prompts.clear();
}

// The balance answers every request, but in pounds: no sample, and the status bar's field and the box name
// the unit the driver cannot read instead of calling the balance silent. Once it answers in grams again the
// field goes.
TEST_F(BalancePolling, WrongUnitIsNamedNotTakenForASilentBalance)
{
    auto grams = std::make_shared<std::atomic<bool>>(false);
    m_fake.setResponder([grams](const std::string& command) -> std::optional<std::string> {
        if (command != Make.request)
            return std::nullopt;
        return *grams ? Make.readings[0].line : Make.pounds;
    });
    // The unit as the balance writes it (Vibra: "LB").
    const QString unit = QStringLiteral(": единица «lb» не читается: переключите весы на граммы (г, кг или мг)");
    const auto fieldNamesTheUnit = [this, &unit] {
        const QString expected = QStringLiteral("Нет показаний %1 раз подряд").arg(form().session().missesInRow()) + unit;
        const QString field = form().BalanceSilent->text();
        EXPECT_EQ(field.compare(expected, Qt::CaseInsensitive), 0) << field.toStdString();
    };
    click("BtnGoACP");
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form().BalanceSilent->isHidden(); }, GenerousMs));
    fieldNamesTheUnit();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !prompts.messages.empty(); }, GenerousMs));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("Нет показаний 10 раз подряд") + unit + ".",
                                                    Qt::CaseInsensitive))
        << prompts.messages[0].text.toStdString();
    EXPECT_FALSE(prompts.messages[0].text.contains(QStringLiteral("не отвечают")));
    fieldNamesTheUnit();
    EXPECT_EQ(form().session().series().Count, 0);

    *grams = true;
    EXPECT_TRUE(QTest::qWaitFor([this] { return form().session().series().Count > 0; }, GenerousMs));
    EXPECT_TRUE(form().BalanceSilent->isHidden());
    EXPECT_DOUBLE_EQ(form().session().series().Mass[0], Make.readings[0].grams);
    click("BtnStopACP");
    prompts.clear();
}

// The balance drops every third answer: the series holds only the answered samples, each at the time of the
// tick that asked for it. Polled at 2 s, so that a silent call (0.92 s) is over well before the next tick
// even on a loaded machine.
TEST_F(BalancePolling, DroppedAnswersLeaveGapsNotInventedSamples)
{
    std::vector<Reading> answers;
    for (int i = 0; i < 6; ++i)
        answers.push_back(i % 3 == 2 ? Reading{"", 0.0} : Make.readings[i % 3 == 0 ? 0 : 1]);
    m_fake.setResponder(scripted(answers));
    QObject::connect(form().Timer1, &QTimer::timeout, &form(), [this] {
        if (form().session().series().Count >= 4)
            form().Timer1->stop();
    });
    form().SpinEdit1->setValue(2);
    click("BtnGoACP");
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form().Timer1->isActive() && form().balance().idle(); }, 3 * GenerousMs));
    const TMeasureData& series = form().session().series();
    ASSERT_EQ(series.Count, 4) << "misses " << form().session().misses();
    const double times[] = {2, 4, 8, 10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(series.Time[i], times[i]) << "sample " << i + 1;
        EXPECT_DOUBLE_EQ(series.Mass[i], Make.readings[i % 2 == 0 ? 0 : 1].grams) << "sample " << i + 1;
        EXPECT_EQ(form().Data.Time[i], times[i]);
        EXPECT_EQ(form().Data.Mass[i], series.Mass[i]);
    }
    EXPECT_EQ(form().session().misses(), 2) << "the third and the sixth tick";
    click("BtnStopACP");
}

// SIGTERM (a logout, a shutdown, `kill`), SIGINT or SIGHUP while Fallmass, a real process, polls a silent
// and an answering balance: it ends without asking anything (a question would wait for an answer that never comes, and the
// wait below would run out), with status 0, no Qt warning on standard error, polling stopped and the
// series' file complete: every reading the balance sent before the signal but the one under way, and
// nothing else in the archive's folder. Ending takes at most the call under way (about a second); the
// wait allows far more, for a loaded machine.
TEST(TerminatedWhilePolling, EndsWithoutAQuestionAndLeavesTheSeriesComplete)
{
    const struct {
        bool silent;
        int signal;
    } cases[] = {{true, SIGTERM}, {false, SIGTERM}, {true, SIGINT}, {false, SIGHUP}};
    for (const auto& [silent, signal] : cases) {
        SCOPED_TRACE(std::string(silent ? "silent balance, signal " : "answering balance, signal ")
                     + std::to_string(signal));
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        FakeBalance fake{Make.make};
        fake.setWeights(1.0, 0.25);
        if (silent)
            fake.setResponder([](const std::string& command) -> std::optional<std::string> {
                return command == Make.request ? std::optional<std::string>(std::string()) : std::nullopt;
            });
        ASSERT_TRUE(QDir().mkpath(home.filePath("config/pondlink")));
        {
            QSettings s(home.filePath(QStringLiteral("config/pondlink/%1.ini").arg(Make.settingsName)),
                        QSettings::IniFormat);
            s.setValue(QStringLiteral("port"), QString::fromStdString(fake.slavePath()));
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        child.setProcessEnvironment(env);
        child.start(FM_POLLING_PROCESS, {});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return fake.commandCount(Make.request) >= 3; }, GenerousMs))
            << child.readAllStandardError().toStdString();
        if (!silent) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return fake.readings().size() >= 3; }, GenerousMs));
        }
        const std::size_t sentBefore = fake.readings().size();
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(child.processId()), signal);
        ASSERT_TRUE(child.waitForFinished(3 * GenerousMs)) << "Fallmass did not end: it waits for something";
        std::printf("[ ended ] %lld ms after signal %d\n", static_cast<long long>(clock.elapsed()), signal);
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        for (const char* warning : {"QObject", "QThread", "thread", "Timers", "QSocketNotifier", "QBasicTimer"})
            EXPECT_FALSE(errors.contains(QLatin1String(warning), Qt::CaseInsensitive)) << errors.toStdString();

        const QDir archive(home.filePath("data/fallmass/series"));
        const QStringList files = archive.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
        ASSERT_TRUE(files[0].endsWith(".dat"));
        auto kept = std::make_unique<MeasureRecord>();
        fm::LoadMeasureFile(archive.filePath(files[0]), kept->data);
        const std::vector<fmtest::SentReading> sent = fake.readings();
        if (silent) {
            EXPECT_EQ(kept->data.Count, 0);
            EXPECT_TRUE(sent.empty());
        } else {
            EXPECT_GE(std::size_t(kept->data.Count) + 1, sentBefore) << "every reading taken before the signal";
            ASSERT_LE(std::size_t(kept->data.Count), sent.size());
            for (int32_t i = 0; i < kept->data.Count; ++i)
                EXPECT_EQ(kept->data.Mass[i], sent[std::size_t(i)].grams) << "sample " << i + 1;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fallmass"));
    QTemporaryDir settings;  // the driver's own settings go here, not into the user's configuration
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
