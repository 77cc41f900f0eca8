// SPDX-License-Identifier: GPL-3.0-or-later
// fallmass-analyze run as a process on the test example and on measurement files written here: its table,
// report, picture and chart equal what Fallmass's own windows show for the same record; its JSON reads back
// to the very doubles of the computation; each exit status; several files with the summary.
#include "analysis/CurveFit.h"
#include "analysis/CurveSize.h"
#include "analysis/GrainStatistics.h"
#include "analysis/LawFitting.h"
#include "analysis/ReportFile.h"
#include "analysis/Sedimentation.h"
#include "analysis/WaterProperties.h"
#include "analysis/windows/PictureWindow.h"
#include "analysis/windows/CalcParamsDialog.h"
#include "analysis/windows/ResultsWindow.h"
#include "analysis/windows/ReportWindow.h"
#include "chart/windows/SimpleChart.h"
#include "cli/AnalyzeOptions.h"
#include "numeric/Checked.h"
#include "numeric/NumberText.h"
#include "numeric/SmoothFuncs.h"
#include "record/IntervalCut.h"
#include "record/MeasureFiles.h"
#include "support/CalcWindows.h"
#include "workspace/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace fm {
namespace {

using json = nlohmann::ordered_json;

// status holds the exit code of a run that ended normally and stays -1 after a crash, so a crash
// can't be taken for one of the statuses 0 to 3 the tests expect.
struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program to its end and collects its status and both streams; the process tests below go
// through here. The default environment is evaluated at each call, so a variable changed with
// qputenv earlier in a test reaches the child process.
ProcessRun analyze(const QStringList& args, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    // QProcess hands the environment over at start, so it has to be set before that call.
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(FALLMASS_ANALYZE), args);
    // EXPECT and not ASSERT, because a fatal gtest check can only return from a void function. A
    // run longer than 120000 ms fails the test and prints its arguments.
    EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
    ProcessRun r;
    // exitCode() has a meaning only after a normal exit, so the exit status is asked first.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

// Cuts at each '\n' and drops it. "a\n\nb\n" gives "a", "" and "b": the newline at the end adds no
// empty line, but inner empty lines stay, and parseText relies on them to find the end of the
// table. An empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // When no newline is left, end is npos and the length is a huge number; substr cuts it
        // down to the rest of the text, so the last line needs no separate case.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Builds a record from a formula. The formula gets sample numbers from 1 while the arrays count
// from 0: sample k lies at index k - 1 and is taken at k * step, so the first time is step, not 0.
// count must fit the Time and Mass arrays, as nothing here checks it.
std::unique_ptr<MeasureRecord> makeRecord(int32_t count, const std::function<double(int)>& mass, double step = 1.0)
{
    auto record = std::make_unique<MeasureRecord>();
    TMeasureData& d = record->data;
    // The defaults come first, so that the count and the samples set after them are what remains
    // in the record.
    SetDefaultParameters(d);
    d.Count = count;
    for (int k = 1; k <= count; ++k) {
        d.Time[k - 1] = k * step;
        d.Mass[k - 1] = mass(k);
    }
    return record;
}

// A settling powder weighed every 2 s with a small deterministic wobble.
std::unique_ptr<MeasureRecord> settlingRecord()
{
    // The mass climbs towards 0.8 and covers about 63% of that by k = 90, which is 180 s. Around k
    // = 400 the curve gains only about 0.0001 a sample, less than the wobble of up to 0.0004, so
    // single samples there can weigh less than the one before. The sine keeps the wobble the same
    // in each run, which the exact comparisons need.
    auto r = makeRecord(400, [](int k) { return 0.8 * (1 - std::exp(-k / 90.0)) + 0.0004 * std::sin(k * 1.3); }, 2.0);
    r->data.CalcPoints = 12;
    r->data.SubstanceDensity = 2650;
    return r;
}

// The settling record with its 101st sample taken before the 100th.
std::unique_ptr<MeasureRecord> timesGoingBack()
{
    auto r = settlingRecord();
    // Index 99 is the 100th sample, at 200 s, so the 101st moves from 202 s to 199 s. The samples
    // after it keep their times and go on from 204 s.
    r->data.Time[100] = r->data.Time[99] - 1.0;
    return r;
}

// The parameters dialog's answers; unset fields keep what the dialog was filled with.
struct Answer {
    // Kept as text, not as a number, so that a test can enter what a user could type, readable or
    // not.
    std::optional<QString> points;
    // In the order of Edit1 to Edit4. The "overrides" case below shows what they stand for:
    // viscosity, liquid density, substance density and height.
    std::optional<QString> edits[4];
};

// What Fallmass's windows show after "Расчет" on a record.
struct WindowsRun {
    std::vector<std::vector<std::string>> table;  // header row first
    std::vector<std::string> report;
    QImage picture;
    std::vector<std::string> messages;
    // Set only when the calculation threw an exception. One that stops with its own message leaves
    // this empty, and its text is then the last of messages.
    std::optional<std::string> error;
};

// Gives the reference the program is compared with. The answers to the dialogs are queued first,
// then the calculation command runs on a copy of the record, and at the end the table, report,
// picture and messages are read out of the windows. They are read after a failure too, so the
// result holds whatever was shown before it.
WindowsRun runWindows(const TMeasureData& record, const Answer& answer)
{
    test::CalcWindows windows;
    // The names are bound by position, so their order has to follow that of CalcWindows.
    auto& [prompts, form, params, results, reportWindow, graph] = windows;
    // A calculation that stops early may not open the dialogs an answer was queued for, and that
    // must not count as a failure here.
    prompts.setCheckUnusedAnswers(false);
    std::memcpy(&form.Data, &record, sizeof record);
    prompts.modals.push_back([answer](QDialog& dialog) {
        // The cast to a reference throws std::bad_cast if the first dialog to open is not the
        // parameters dialog, so the answers can't end up in another one.
        auto& d = dynamic_cast<TDlgCalcParam&>(dialog);
        // The text goes into the line edit inside the spin box, as typing would put it there, and
        // not through the box's numeric value. What becomes of an entry such as 500 is thus left
        // to the dialog itself.
        if (answer.points)
            d.SpinEdit1->findChild<QLineEdit*>()->setText(*answer.points);
        QLineEdit* edits[4] = {d.Edit1, d.Edit2, d.Edit3, d.Edit4};
        for (int i = 0; i < 4; ++i)
            if (answer.edits[i])
                edits[i]->setText(*answer.edits[i]);
        return int(QDialog::Accepted);
    });
    // A second dialog, if one opens, is dismissed, so the call returns without a user.
    prompts.modals.push_back([](QDialog&) { return int(QDialog::Rejected); });

    WindowsRun run;
    // Only the command itself is guarded: an exception from it is a result to compare, while the
    // reading below runs in either case.
    try {
        form.CalcClick();
    } catch (const std::exception& e) {
        run.error = UserText(e);  // as the error box shows it
    }
    // Row 0 is the header, so a calculation that filled no table still gives one row.
    for (int row = 0; row < results.RowCount(); ++row) {
        std::vector<std::string> cells;
        for (int c = 0; c < TableColumns; ++c)
            cells.push_back(results.Cells(c, row).toStdString());
        run.table.push_back(cells);
    }
    for (const QString& line : reportWindow.Lines())
        run.report.push_back(line.toStdString());
    run.picture = graph.Picture();
    for (const QString& m : prompts.messageTexts())
        run.messages.push_back(m.toStdString());
    return run;
}

// The main window's chart showing the record at the given size, with the messages it showed.
QImage windowsChart(const TMeasureData& record, TSCDrawing mode, int width, int height,
                    std::vector<std::string>* messages = nullptr)
{
    test::ScriptedPrompts prompts;
    TForm1 form;
    std::memcpy(&form.Data, &record, sizeof record);
    // Mode and size are set before the series is shown, because both decide what gets drawn.
    form.SimpleChart1->setSCDrawingMode(mode);
    form.SimpleChart1->resize(width, height);
    // Drops what was recorded while the form was set up, so that the messages returned are those
    // of ShowSeries alone.
    prompts.clear();
    form.ShowSeries();
    if (messages)
        for (const QString& m : prompts.messageTexts())
            messages->push_back(m.toStdString());
    // The chart is destroyed with the form on return, so the caller gets an image with pixels of
    // its own.
    return form.SimpleChart1->Picture().copy();
}

// Text output split into the table rows (tab-separated) and the report lines after the empty line.
struct TextOutput {
    std::vector<std::vector<std::string>> table;
    std::vector<std::string> report;
};

// The first empty line parts the table from the report. "a\tb\n1\t2\n\nx\n" gives two rows of two
// cells and the report line "x".
TextOutput parseText(const std::string& out)
{
    TextOutput t;
    const std::vector<std::string> lines = splitLines(out);
    size_t i = 0;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        std::vector<std::string> cells;
        size_t start = 0;
        // Each pass stores a cell that ends in a tab; the cell after the last tab is stored below
        // the loop. A row with n tabs gives n + 1 cells, empty ones included, so a missing value
        // still keeps its column.
        for (size_t tab; (tab = lines[i].find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(lines[i].substr(start, tab - start));
        cells.push_back(lines[i].substr(start));
        t.table.push_back(cells);
    }
    // Skips the empty line itself. If there is none, i already equals the number of lines and i +
    // 1 would point past the end; the minimum then leaves the report empty.
    t.report.assign(lines.begin() + static_cast<long>(std::min(i + 1, lines.size())), lines.end());
    return t;
}

// gtest makes a new fixture object for each test, so each has a temporary folder of its own,
// removed with the object, and the tests can use the same file names.
class AnalyzeProcess : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Returns the full path, so that a call can stand directly among the program's arguments.
    QString save(const QString& name, const TMeasureData& record) const
    {
        SaveMeasureFile(path(name), record);
        return path(name);
    }
    QTemporaryDir dir;
};

// The same example goes through the program and through the windows, and the results are compared
// whole: cells, report lines, file bytes and pixels. The fixed counts beside the comparisons keep
// two equally empty results from passing.
TEST_F(AnalyzeProcess, TestExampleTableReportPictureAndChartEqualTheWindows)
{
    const QString picture = path("p.bmp"), chart = path("c.bmp"), report = path("r.txt");
    // The separator is given because the program otherwise takes it from the locale, and the
    // numbers would then depend on the machine.
    const ProcessRun run = analyze({"--test-example", "--separator", ".", "--picture", picture, "--chart", chart,
                                    "--report", report,
                             "--size", "640x300", "--mode", "BySplineStrain"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    const WindowsRun windows = runWindows(record->data, {});
    ASSERT_FALSE(windows.error);
    const TextOutput text = parseText(run.out);
    EXPECT_EQ(text.table, windows.table);
    // The header and ten points. The JSON test below sees the same pattern: 15 points give 16
    // rows.
    EXPECT_EQ(text.table.size(), 11u);
    EXPECT_EQ(text.report, windows.report);
    EXPECT_EQ(text.report.size(), 32u);

    const QString windowsReport = path("windows-report.txt");
    // Saving the windows' lines and comparing the two files byte by byte also covers the encoding
    // and the line ends, which the comparison of lines above can't show.
    SaveReportLines(windows.report, windowsReport);
    QFile mine(report), theirs(windowsReport);
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), theirs.readAll());

    const QImage drawn(picture);
    EXPECT_EQ(drawn.size(), QSize(600, 350));
    // Images are equal only in the same pixel format, and one read from a file may have another
    // format than one just drawn, so both are converted first.
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), windows.picture.convertToFormat(QImage::Format_RGB32));
    const QImage chartImage(chart);
    EXPECT_EQ(chartImage.size(), QSize(640, 300));
    EXPECT_EQ(chartImage.convertToFormat(QImage::Format_RGB32),
              windowsChart(record->data, TSCDrawing::BySplineStrain, 640, 300).convertToFormat(QImage::Format_RGB32));
}

