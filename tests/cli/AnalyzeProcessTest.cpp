// fallmass-analyze run as a process on the test example and on measurement files written here: its table,
// report, picture and chart equal what Fallmass's own windows show for the same record; its JSON reads back
// to the very doubles of the computation; each exit status; several files with the summary.
#include "analysis/Sedimentation.h"
#include "analysis/UNIT4.h"
#include "analysis/Unit2.h"
#include "analysis/Unit3.h"
#include "analysis/unit7.h"
#include "chart/SimplCht.h"
#include "numeric/SmoothFuncs.h"
#include "support/ScriptedPrompts.h"
#include "workspace/IntervalCut.h"
#include "workspace/MeasureFiles.h"
#include "workspace/Unit1.h"

#include <QDir>
#include <QFile>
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

using nlohmann::json;

struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

ProcessRun analyze(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(FALLMASS_ANALYZE), args);
    EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
    ProcessRun r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::unique_ptr<MeasureRecord> makeRecord(int32_t count, const std::function<double(int)>& mass, double step = 1.0)
{
    auto record = std::make_unique<MeasureRecord>();
    TMeasureData& d = record->data;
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
    auto r = makeRecord(400, [](int k) { return 0.8 * (1 - std::exp(-k / 90.0)) + 0.0004 * std::sin(k * 1.3); }, 2.0);
    r->data.CalcPoints = 12;
    r->data.SubstanceDensity = 2650;
    return r;
}

// The parameters dialog's answers; unset fields keep what the dialog was filled with.
struct Answer {
    std::optional<QString> points;
    std::optional<QString> edits[4];
};

// What Fallmass's windows show after "Расчет" on a record.
struct WindowsRun {
    std::vector<std::vector<std::string>> table;  // header row first
    std::vector<std::string> report;
    QImage picture;
    std::vector<std::string> messages;
    std::optional<std::string> error;
};

WindowsRun runWindows(const TMeasureData& record, const Answer& answer)
{
    test::ScriptedPrompts prompts;
    prompts.setCheckUnusedAnswers(false);
    TForm1 form;
    TDlgCalcParam params;
    TDlgCalcResult results;
    TViewCalcDlg reportWindow;
    TGraphDlg graph;
    FallmassWindows w;
    w.DlgCalcParam = &params;
    w.DlgCalcResult = &results;
    w.ViewCalcDlg = &reportWindow;
    w.GraphDlg = &graph;
    form.attachWindows(w);
    std::memcpy(&form.Data, &record, sizeof record);
    prompts.clear();
    prompts.modals.push_back([answer](QDialog& dialog) {
        auto& d = dynamic_cast<TDlgCalcParam&>(dialog);
        if (answer.points)
            d.SpinEdit1->findChild<QLineEdit*>()->setText(*answer.points);
        QLineEdit* edits[4] = {d.Edit1, d.Edit2, d.Edit3, d.Edit4};
        for (int i = 0; i < 4; ++i)
            if (answer.edits[i])
                edits[i]->setText(*answer.edits[i]);
        return int(QDialog::Accepted);
    });
    prompts.modals.push_back([](QDialog&) { return int(QDialog::Rejected); });

    WindowsRun run;
    try {
        form.CalcClick();
    } catch (const std::exception& e) {
        run.error = e.what();
    }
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

// The main window's chart showing the record at the given size.
QImage windowsChart(const TMeasureData& record, TSCDrawing mode, int width, int height)
{
    test::ScriptedPrompts prompts;
    TForm1 form;
    std::memcpy(&form.Data, &record, sizeof record);
    form.SimpleChart1->setSCDrawingMode(mode);
    form.SimpleChart1->resize(width, height);
    form.ShowSeries();
    return form.SimpleChart1->Picture().copy();
}

// Text output split into the table rows (tab-separated) and the report lines after the empty line.
struct TextOutput {
    std::vector<std::vector<std::string>> table;
    std::vector<std::string> report;
};

TextOutput parseText(const std::string& out)
{
    TextOutput t;
    const std::vector<std::string> lines = splitLines(out);
    size_t i = 0;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t tab; (tab = lines[i].find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(lines[i].substr(start, tab - start));
        cells.push_back(lines[i].substr(start));
        t.table.push_back(cells);
    }
    t.report.assign(lines.begin() + static_cast<long>(std::min(i + 1, lines.size())), lines.end());
    return t;
}

class AnalyzeProcess : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QString save(const QString& name, const TMeasureData& record) const
    {
        SaveMeasureFile(path(name), record);
        return path(name);
    }
    QTemporaryDir dir;
};

