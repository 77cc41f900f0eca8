// SPDX-License-Identifier: GPL-3.0-or-later
// What the process tests of fallmass-analyze share: running the program, the records they analyse, and
// Fallmass's own windows run on the same record ("Расчет" with a scripted user, the main window's chart).
#pragma once

#include "analysis/Calculation.h"
#include "analysis/CurveFit.h"
#include "analysis/GrainStatistics.h"
#include "analysis/LawFitting.h"
#include "analysis/LawReport.h"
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
#include <limits>
#include <memory>
#include <optional>


namespace fm::test {

using json = nlohmann::ordered_json;

struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline ProcessRun analyze(const QStringList& args, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(FALLMASS_ANALYZE), args);
    EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
    ProcessRun r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

inline std::vector<std::string> splitLines(const std::string& text)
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

inline std::unique_ptr<MeasureRecord> makeRecord(int32_t count, const std::function<double(int)>& mass, double step = 1.0)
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
inline std::unique_ptr<MeasureRecord> settlingRecord()
{
    auto r = makeRecord(400, [](int k) { return 0.8 * (1 - std::exp(-k / 90.0)) + 0.0004 * std::sin(k * 1.3); }, 2.0);
    r->data.CalcPoints = 12;
    r->data.SubstanceDensity = 2650;
    return r;
}

// The settling record with its 101st sample taken before the 100th.
inline std::unique_ptr<MeasureRecord> timesGoingBack()
{
    auto r = settlingRecord();
    r->data.Time[100] = r->data.Time[99] - 1.0;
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
    std::shared_ptr<const CalculationResult> calculation;  // the results window's
};

inline WindowsRun runWindows(const TMeasureData& record, const Answer& answer)
{
    test::CalcWindows windows;
    auto& [prompts, form, params, results, reportWindow, graph] = windows;
    prompts.setCheckUnusedAnswers(false);
    std::memcpy(&form.Data, &record, sizeof record);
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
        run.error = UserText(e);  // as the error box shows it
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
    run.calculation = results.Calculation();
    for (const QString& m : prompts.messageTexts())
        run.messages.push_back(m.toStdString());
    return run;
}

// The main window's chart showing the record at the given size, with the messages it showed.
inline QImage windowsChart(const TMeasureData& record, TSCDrawing mode, int width, int height,
                    std::vector<std::string>* messages = nullptr)
{
    test::ScriptedPrompts prompts;
    TForm1 form;
    std::memcpy(&form.Data, &record, sizeof record);
    form.SimpleChart1->setSCDrawingMode(mode);
    form.SimpleChart1->resize(width, height);
    prompts.clear();
    form.ShowSeries();
    if (messages)
        for (const QString& m : prompts.messageTexts())
            messages->push_back(m.toStdString());
    return form.SimpleChart1->Picture().copy();
}

// Text output split into the table rows (tab-separated) and the report lines after the empty line.
struct TextOutput {
    std::vector<std::vector<std::string>> table;
    std::vector<std::string> report;
};

inline TextOutput parseText(const std::string& out)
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

// The environment of a run in which one library call fails (tests/support/FailingCalls.cpp), or the plain
// one for none.
inline QProcessEnvironment failingCall(const char* call)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!call)
        return environment;
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FALLMASS_FAILING_CALLS));
    environment.insert(QStringLiteral("FM_FAILING_CALL"), QString::fromLatin1(call));
    // Under AddressSanitizer a preloaded library would otherwise stop the program at once.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    return environment;
}

}  // namespace fm::test