// A curve the chart cannot draw (Lagrange over more than 100 points): the axes alone and the chart's
// message, the analysis itself goes on, and the status is that of a calculation error.
TEST_F(AnalyzeProcess, ChartThatCannotDrawItsCurveShowsTheChartsMessage)
{
    const QString chart = path("c.png");
    const ProcessRun run = analyze({"--test-example", "--separator", ".", "--chart", chart, "--mode", "ByLagrang"});
    // The example has 600 samples, well over the 100 points, so the chart fails while the rest of
    // the run succeeds.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(parseText(run.out).report.size(), 32u) << "the report is still written";
    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    std::vector<std::string> messages;
    // 450 by 220 is the size of the program's chart when --size is not given, so the window's
    // chart has to be drawn at that size to be comparable.
    const QImage windows = windowsChart(record->data, TSCDrawing::ByLagrang, 450, 220, &messages);
    ASSERT_EQ(messages, std::vector<std::string>{"Невозможно отобразить данные"});
    // The whole of standard error is compared, so the message must come exactly once and alone.
    // The built-in example goes by the name test.dat.
    EXPECT_EQ(run.err, "test.dat: " + messages[0] + "\n");
    const QImage drawn(chart);
    EXPECT_EQ(drawn.size(), QSize(450, 220));
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), windows.convertToFormat(QImage::Format_RGB32));
}