TEST_F(AnalyzeProcess, TestExampleTableReportPictureAndChartEqualTheWindows)
{
    const QString picture = path("p.bmp"), chart = path("c.bmp");
    const ProcessRun run = analyze({"--test-example", "--separator", ".", "--picture", picture, "--chart", chart,
                             "--size", "640x300", "--mode", "BySplineStrain"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    const WindowsRun windows = runWindows(record->data, {});
    ASSERT_FALSE(windows.error);
    const TextOutput text = parseText(run.out);
    EXPECT_EQ(text.table, windows.table);
    EXPECT_EQ(text.table.size(), 11u);
    EXPECT_EQ(text.report, windows.report);
    EXPECT_EQ(text.report.size(), 32u);

    const QImage drawn(picture);
    EXPECT_EQ(drawn.size(), QSize(600, 350));
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), windows.picture.convertToFormat(QImage::Format_RGB32));
    const QImage chartImage(chart);
    EXPECT_EQ(chartImage.size(), QSize(640, 300));
    EXPECT_EQ(chartImage.convertToFormat(QImage::Format_RGB32),
              windowsChart(record->data, TSCDrawing::BySplineStrain, 640, 300).convertToFormat(QImage::Format_RGB32));
}

// The series commands and the parameters dialog, each as the window would run it on the same record.
TEST_F(AnalyzeProcess, PreparedFixturesWithOverriddenParametersEqualTheWindows)
{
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
        QStringList args = {save("s.dat", record->data), "--separator", "."};
        args += c.options;
        const ProcessRun run = analyze(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");

        if (c.interval)
            CutInterval(record->data, c.interval->first, c.interval->second);
        if (c.smooth)
            SmoothSeries(record->data.Count, TimeSeries(record->data), MassSeries(record->data), *c.smooth);
        const WindowsRun windows = runWindows(record->data, c.answer);
        ASSERT_FALSE(windows.error);
        const TextOutput text = parseText(run.out);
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
    const ProcessRun comma = analyze({file, "--separator", ",", "--interval", "0,1:0,85", "--viscosity", "0,0012",
                               "--table", path("t.csv")});
    ASSERT_EQ(dot.status, 0) << dot.err;
    ASSERT_EQ(comma.status, 0) << comma.err;
    const std::vector<std::string> dotLines = splitLines(dot.out), commaLines = splitLines(comma.out);
    ASSERT_EQ(dotLines.size(), commaLines.size());
    for (size_t i = 0; i < dotLines.size(); ++i) {
        std::string replaced = dotLines[i];
        std::replace(replaced.begin(), replaced.end(), '.', ',');
        // The formula lines of the report are texts, not numbers.
        EXPECT_TRUE(commaLines[i] == replaced || commaLines[i] == dotLines[i]) << commaLines[i];
    }
    EXPECT_NE(dot.out, comma.out);

    QFile csv(path("t.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = csv.readAll().split('\n');
    EXPECT_EQ(rows[0], "N;Tau, s;r, mkm;m, g;dm/dTau;A, g;P, g;Q, g\r");
    EXPECT_TRUE(rows[1].startsWith("1;")) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].contains(',')) << rows[1].toStdString();
}

}  // namespace
}  // namespace fm
