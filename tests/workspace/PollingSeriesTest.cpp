// SPDX-License-Identifier: GPL-3.0-or-later
// The series while polling runs: every command runs meanwhile and works on exactly the series the window
// shows, the live one or another, and the archive keeps each series in a file of its own.
#include "WorkspaceFixture.h"

#include "analysis/Sedimentation.h"
#include "analysis/windows/ResultsWindow.h"
#include "record/IntervalCut.h"
#include "record/MeasureFiles.h"
#include "record/Workbook.h"
#include "workspace/SpreadsheetApp.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace fm::test {
namespace {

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
    prompts.modals.push_back(afterTicks(QDialog::Accepted));  // "Размер по кривой"
    prompts.modals.push_back(afterTicks(QDialog::Accepted));  // the about box

    const char* commands[] = {"BtnOpen", "BtnSave", "BtnTare", "BtnChoiceInterval", "BtnSplineSmooth",
                              "BtnCalc", "CurveSizeItem", "BtnExcel", "BtnAbout", "BtnTest", "BtnGoACP"};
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
        // The title names the series' file as known at the cut: the writer has named it by then (the second
        // start within a second takes "-2", which the writer's thread decides).
        form().session().archive().flush();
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

}  // namespace
}  // namespace fm::test