// The series commands and the parameters dialog, each as the window would run it on the same record.
TEST_F(AnalyzeProcess, PreparedFixturesWithOverriddenParametersEqualTheWindows)
{
    // Each case says the same thing twice: options for the program, and interval, smooth and
    // answer for the windows. The two sides must be changed together, or the comparison is between
    // different calculations.
    struct Case {
        const char* name;
        QStringList options;
        std::optional<std::pair<double, double>> interval;
        std::optional<double> smooth;
        Answer answer;
    };
    const Case cases[] = {
        {"plain file", {}, {}, {}, {}},
        {"overrides",
         {"--points", "500", "--viscosity", "0.0012", "--liquid-density", "998", "--substance-density", "3100",
          "--height", "0.25"},
         {}, {}, {"500", {"0.0012", "998", "3100", "0.25"}}},
        {"cut and smoothed", {"--interval", "0.1:0.85", "--smooth", "200", "--points", "7"}, std::pair{0.1, 0.85},
         200.0, {"7", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = settlingRecord();
        // The file is saved before the cut and the smoothing below change the record in memory, so
        // the program starts from the untouched series and has to do both steps itself.
        QStringList args = {save("s.dat", record->data), "--separator", "."};
        args += c.options;
        const ProcessRun run = analyze(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");

        // The cut comes before the smoothing. Count is read again for the smoothing, so it works
        // on what the cut left; the other way round, samples outside the interval would influence
        // those inside it.
        if (c.interval)
            CutInterval(record->data, c.interval->first, c.interval->second);
        if (c.smooth)
            SmoothSeries(record->data.Count, TimeSeries(record->data), MassSeries(record->data), *c.smooth);
        const WindowsRun windows = runWindows(record->data, c.answer);
        ASSERT_FALSE(windows.error);
        const TextOutput text = parseText(run.out);
        // The smallest case asks for 7 points, which makes 8 rows with the header.
        EXPECT_GT(windows.table.size(), 7u);
        EXPECT_EQ(text.table, windows.table);
        EXPECT_EQ(windows.report.size(), 32u);
        EXPECT_EQ(text.report, windows.report);
    }
}

// Every number text, read or written, takes the separator given; texts without numbers stay.
TEST_F(AnalyzeProcess, CommaSeparatorReadsAndWritesEveryNumberWithTheComma)
{
    auto record = settlingRecord();
    const QString file = save("s.dat", record->data);
    const ProcessRun dot = analyze({file, "--separator", ".", "--interval", "0.1:0.85", "--viscosity", "0.0012"});
    // The values are those of the run above, typed with commas. The colon between the interval's
    // two ends is the same for both separators.
    const ProcessRun comma = analyze({file, "--separator", ",", "--interval", "0,1:0,85", "--viscosity", "0,0012",
                               "--table", path("t.csv")});
    ASSERT_EQ(dot.status, 0) << dot.err;
    ASSERT_EQ(comma.status, 0) << comma.err;
    const std::vector<std::string> dotLines = splitLines(dot.out), commaLines = splitLines(comma.out);
    ASSERT_EQ(dotLines.size(), commaLines.size());
    for (size_t i = 0; i < dotLines.size(); ++i) {
        // "0.25\t1.5" is expected as "0,25\t1,5". A line has to match whole, either replaced or
        // unchanged, so one in which only some of the numbers took the comma fails.
        std::string replaced = dotLines[i];
        std::replace(replaced.begin(), replaced.end(), '.', ',');
        // The formula lines of the report are texts, not numbers.
        EXPECT_TRUE(commaLines[i] == replaced || commaLines[i] == dotLines[i]) << commaLines[i];
    }
    // The loop above accepts unchanged lines, so a program that ignored the separator would pass
    // it; this check rules that out.
    EXPECT_NE(dot.out, comma.out);

    QFile csv(path("t.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = csv.readAll().split('\n');
    // With a decimal comma the cells are parted by semicolons, so that "0,25" stays one cell. The
    // '\r' is left over from CR LF, as the text was split at '\n' only.
    EXPECT_EQ(rows[0], "N;Tau, s;r, mkm;m, g;dm/dTau;A, g;P, g;Q, g\r");
    EXPECT_TRUE(rows[1].startsWith("1;")) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].contains(',')) << rows[1].toStdString();
}


// Runs the program once, then calls the computing functions here on the same record, stage by
// stage, and compares each with its part of the JSON. The doubles are compared exactly and without
// tolerance, so a number written with too few digits fails.
TEST_F(AnalyzeProcess, JsonHoldsTheComputedDoublesInTheDocumentedLayout)
{
    const ProcessRun run = analyze({"--test-example", "--json", "--points", "15"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(splitLines(run.out).size(), 1u);  // one object, one line
    const json j = json::parse(run.out);

    // json is the ordered variant, which keeps the keys as they stand in the text, so this
    // comparison checks their order as well as their names.
    std::vector<std::string> keys;
    for (const auto& item : j.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "count", "parameters", "points", "table", "classes", "laws",
                                              "chosen", "curve_fit", "statistics", "run", "warnings", "report",
                                              "messages", "error"}));
    EXPECT_EQ(j["file"], "test.dat");
    EXPECT_EQ(j["count"], 600);
    EXPECT_EQ(j["parameters"]["points"], 15);
    EXPECT_EQ(j["parameters"]["viscosity"].get<double>(), 0.001);
    EXPECT_TRUE(j["error"].is_null());
    EXPECT_EQ(j["messages"].size(), 0u);

    // The core on the same record: every double must come back bit for bit.
    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    // Must agree with the --points 15 given to the program above.
    record->data.CalcPoints = 15;
    const SedimentationPoints p = ComputeSedimentation(record->data);
    // Pairs each JSON name with its array. The arrays are MaxCalcPoints long whatever the number
    // of points, so the loop below reads just the 15 in use.
    const std::pair<const char*, const std::array<double, MaxCalcPoints>*> columns[] = {
        {"tau", &p.Tau}, {"r", &p.Radius}, {"m", &p.Mass}, {"s", &p.Slope},
        {"A", &p.Intercept}, {"P", &p.Increment}, {"Q", &p.Sum}};
    for (const auto& [name, values] : columns) {
        ASSERT_EQ(j["points"][name].size(), 15u) << name;
        for (size_t i = 0; i < 15; ++i)
            EXPECT_EQ(j["points"][name][i].get<double>(), (*values)[i]) << name << i;
    }
    ASSERT_EQ(j["table"].size(), 16u);
    for (int32_t i = 1; i <= 15; ++i) {
        // TableRow numbers the points from 1. As the header takes row 0 in the JSON, the same i
        // serves for both.
        const auto row = TableRow(p, i, '.');
        EXPECT_EQ(j["table"][static_cast<size_t>(i)].get<std::vector<std::string>>(),
                  std::vector<std::string>(row.begin(), row.end()));
    }

    // Copies are handed to the fit, so that p stays as computed whatever is done with the arrays.
    std::array<double, MaxCalcPoints> radii = p.Radius, increments = p.Increment;
    const LawFittingStage stage = FitDistribution(p.N, radii.data(), increments.data());
    const DistributionFit& fit = *stage.Fit;
    const size_t classes = fit.Classes.ClassCount;
    ASSERT_EQ(j["classes"]["radius"].size(), classes);
    for (size_t i = 0; i < classes; ++i) {
        EXPECT_EQ(j["classes"]["radius"][i].get<double>(), fit.Classes.Radius[i]);
        EXPECT_EQ(j["classes"]["weight"][i].get<int>(), fit.Classes.Weight[i]);
        EXPECT_EQ(j["classes"]["F"][i].get<double>(), fit.F[i]);
        EXPECT_EQ(j["classes"]["G"][i].get<double>(), fit.G[i]);
    }
    ASSERT_EQ(j["laws"].size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(j["laws"][k]["first"].get<double>(), fit.Laws[k].First);
        EXPECT_EQ(j["laws"][k]["second"].get<double>(), fit.Laws[k].Second);
        EXPECT_EQ(j["laws"][k]["Q"].get<double>(), fit.Laws[k].Q);
    }
    // Gaudin's median has to be worked out from both of its parameters, while for the third law,
    // Normal, the second parameter is the median itself.
    EXPECT_EQ(j["laws"][0]["median"].get<double>(), GaudinMedian(fit.Laws[0].First, fit.Laws[0].Second));
    EXPECT_EQ(j["laws"][2]["median"].get<double>(), fit.Laws[2].Second);
    // "median" is the report's d50: a median Stokes radius in um; the diameter is twice it.
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(j["laws"][k]["median_radius_um"], j["laws"][k]["median"]) << k;
        // Doubling a floating-point number loses no digits, so exact equality can be asked for
        // here.
        EXPECT_EQ(j["laws"][k]["median_diameter_um"].get<double>(), 2.0 * j["laws"][k]["median"].get<double>()) << k;
    }
    // This number counts the laws from 1: the summary test below finds the law at index chosen -
    // 1. The best law of the curve fit is different, as it is used directly as an index into
    // curve.Laws.
    EXPECT_EQ(j["chosen"], static_cast<int>(fit.Best));
    std::vector<std::string> report;
    AppendReport(fit, '.', report);
    EXPECT_EQ(j["report"].get<std::vector<std::string>>(), report);

    // "curve_fit": the fit of the whole curve of the same record, law by law in the report's order.
    const CurveFitResult curve = FitSettlingCurve(record->data);
    const json& c = j["curve_fit"];
    // Checked before the value is used, since a fit without a best law would leave nothing to
    // dereference.
    ASSERT_TRUE(curve.Best);
    EXPECT_EQ(c["best"], CurveLawName(*curve.Best));
    EXPECT_TRUE(c["failure"].is_null());
    ASSERT_EQ(c["laws"].size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        const LawCurveFit& law = curve.Laws[k];
        const json& l = c["laws"][k];
        EXPECT_EQ(l["name"], j["laws"][k]["name"]) << k;
        ASSERT_TRUE(law.Fitted) << k;
        EXPECT_EQ(l["d10_um"].get<double>(), law.D10) << k;
        EXPECT_EQ(l["d50_um"].get<double>(), law.D50) << k;
        EXPECT_EQ(l["d90_um"].get<double>(), law.D90) << k;
        EXPECT_EQ(l["r50_um"].get<double>(), law.D50 / 2) << k;
        EXPECT_EQ(l["rms_g"].get<double>(), law.RmsG) << k;
        EXPECT_EQ(l["aic"].get<double>(), law.Aic) << k;
        // The interval has two entries whatever its status. Both are null unless the status is
        // "given"; otherwise the status tells why there are no bounds, and D50Low and D50High are
        // not read.
        ASSERT_EQ(l["d50_ci95_um"].size(), 2u) << k;
        const bool given = law.Interval == IntervalStatus::Given;
        EXPECT_EQ(l["d50_ci95_status"], given ? "given" : law.Interval == IntervalStatus::RunTooShort
                                                               ? "run_too_short" : "not_determined") << k;
        EXPECT_EQ(l["d50_ci95_um"][0].is_null(), !given) << k;
        EXPECT_EQ(l["d50_ci95_um"][1].is_null(), !given) << k;
        if (given) {
            EXPECT_EQ(l["d50_ci95_um"][0].get<double>(), *law.D50Low) << k;
            EXPECT_EQ(l["d50_ci95_um"][1].get<double>(), *law.D50High) << k;
        }
    }
    // "statistics": those of the best law over the sizes the run covers.
    const LawCurveFit& best = curve.Laws[static_cast<size_t>(*curve.Best)];
    // The statistics come from the law and its parameters and not from the samples, so the range
    // of sizes the run covers has to be passed in as well.
    const GrainStatistics stats = ComputeGrainStatistics(best.Law, best.Parameters, curve.FinestUm, curve.CoarsestUm);
    const json& st = j["statistics"];
    EXPECT_EQ(st["law"], CurveLawName(best.Law));
    EXPECT_EQ(st["d50_um"].get<double>(), best.D50);
    EXPECT_EQ(st["d16_um"].get<double>(), stats.D16);
    EXPECT_EQ(st["span"].get<double>(), stats.Span);
    EXPECT_EQ(st["folk_ward"]["sorting_phi"].get<double>(), stats.FolkWard.SortingPhi);
    EXPECT_EQ(st["folk_ward"]["sorting_class"], stats.FolkWard.SortingClass);
    ASSERT_EQ(st["wentworth"].size(), stats.Wentworth.size());
    // The shares are looked up by class name. The size check above makes sure that the JSON holds
    // no further classes.
    for (const WentworthShare& c : stats.Wentworth)
        EXPECT_EQ(st["wentworth"][c.Name].get<double>(), c.Percent) << c.Name;
    EXPECT_EQ(j["warnings"].get<std::vector<std::string>>(),
              CurveFitWarnings(curve, {record->data.Viscosity, record->data.LiquidDensity,
                                       record->data.SubstanceDensity, record->data.Height}, '.'));
    // "run": the run rule on the same series for the planned N.
    const RunEstimate e = EstimateRun(record->data, record->data);
    const json& r = j["run"];
    EXPECT_EQ(r["verdict"], RunVerdictName(e.Verdict));
    // The numbers below are compared only for a run that has got a verdict, so NotYet has to be
    // ruled out first.
    ASSERT_NE(e.Verdict, RunVerdict::NotYet);
    EXPECT_EQ(r["growth"].get<double>(), e.Growth);
    EXPECT_EQ(r["half_mass_time_s"].get<double>(), e.HalfMassTime);
    EXPECT_EQ(r["planned_points"], e.PlannedPoints);
    EXPECT_EQ(r["needed_points"], e.NeededPoints);
}

// --water-temperature fills the liquid's viscosity and density from water's properties at that temperature,
// read with the run's separator; a temperature outside 5..40 °C or beside the fields it fills is refused.
TEST_F(AnalyzeProcess, WaterTemperatureGivesWatersViscosityAndDensity)
{
    const ProcessRun run = analyze({"--test-example", "--json", "--separator", ",", "--water-temperature", "25,5"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json j = json::parse(run.out);
    // The expected value goes through text and back, because the parameter is filled in the way a
    // typed one is: it equals the formatted number read again, which may have fewer digits than
    // WaterViscosity returns.
    EXPECT_EQ(j["parameters"]["viscosity"].get<double>(),
              *ParseNumber(FormatGeneral(WaterViscosity(25.5), ','), ','));
    EXPECT_EQ(j["parameters"]["liquid_density"].get<double>(),
              *ParseNumber(FormatGeneral(WaterDensity(25.5), ','), ','));
    // The checks above use the same water functions as the program and would share an error in
    // them; this fixed value would show it.
    EXPECT_NEAR(j["parameters"]["viscosity"].get<double>(), 0.000880, 0.000002);

    // These are parsed in the test itself, without starting a process. 4.9 and 40.5 lie just
    // outside the limits, "20,5" is unreadable because the separator here is a point, and the last
    // two pairs set a field the temperature fills, once after it and once before it.
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {"--water-temperature", "4.9"}, {"--water-temperature", "40.5"}, {"--water-temperature", "warm"},
             {"--water-temperature", "20,5"}, {"--water-temperature", "20", "--viscosity", "0.001"},
             {"--liquid-density", "1000", "--water-temperature", "20"}})
        EXPECT_THROW(cli::ParseAnalyzeOptions(wrong, '.'), cli::UsageError) << wrong[1];
    // One refusal is also run as a process, to check the exit status and the text a user sees.
    const ProcessRun refused = analyze({"--test-example", "--water-temperature", "45"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("от 5 до 40 °C"), std::string::npos) << refused.err;
}

// Records the calculation refuses or fails on: the messages and the error are those of the windows, and
// what was not computed is null.
TEST_F(AnalyzeProcess, FailingCalculationsGiveTheWindowsMessagesAndStatusOne)
{
    struct Case {
        const char* name;
        std::unique_ptr<MeasureRecord> record;
        QStringList options;
        Answer answer;
        // Whether the calculation got as far as filling the table before it failed. Of these cases
        // only the falling masses do; their table must then be in the JSON even though the run
        // ends in an error.
        bool tableShown;
    };
    // The unreadable viscosity is "1,5" while the run's separator is a point. The answer holds the
    // same text, so the dialog meets the same entry.
    Case cases[] = {
        {"two samples", makeRecord(2, [](int k) { return 0.1 * k; }), {}, {}, false},
        {"equal masses", makeRecord(50, [](int) { return 0.3; }), {}, {}, false},
        {"falling masses", makeRecord(200, [](int k) { return 1 - k / 400.0; }), {}, {}, true},
        {"unreadable viscosity", settlingRecord(), {"--viscosity", "1,5"}, {{}, {"1,5"}}, false},
        {"times going back", timesGoingBack(), {}, {}, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList args = {save("f.dat", c.record->data), "--json", "--separator", "."};
        args += c.options;
        const ProcessRun run = analyze(args);
        EXPECT_EQ(run.status, 1);
        const json j = json::parse(run.out);
        const WindowsRun windows = runWindows(c.record->data, c.answer);

        EXPECT_EQ(j["messages"].get<std::vector<std::string>>(), windows.messages);
        ASSERT_FALSE(j["error"].is_null());
        if (windows.error)
            EXPECT_EQ(j["error"], *windows.error);
        else  // the calculation stopped at its own message
            EXPECT_EQ(j["error"], windows.messages.back());
        // On standard error each message carries the name of its file, which tells the inputs
        // apart when there are several.
        for (const auto& m : windows.messages)
            EXPECT_NE(run.err.find("f.dat: " + m), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(j["error"].get<std::string>()), std::string::npos);
        EXPECT_EQ(j["table"].is_null(), !c.tableShown);
        if (c.tableShown)
            EXPECT_EQ(j["table"].get<std::vector<std::vector<std::string>>>(), windows.table);
        else
            EXPECT_EQ(windows.table.size(), 1u);  // the header row only
        // The laws keep their place in the layout when nothing was fitted: the entry is there and
        // its values are null, so a reader of the JSON need not check for missing keys.
        EXPECT_TRUE(j["laws"][3]["Q"].is_null());
        EXPECT_TRUE(j["laws"][3]["median_radius_um"].is_null());
        EXPECT_TRUE(j["laws"][3]["median_diameter_um"].is_null());
    }
}

// The statuses are 0 for success, 1 for a calculation that failed, 2 for a wrong command line and
// 3 for a file that can't be read or written. With several inputs the worst one counts, as in the
// case of a good file followed by a missing one.
TEST_F(AnalyzeProcess, ExitStatusNamesTheKindOfFailure)
{
    auto good = settlingRecord();
    const QString file = save("good.dat", good->data);
    QFile refused(path("refused.dat"));  // a record claiming 20000 samples
    ASSERT_TRUE(refused.open(QIODevice::WriteOnly));
    const int32_t tooMany = 20000;
    // The file holds nothing but the count, and the message has to name that number.
    refused.write(reinterpret_cast<const char*>(&tooMany), sizeof tooMany);
    refused.close();
    const QString missingFolder = path("no/such/folder/r.txt");
    // Samples that are not numbers: refused as "Открыть" refuses them, naming the first one.
    auto notANumber = settlingRecord();
    // Index 4 is the fifth sample, which is how the message counts it.
    notANumber->data.Mass[4] = std::nan("");
    save("nan.dat", notANumber->data);
    auto infinite = settlingRecord();
    // Two samples are wrong here, the time of the 7th and the mass of the 10th; the message has to
    // name the 7th.
    infinite->data.Time[6] = HUGE_VAL;
    infinite->data.Mass[9] = std::nan("");
    save("inf.dat", infinite->data);

    // err is a part to look for in standard error; an empty one is found in any text, so the cases
    // with status 0 check the status only.
    const struct {
        QStringList args;
        int status;
        const char* err;
    } cases[] = {
        {{file}, 0, ""},
        {{"--test-example", "--json"}, 0, ""},
        {{"--bogus", file}, 2, "неизвестный параметр --bogus"},
        {{}, 2, "не задан файл измерений"},
        {{file, "--interval", "0.8:0.2"}, 2, "--interval"},
        {{file, "--interval", "0.2"}, 2, "--interval"},
        {{file, "--separator", ";"}, 2, "--separator"},
        {{file, "--smooth", "-1"}, 2, "--smooth"},
        {{file, "--smooth", "1.5"}, 2, "--smooth"},
        {{file, "--points", "many"}, 2, "--points"},
        {{file, "--chart", "c.png", "--size", "20x20"}, 2, "--size"},
        {{file, "--chart", "c.png", "--mode", "ByCurve"}, 2, "--mode"},
        {{file, "--mode", "ByLine"}, 2, "--chart"},
        {{file, "--report"}, 2, "у параметра --report нет значения"},
        // An empty value is a slip (an unset shell variable), never "no report".
        {{file, "--report="}, 2, "у параметра --report пустое значение"},
        {{file, "--report", ""}, 2, "у параметра --report пустое значение"},
        {{file, "--json=1"}, 2, "параметр --json не принимает значения"},
        {{file, "--test-example"}, 2, "--test-example"},
        {{file, file, "--report", path("r.txt")}, 2, "%f"},
        {{path("missing.dat")}, 3, "missing.dat"},
        {{path("refused.dat")}, 3, "20000"},
        {{file, "--report", missingFolder}, 3, "r.txt"},
        {{file, path("missing.dat")}, 3, "missing.dat"},
        {{path("nan.dat")}, 3, "в отсчете 5 масса — не число (NaN)"},
        {{path("inf.dat")}, 3, "в отсчете 7 время — бесконечность"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProcessRun run = analyze(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // A wrong command line must leave standard output empty, so that a script reading it gets
        // no half result; the usage text goes to standard error.
        if (c.status == 2) {
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find("Использование: fallmass-analyze"), std::string::npos);
        }
    }
    // The case with two inputs and one report name without %f must be refused before the report is
    // written.
    EXPECT_FALSE(QFile::exists(path("r.txt")));
}

// The help, the version and a wrong command line start no Qt application: with a platform plugin that
// does not exist they still answer, while a run that draws its pictures needs one.
TEST_F(AnalyzeProcess, HelpVersionAndUsageErrorsStartNoQtApplication)
{
    // Qt ends a program whose platform plugin can't be loaded as soon as the application object is
    // made. A run that still gives its own status under this setting has therefore not made one.
    QProcessEnvironment noPlatform = QProcessEnvironment::systemEnvironment();
    noPlatform.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));

    const ProcessRun help = analyze({"--help"}, noPlatform);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out.rfind("Использование: fallmass-analyze", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Fallmass " FALLMASS_VERSION), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const ProcessRun version = analyze({"--version"}, noPlatform);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, "fallmass-analyze (Fallmass) " FALLMASS_VERSION "\n");

    const ProcessRun wrong = analyze({"--points"}, noPlatform);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("у параметра --points нет значения"), std::string::npos) << wrong.err;

    // Too few samples: the calculation stops before any picture.
    auto two = makeRecord(2, [](int k) { return 0.1 * k; });
    const ProcessRun early = analyze({save("two.dat", two->data)}, noPlatform);
    EXPECT_EQ(early.status, 1) << early.err;

    const ProcessRun drawing = analyze({"--test-example"}, noPlatform);
    // Only a failure is asked for, as it is Qt that ends the program here and not one of its own
    // statuses.
    EXPECT_NE(drawing.status, 0) << "the picture needs the platform plugin";
}

// The outputs are written in the windows' order although the pictures are drawn and the large outputs and
// the calculation made beside the writing: a failure ends the input at its own step, the outputs before it
// written, none after it, and the program ends (the drawing that nobody takes any more does not hold it).
TEST_F(AnalyzeProcess, AFailureEndsTheInputAtItsStepWithEveryOutputBeforeItWritten)
{
    // The position in this list is the step number that failingStep refers to.
    const std::vector<std::pair<QString, QString>> order = {
        {"--chart", "c.png"}, {"--dat", "s.dat"},   {"--txt", "s.txt"},     {"--xlsx", "s.xlsx"},
        {"--table", "t.csv"}, {"--report", "r.txt"}, {"--picture", "p.bmp"},
    };
    struct Case {
        const char* name;
        // The arithmetic fault has step 4 because the calculation comes after the chart and the
        // three exports of the series: those four files must exist, while the table, report and
        // picture must not.
        int failingStep;  // the first output not written
        QStringList extra;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"chart unwritable", 0, {}, 3, "c.png"},
        {"text export unwritable", 2, {}, 3, "s.txt"},
        {"workbook unwritable", 3, {}, 3, "s.xlsx"},
        {"arithmetic fault", 4, {"--liquid-density", "2700"}, 1, "Деление на ноль"},
        {"picture unwritable", 6, {}, 3, "p.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, since files left by an earlier case would look like outputs of
        // this one.
        QTemporaryDir folder;
        QDir(folder.path()).mkdir(QStringLiteral("out"));
        QStringList args = {"--test-example", "--separator", "."};
        for (size_t k = 0; k < order.size(); ++k) {
            // An output that cannot be written: its name is a folder.
            const bool unwritable = int(k) == c.failingStep && c.status == 3;
            if (unwritable)
                QDir(folder.path()).mkpath(QStringLiteral("out/") + order[k].second);
            args << order[k].first << folder.filePath(QStringLiteral("out/") + order[k].second);
        }
        args += c.extra;
        const ProcessRun run = analyze(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        for (size_t k = 0; k < order.size(); ++k) {
            const QFileInfo file(folder.filePath(QStringLiteral("out/") + order[k].second));
            // isFile() is false for the folder that blocks an output, so the failing step counts
            // as not written. With step 3 the chart, s.dat and s.txt must be files, and the four
            // names from s.xlsx on must not.
            EXPECT_EQ(file.isFile(), int(k) < c.failingStep) << order[k].second.toStdString();
        }
    }
}

// An arithmetic fault that ends a calculation reads in Russian on standard error and in the JSON.
TEST_F(AnalyzeProcess, ArithmeticFaultsAreReportedInRussian)
{
    const ProcessRun run = analyze({"--test-example", "--json", "--liquid-density", "2700"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Деление на ноль"), std::string::npos) << run.err;
    // The English text of the exception must not come through beside the translated one.
    EXPECT_EQ(run.err.find("Floating point"), std::string::npos) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["error"], "Деление на ноль");
}

// Three inputs that end differently, a good one, one with too few samples and a missing one, go
// through a single run. The test then checks the separate outputs, the summary file against a JSON
// run of the good input, and the summary at the end of the text output.
TEST_F(AnalyzeProcess, SeveralFilesGetTheirOwnOutputsAndOneSummary)
{
    auto settling = settlingRecord();
    auto few = makeRecord(2, [](int k) { return 0.1 * k; });
    const QStringList files = {save("settling.dat", settling->data), save("few.dat", few->data),
                               path("missing.dat")};
    const QString summary = path("summary.csv");
    // %f stands for the input's name without folder and extension: settling.dat gives
    // settling-report.txt and settling.png.
    const ProcessRun run = analyze(files + QStringList{"--separator", ".", "--summary", summary, "--report",
                                                        path("%f-report.txt"), "--chart", path("%f.png")});
    EXPECT_EQ(run.status, 3);  // the worst of 0, 1 and 3

    const std::vector<std::string> lines = splitLines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "==> " + files[0].toStdString() + " <==");
    EXPECT_NE(run.out.find("\n==> " + files[1].toStdString() + " <==\n"), std::string::npos);
    EXPECT_NE(run.out.find("\n==> " + files[2].toStdString() + " <==\n"), std::string::npos);
    EXPECT_TRUE(QFile::exists(path("settling-report.txt")));
    EXPECT_FALSE(QFile::exists(path("few-report.txt")));  // no report for two samples
    EXPECT_EQ(QImage(path("settling.png")).size(), QSize(450, 220));
    // The chart is drawn before the calculation, so the input with two samples has one although it
    // gets no report.
    EXPECT_EQ(QImage(path("few.png")).size(), QSize(450, 220));

    const ProcessRun single = analyze({files[0], "--json", "--separator", "."});
    const json j = json::parse(single.out);
    QFile csv(summary);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = csv.readAll().split('\n');
    ASSERT_EQ(rows.size(), 5);  // header, three files, nothing after the last CR LF
    EXPECT_EQ(rows[0], "file,count,chosen,Gaudin d50,Gaudin Q,Rosin-Rammler d50,Rosin-Rammler Q,Normal d50,Normal Q,"
                       "LogNormal d50,LogNormal Q,curve best,\"curve D10, um\",\"curve D50, um\",\"curve D90, um\","
                       "run\r");
    // A plain split at commas is enough for this row. The header is compared whole instead,
    // because its names for D10, D50 and D90 contain commas and are quoted.
    const QList<QByteArray> first = rows[1].trimmed().split(',');
    ASSERT_EQ(first.size(), 16);
    EXPECT_EQ(first[0].toStdString(), files[0].toStdString());
    EXPECT_EQ(first[1], "400");
    // chosen counts from 1, the JSON array from 0.
    EXPECT_EQ(first[2].toStdString(), j["laws"][j["chosen"].get<int>() - 1]["name"].get<std::string>());
    // Each law takes two cells, the median and then Q, starting at cell 3: k = 0 reads cells 3 and
    // 4, k = 3 reads 9 and 10. The curve fit's columns follow from 11.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(first[3 + 2 * k].toDouble(), j["laws"][k]["median"].get<double>(), 1e-12) << k;
        EXPECT_NEAR(first[4 + 2 * k].toDouble(), j["laws"][k]["Q"].get<double>(), 1e-12) << k;
    }
    // The curve fit's columns: its best law, D10, D50 and D90 as in the JSON, and the run's verdict.
    const json& fit = j["curve_fit"];
    ASSERT_TRUE(fit["best"].is_string());
    EXPECT_EQ(first[11].toStdString(), fit["best"].get<std::string>());
    // The summary gives the sizes of the best law alone, so the JSON's laws are searched for the
    // one with that name.
    for (const json& law : fit["laws"]) {
        if (law["name"] != fit["best"])
            continue;
        EXPECT_NEAR(first[12].toDouble(), law["d10_um"].get<double>(), 1e-9);
        EXPECT_NEAR(first[13].toDouble(), law["d50_um"].get<double>(), 1e-9);
        EXPECT_NEAR(first[14].toDouble(), law["d90_um"].get<double>(), 1e-9);
    }
    EXPECT_EQ(first[15].toStdString(), j["run"]["verdict"].get<std::string>());
    // Two samples stop the calculation before the curve fit, as a file that cannot be read stops everything.
    EXPECT_EQ(rows[2].trimmed(), QByteArray(files[1].toLocal8Bit() + ",2" + QByteArray(14, ',')));
    EXPECT_EQ(rows[3].trimmed(), QByteArray(files[2].toLocal8Bit() + QByteArray(15, ',')));
    // The same table closes the text output, without the curve fit's columns (not computed there).
    EXPECT_NE(run.out.find("\n\nfile\tcount\tchosen\t"), std::string::npos);
    EXPECT_EQ(run.out.find("curve best"), std::string::npos);
    // The summary keeps the order of the inputs, so the last line of the output belongs to the
    // last file.
    EXPECT_EQ(lines.back().substr(0, files[2].size()), files[2].toStdString());

    const ProcessRun jsonRun = analyze(files + QStringList{"--json"});
    const std::vector<std::string> objects = splitLines(jsonRun.out);
    ASSERT_EQ(objects.size(), 3u);  // one object per file and no summary
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(json::parse(objects[i])["file"], files[static_cast<int>(i)].toStdString());
}

// The archive of Fallmass's polled series is never written over, whatever output names one of its files:
// the run is refused before anything is written. A new file there is an ordinary output.
TEST_F(AnalyzeProcess, OutputsNeverReplaceAnArchivedSeries)
{
    // The old value is kept so that the test can put it back at the end. The variable is set in
    // the test's own process, and the program inherits it.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    ASSERT_TRUE(QDir(dir.path()).mkpath("fallmass/series"));
    auto series = settlingRecord();
    const QString archived = save("fallmass/series/2026-12-17_14-03-22.dat", series->data);
    // The bytes as they were before the runs; each refused run below has to leave exactly these.
    const QByteArray before = [&] {
        QFile f(archived);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QString alsoReport = path("r.txt");

    for (const char* option : {"--dat", "--report", "--picture"}) {
        SCOPED_TRACE(option);
        // An ordinary report is asked for beside the archived name. It must not appear either,
        // which shows that the names are checked before the first output is written.
        const ProcessRun run = analyze({"--test-example", "--report", alsoReport, option, archived});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(archived.toStdString()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("архива"), std::string::npos) << run.err;
        QFile f(archived);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        EXPECT_FALSE(QFile::exists(alsoReport)) << "nothing is written";
    }
    // Lies in the archive's folder but names no existing file, so it has to be accepted.
    const QString fresh = path("fallmass/series/cut.dat");
    EXPECT_EQ(analyze({"--test-example", "--dat", fresh}).status, 0);
    EXPECT_EQ(QFileInfo(fresh).size(), 160040);
    // An empty value is treated as one that was not set, so the variable is then removed and not
    // left empty.
    if (dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
}

}  // namespace
}  // namespace fm
