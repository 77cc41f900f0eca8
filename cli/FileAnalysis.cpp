// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileAnalysis.h"

#include "analysis/CalcTexts.h"
#include "analysis/DistributionPlot.h"
#include "analysis/ReportFile.h"
#include "chart/Canvas.h"
#include "chart/PictureFiles.h"
#include "cli/OutputGuards.h"
#include "cli/SeriesChart.h"
#include "cli/TextFiles.h"
#include "files/SafeWrite.h"
#include "numeric/Checked.h"
#include "numeric/NumberText.h"
#include "numeric/SmoothFuncs.h"
#include "record/IntervalCut.h"
#include "record/MeasureFiles.h"
#include "record/Workbook.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <future>
#include <thread>

namespace fm::cli {

namespace {

const char* const TestExampleName = "test.dat";

// The results window's curve chart as first laid out; "Расчет" maps its tangent lines onto it, and a
// series whose tangents cannot be mapped (all masses equal) ends the calculation there.
constexpr int CurveChartWidth = 597;
constexpr int CurveChartHeight = 343;

// A file that cannot be written ends the input like a file that cannot be read.
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Names stay the bytes the command line gave: a name that is not valid UTF-8 (a series named on a Windows
// machine in its code page) has no faithful QString, and two such names must never become one file.
template <typename Write>
void writeOutput(const std::string& pattern, const std::string& baseName, Write write)
{
    if (pattern.empty())
        return;
    try {
        write(ExpandOutputName(pattern, baseName));
    } catch (const std::exception& e) {
        throw OutputError(e.what());
    }
}

bool endsWithPng(const std::string& name)
{
    constexpr std::string_view Png = ".png";
    return name.size() >= Png.size()
           && std::equal(Png.begin(), Png.end(), name.end() - static_cast<std::ptrdiff_t>(Png.size()),
                         [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// A picture's file, made where the picture is drawn: its bytes, or the failure to make them, which is raised
// where the file is written.
struct PictureFile {
    QByteArray bytes;
    std::exception_ptr failure;

    // Writes the file whole under the name the output's pattern gave.
    void write(const std::string& fileName) const
    {
        if (failure)
            std::rethrow_exception(failure);
        WriteFileWhole(fileName, std::string_view(bytes.constData(), bytes.size()));
    }
};

// The file of `picture` for the output `pattern` (none asked for: empty): PNG for a name ending in ".png"
// where `pngByName`, a Windows bitmap otherwise.
PictureFile pictureFile(const QImage& picture, const std::string& pattern, const std::string& baseName,
                        bool pngByName)
{
    PictureFile file;
    if (pattern.empty())
        return file;
    try {
        file.bytes = pngByName && endsWithPng(ExpandOutputName(pattern, baseName))
                         ? EncodePng(picture)
                         : EncodePicture(picture, "BMP");
    } catch (...) {
        file.failure = std::current_exception();
    }
    return file;
}

// "Сглаживание сплайном" with the weight given: the spline is built on a copy, so a failure leaves the masses.
void smoothMasses(TMeasureData& d, double weight)
{
    const int32_t n = CheckedCount(d);
    const double* mass = MassSeries(d);
    std::vector<double> smoothed(mass, mass + n);
    SmoothSeries(n, TimeSeries(d), smoothed.data(), weight);
    std::copy(smoothed.begin(), smoothed.end(), MassSeries(d));
}

// The parameters dialog: filled from the record, the given fields replaced, then read as on OK.
int readParameters(TMeasureData& d, const AnalyzeOptions& o)
{
    const char sep = o.separator;
    CalcParameterTexts texts{std::to_string(std::clamp(d.CalcPoints, MinCalcPoints, MaxCalcPoints)),
                             {FormatGeneral(d.Viscosity, sep), FormatGeneral(d.LiquidDensity, sep),
                              FormatGeneral(d.SubstanceDensity, sep), FormatGeneral(d.Height, sep)}};
    const std::optional<std::string>* overrides[4] = {&o.viscosity, &o.liquidDensity, &o.substanceDensity,
                                                      &o.height};
    if (o.points)
        texts.points = *o.points;
    for (int k = 0; k < 4; ++k)
        if (*overrides[k])
            texts.numbers[static_cast<size_t>(k)] = **overrides[k];
    return ReadCalcParameters(d, texts, sep);
}

std::optional<double> lawMedian(int k, const LawEstimate& e)
{
    try {
        switch (k) {
        case 0: return GaudinMedian(e.First, e.Second);
        case 1: return RosinRammlerMedian(e.First, e.Second);
        case 2: return e.Second;
        default: return Exp(Real(e.Second)).value();
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The fits store their parameters first and their error last, and run in law order: after a failure the
// laws up to the first one without an error were computed (an exactly zero error would count as not
// computed, which a least-squares fit over measured classes does not give).
void collectLaws(FileAnalysis& a, bool stageFailed)
{
    bool reached = true;
    for (int k = 0; k < LawCount; ++k) {
        const LawEstimate& e = a.fit->Laws[static_cast<size_t>(k)];
        reached = reached && (!stageFailed || e.Q != 0.0);
        if (!reached)
            return;
        LawResult& law = a.laws[static_cast<size_t>(k)];
        law.first = e.First;
        law.second = e.Second;
        law.q = e.Q;
        law.median = lawMedian(k, e);
    }
    // The fractions are complete once the first fit ran on them.
    a.classFractionsComputed = a.laws[0].q.has_value();
}

void stopWithMessage(FileAnalysis& a, const char* message)
{
    a.messages.emplace_back(message);
    a.error = message;
    a.outcome = Outcome::CalculationError;
}

// A picture drawn for the analysis, with the messages its drawing gave and its output file.
struct Drawing {
    QImage picture;
    std::vector<std::string> messages;
    PictureFile file;
};

// The two pictures of an input are drawn on the thread that starts Qt's application (the one that runs
// AnalyzeInput), while the analysis writes its outputs on a thread of its own: the chart, then the
// distribution picture as soon as the laws are fitted. The analysis takes each at its own step, so
// messages and failures keep their order, while the drawing (with the first reading of the fonts, the
// longest single step of a run) overlaps with the writing.
class Drawings {
public:
    // `chart`: the chart is to be drawn. `fit`, when the calculation runs: the fitted laws to draw, or null
    // when the calculation ends before them.
    Drawings(bool chart, std::future<std::shared_ptr<const DistributionFit>> fit)
        : m_chartWanted(chart), m_fit(std::move(fit))
    {
    }

    // For the analysis' thread: the chart, or the failure of its drawing.
    Drawing takeChart() { return m_chart.get_future().get(); }
    // For the analysis' thread, when it has fitted the laws: their picture, or the failure of its drawing.
    Drawing takePicture() { return m_picture.get_future().get(); }

    // For the thread that runs AnalyzeInput, once Qt's application has started: draws the chart when it is
    // wanted, then the picture once the laws are fitted.
    void serve(const TMeasureData& d, const AnalyzeOptions& o, const std::string& baseName)
    {
        if (m_chartWanted)
            draw(m_chart, [&](Drawing& c) {
                c.picture = DrawSeriesChart(d, o.chartMode, o.chartSize.width, o.chartSize.height, o.separator,
                                            c.messages);
                c.file = pictureFile(c.picture, o.outputs.chart, baseName, true);
            });
        std::shared_ptr<const DistributionFit> fit;
        try {
            if (m_fit.valid())
                fit = m_fit.get();
        } catch (const std::future_error&) {
            // the calculation did not run: neither is the picture asked for
        }
        if (!fit) {
            // Not asked for either; should it be, the analysis gets an error rather than waiting for ever.
            m_picture.set_exception(std::make_exception_ptr(std::logic_error("no fitted laws to draw")));
            return;
        }
        draw(m_picture, [&](Drawing& p) {
            p.picture = NewPicture(DistributionPictureWidth, DistributionPictureHeight);
            TCanvas canvas(p.picture);
            p.messages = DrawFittedDistribution(canvas, *fit, o.separator);
            p.file = pictureFile(p.picture, o.outputs.picture, baseName, false);
        });
    }

private:
    template <typename Draw>
    static void draw(std::promise<Drawing>& result, Draw paint)
    {
        try {
            Drawing drawing;
            paint(drawing);
            result.set_value(std::move(drawing));
        } catch (...) {
            result.set_exception(std::current_exception());
        }
    }

    const bool m_chartWanted;
    std::future<std::shared_ptr<const DistributionFit>> m_fit;
    std::promise<Drawing> m_chart;
    std::promise<Drawing> m_picture;
};

// Law fitting, report and picture.
void fitAndReport(FileAnalysis& a, LawFittingStage stage, const AnalyzeOptions& o, Drawings& drawings)
{
    a.fit = std::move(stage.Fit);
    if (stage.NoData) {
        stopWithMessage(a, NoDataMessage);
        return;
    }
    a.messages.insert(a.messages.end(), stage.Messages.begin(), stage.Messages.end());
    collectLaws(a, a.fit->Best == Law::None && !stage.Messages.empty());

    AppendReport(*a.fit, o.separator, a.report);
    a.reportProduced = true;
    writeOutput(o.outputs.report, a.baseName, [&](const std::string& f) { WriteFileWhole(f, ReportFileBytes(a.report)); });

    Drawing picture = drawings.takePicture();
    a.picture = std::move(picture.picture);
    a.messages.insert(a.messages.end(), picture.messages.begin(), picture.messages.end());
    writeOutput(o.outputs.picture, a.baseName, [&](const std::string& f) { picture.file.write(f); });
}

// "Расчет" on the record: the points with the tangents mapped onto the results window's chart and the
// table's rows; then the law fitting, whose failure is kept to be raised once the table is written.
struct Calculation {
    SedimentationPoints points;
    std::vector<std::array<std::string, TableColumns>> table;
    LawFittingStage fitting;
    std::exception_ptr fittingFailure;
};

Calculation calculate(const TMeasureData& d, char sep)
{
    Calculation c{ComputeSedimentation(d), {}, {}, {}};
    TangentLines(c.points, CurveChartWidth, CurveChartHeight);
    for (int32_t i = 1; i <= c.points.N; ++i)
        c.table.push_back(TableRow(c.points, i, sep));
    try {
        std::array<double, MaxCalcPoints> radii = c.points.Radius;
        std::array<double, MaxCalcPoints> increments = c.points.Increment;
        c.fitting = FitDistribution(c.points.N, radii.data(), increments.data());
    } catch (...) {
        c.fittingFailure = std::current_exception();
    }
    return c;
}

// The work on a read record that draws nothing (the calculation and the two largest outputs), done on a
// thread of its own while the chart is drawn (with the first reading of the fonts). Each result is taken, and its failure raised, at the step that needs
// it, so the outputs are written and the failures reported in the same order as without it. The record
// must not change while the work runs; leaving early stops the work not yet begun.
class WorkAhead {
public:
    std::future<std::string> text;           // the text export, when asked for
    std::future<std::string> workbook;       // the workbook, when asked for
    std::future<Calculation> calculation;    // when the parameters allow it
    // With the calculation, for the picture: a copy of the fitted laws, null when they were not fitted.
    std::future<std::shared_ptr<const DistributionFit>> fit;

    WorkAhead(const TMeasureData& d, const AnalyzeOptions& o, bool calculating)
    {
        if (calculating) {
            std::promise<std::shared_ptr<const DistributionFit>> fitted;
            fit = fitted.get_future();
            add(calculation, [&d, sep = o.separator, fitted = std::move(fitted)]() mutable {
                try {
                    Calculation c = calculate(d, sep);
                    const bool drawn = !c.fittingFailure && !c.fitting.NoData;
                    fitted.set_value(drawn ? std::make_shared<const DistributionFit>(*c.fitting.Fit) : nullptr);
                    return c;
                } catch (...) {
                    fitted.set_value(nullptr);
                    throw;
                }
            });
        }
        if (!o.outputs.txt.empty())
            add(text, [&d, sep = o.separator] { return TextExportBytes(d, sep); });
        if (!o.outputs.xlsx.empty())
            add(workbook, [&d] { return SeriesWorkbookBytes(d.Count, TimeSeries(d), MassSeries(d)); });
        m_thread = std::jthread([steps = std::move(m_steps)](const std::stop_token& stop) mutable {
            for (auto& step : steps) {
                if (stop.stop_requested())
                    return;
                step();
            }
        });
    }

private:
    template <typename Result, typename Work>
    void add(std::future<Result>& result, Work work)
    {
        std::packaged_task<Result()> task(std::move(work));
        result = task.get_future();
        m_steps.emplace_back(std::move(task));
    }

    std::vector<std::packaged_task<void()>> m_steps;
    std::jthread m_thread;  // asked to stop, then joined, when the analysis leaves
};

// The steps of the windows in their order, from the chart on; run on a thread of its own (see Drawings).
void writeAndCalculate(FileAnalysis& a, const TMeasureData& d, const AnalyzeOptions& o, int wrongField,
                       WorkAhead& ahead, Drawings& drawings)
{
    if (!o.outputs.chart.empty()) {
        // Drawing is part of the calculation: a curve that cannot be drawn is not a file error. The picture is
        // kept as the window shows it (axes and message) and the analysis goes on, but the status says the
        // chart failed.
        const Drawing chart = drawings.takeChart();
        a.messages.insert(a.messages.end(), chart.messages.begin(), chart.messages.end());
        if (!chart.messages.empty())
            a.outcome = Outcome::CalculationError;
        writeOutput(o.outputs.chart, a.baseName, [&](const std::string& f) { chart.file.write(f); });
    }

    a.parameters = CalcParametersUsed{d.CalcPoints, d.Viscosity, d.LiquidDensity, d.SubstanceDensity, d.Height};
    writeOutput(o.outputs.dat, a.baseName, [&](const std::string& f) { WriteFileWhole(f, MeasureFileBytes(d)); });
    writeOutput(o.outputs.txt, a.baseName, [&](const std::string& f) { WriteFileWhole(f, ahead.text.get()); });
    writeOutput(o.outputs.xlsx, a.baseName, [&](const std::string& f) { WriteFileWhole(f, ahead.workbook.get()); });
    if (wrongField != 0)
        return stopWithMessage(a, WrongParameterText);
    if (!ahead.calculation.valid())
        return stopWithMessage(a, TooFewSamplesText);

    Calculation c = ahead.calculation.get();
    a.table = std::move(c.table);
    a.points = c.points;
    if (o.json) {
        a.curveFit = FitSettlingCurve(d);
        a.warnings = CurveFitWarnings(*a.curveFit, {d.Viscosity, d.LiquidDensity, d.SubstanceDensity, d.Height},
                                      o.separator);
    }
    writeOutput(o.outputs.table, a.baseName, [&](const std::string& f) {
        std::vector<std::vector<std::string>> rows;
        rows.emplace_back(TableHeader().begin(), TableHeader().end());
        for (const auto& row : a.table)
            rows.emplace_back(row.begin(), row.end());
        WriteCsv(f, rows, o.separator);
    });
    if (c.fittingFailure)
        std::rethrow_exception(c.fittingFailure);
    fitAndReport(a, std::move(c.fitting), o, drawings);
}

void analyzeRecord(FileAnalysis& a, TMeasureData& d, const AnalyzeOptions& o,
                   const std::function<void()>& beforeDrawing)
{
    if (o.interval)
        CutInterval(d, o.interval->lower, o.interval->upper);
    if (o.smooth)
        smoothMasses(d, *o.smooth);
    a.count = CheckedCount(d);
    // The parameters dialog reads its fields into the record; the chart does not use them. From here on
    // the record stays as it is.
    const int wrongField = readParameters(d, o);
    const bool calculating = wrongField == 0 && d.Count >= MinCalcSamples;
    // Qt's application starts, when a picture is to be drawn, before the threads below: while it sets up
    // the process (locale, environment) nothing else may run.
    if (beforeDrawing && (calculating || !o.outputs.chart.empty()))
        beforeDrawing();
    WorkAhead ahead(d, o, calculating);

    Drawings drawings(!o.outputs.chart.empty(), std::move(ahead.fit));
    std::promise<void> ended;
    std::jthread steps([&] {
        try {
            // The outputs of an input are durable together, once the last is written.
            const FolderSyncsAtEnd syncs;
            writeAndCalculate(a, d, o, wrongField, ahead, drawings);
            ended.set_value();
        } catch (...) {
            ended.set_exception(std::current_exception());
        }
    });
    drawings.serve(d, o, a.baseName);
    ended.get_future().get();
}

}  // namespace

const std::array<const char*, TableColumns>& TableHeader()
{
    return TableHeaderTexts;
}

const std::array<const char*, LawCount>& LawNames()
{
    static const std::array<const char*, LawCount> names = {"Gaudin", "Rosin-Rammler", "Normal", "LogNormal"};
    return names;
}

FileAnalysis AnalyzeInput(const std::string& file, const AnalyzeOptions& options,
                          const std::function<void()>& beforeDrawing)
{
    FileAnalysis a;
    a.file = options.testExample ? std::string(TestExampleName) : file;
    a.baseName = InputBaseName(a.file);

    // A fresh record for every input: a file shorter than a record leaves zero samples and the default
    // parameters in the part it does not cover.
    auto record = std::make_unique<MeasureRecord>();
    TMeasureData& d = record->data;
    try {
        if (options.testExample) {
            FillTestExample(d);
        } else {
            SetDefaultParameters(d);
            // The name's own bytes: a name that is not valid UTF-8 has no faithful QString. A sample that
            // is not a finite number is refused as "Открыть" refuses it.
            OpenMeasureFileAt(QByteArray::fromStdString(file), d);
        }
    } catch (const std::exception& e) {
        a.error = e.what();
        a.outcome = Outcome::FileError;
        return a;
    }

    try {
        analyzeRecord(a, d, options, beforeDrawing);
    } catch (const OutputError& e) {
        a.error = e.what();
        a.outcome = Outcome::FileError;
    } catch (const std::exception& e) {
        a.error = UserText(e);
        a.outcome = Outcome::CalculationError;
    }
    return a;
}

}  // namespace fm::cli
