// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileAnalysis.h"

#include "analysis/CalcTexts.h"
#include "analysis/ReportFile.h"
#include "chart/Canvas.h"
#include "chart/PictureFiles.h"
#include "cli/OutputGuards.h"
#include "cli/SeriesChart.h"
#include "cli/TextFiles.h"
#include "cli/WorkAhead.h"
#include "files/SafeWrite.h"
#include "numeric/Checked.h"
#include "numeric/NumberText.h"
#include "numeric/SmoothFuncs.h"
#include "record/IntervalCut.h"
#include "record/MeasureFiles.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace fm::cli {

namespace {

const char* const TestExampleName = "test.dat";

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
// at the file's step. Making the bytes is part of the analysis, not a write: its failure is no file error.
struct PictureFile {
    QByteArray bytes;
    std::exception_ptr failure;

    std::string_view made() const
    {
        if (failure)
            std::rethrow_exception(failure);
        return {bytes.constData(), static_cast<size_t>(bytes.size())};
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
    a.outcome = ExitStatus::CalculationError;
}

// A picture drawn for the analysis, with the messages its drawing gave and its output file; or the failure
// of its drawing, raised at its step.
struct Drawing {
    QImage picture;
    std::vector<std::string> messages;
    PictureFile file;
    std::exception_ptr failure;

    const Drawing& drawn() const
    {
        if (failure)
            std::rethrow_exception(failure);
        return *this;
    }
};

template <typename Draw>
Drawing draw(Draw paint)
{
    Drawing drawing;
    try {
        paint(drawing);
    } catch (...) {
        drawing.failure = std::current_exception();
    }
    return drawing;
}

// The pictures, drawn on the thread that started Qt's application, before any output is written: the chart
// when it is asked for, and the distribution picture once the calculation has run through the report.
struct Drawings {
    Drawing chart;
    Drawing picture;
};

Drawings drawPictures(const TMeasureData& d, const AnalyzeOptions& o, const std::string& baseName,
                      WorkAhead& ahead, bool calculating)
{
    Drawings drawings;
    if (!o.outputs.chart.empty())
        drawings.chart = draw([&](Drawing& c) {
            c.picture = DrawSeriesChart(d, o.chartMode, o.chartSize.width, o.chartSize.height, o.separator,
                                        c.messages);
            c.file = pictureFile(c.picture, o.outputs.chart, baseName, true);
        });
    if (!calculating)
        return drawings;
    CalculationResult& calculation = *ahead.calculation();
    if (calculation.End)
        return drawings;  // ended before the picture
    DrawCalculationPicture(calculation, o.separator);
    drawings.picture = draw([&](Drawing& p) {
        calculation.RaiseAt(CalcStage::Picture);
        p.picture = calculation.Picture;
        p.messages = calculation.PictureMessages;
        p.file = pictureFile(p.picture, o.outputs.picture, baseName, false);
    });
    return drawings;
}

// The steps of the windows in their order, from the chart on: each output written when its turn comes
// with what the drawing and the work ahead made, and their failures raised at the step where they belong.
void writeInOrder(FileAnalysis& a, const TMeasureData& d, const AnalyzeOptions& o, WorkAhead& ahead,
                  const Drawings& drawings)
{
    if (!o.outputs.chart.empty()) {
        // Drawing is part of the calculation: a curve that cannot be drawn is not a file error. The picture is
        // kept as the window shows it (axes and message) and the analysis goes on, but the status says the
        // chart failed.
        const Drawing& chart = drawings.chart.drawn();
        a.messages.insert(a.messages.end(), chart.messages.begin(), chart.messages.end());
        if (!chart.messages.empty())
            a.outcome = ExitStatus::CalculationError;
        const std::string_view bytes = chart.file.made();
        writeOutput(o.outputs.chart, a.baseName, [&](const std::string& f) { WriteFileWhole(f, bytes); });
    }

    a.parameters = CalcParametersUsed{d.CalcPoints, d.Viscosity, d.LiquidDensity, d.SubstanceDensity, d.Height};
    writeOutput(o.outputs.dat, a.baseName, [&](const std::string& f) { WriteFileWhole(f, MeasureFileBytes(d)); });
    if (!o.outputs.txt.empty()) {
        const std::string& bytes = ahead.text().made();
        writeOutput(o.outputs.txt, a.baseName, [&](const std::string& f) { WriteFileWhole(f, bytes); });
    }
    if (!o.outputs.xlsx.empty()) {
        const std::string& bytes = ahead.workbook().made();
        writeOutput(o.outputs.xlsx, a.baseName, [&](const std::string& f) { WriteFileWhole(f, bytes); });
    }

    a.calculation = ahead.calculation();
    const CalculationResult& c = *a.calculation;
    if (c.End == CalcStage::Parameters || c.End == CalcStage::Samples)
        return stopWithMessage(a, c.StopMessage);
    c.RaiseAt(CalcStage::Sedimentation);
    c.RaiseAt(CalcStage::Tangents);
    c.RaiseAt(CalcStage::Table);
    a.table = c.Table;
    a.points = c.Points;
    c.RaiseAt(CalcStage::CurveFit);
    a.curveSize = c.CurveSize;
    writeOutput(o.outputs.table, a.baseName, [&](const std::string& f) {
        std::vector<std::vector<std::string>> rows;
        rows.emplace_back(TableHeader().begin(), TableHeader().end());
        for (const auto& row : a.table)
            rows.emplace_back(row.begin(), row.end());
        WriteCsv(f, rows, o.separator);
    });

    c.RaiseAt(CalcStage::LawFitting);
    a.fit = c.Fit;
    if (c.End == CalcStage::LawFitting)
        return stopWithMessage(a, c.StopMessage);
    a.messages.insert(a.messages.end(), c.FitMessages.begin(), c.FitMessages.end());
    collectLaws(a, a.fit->Best == Law::None && !c.FitMessages.empty());
    a.report = c.Report;
    c.RaiseAt(CalcStage::Report);
    a.reportProduced = true;
    writeOutput(o.outputs.report, a.baseName, [&](const std::string& f) { WriteFileWhole(f, ReportFileBytes(a.report)); });

    const Drawing& picture = drawings.picture.drawn();
    a.picture = picture.picture;
    a.messages.insert(a.messages.end(), picture.messages.begin(), picture.messages.end());
    const std::string_view bytes = picture.file.made();
    writeOutput(o.outputs.picture, a.baseName, [&](const std::string& f) { WriteFileWhole(f, bytes); });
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
    const int unreadField = readParameters(d, o);
    const bool calculating = CalculationRefusal(d, unreadField) == nullptr;
    // Qt's application starts, when a picture is to be drawn, before the work ahead: while it sets up the
    // process (locale, environment) nothing else may run.
    if (beforeDrawing && (calculating || !o.outputs.chart.empty()))
        beforeDrawing();
    CalculationSettings settings;
    settings.Separator = o.separator;
    settings.FitWholeCurve = o.json || !o.summary.empty();
    settings.DrawPicture = false;  // drawn here, on the thread that started Qt's application
    WorkAhead ahead(d, o, unreadField, calculating, settings);
    const Drawings drawings = drawPictures(d, o, a.baseName, ahead, calculating);
    // The outputs of an input are durable together, once the last is written.
    const FolderSyncsAtEnd syncs;
    writeInOrder(a, d, o, ahead, drawings);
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
        a.outcome = ExitStatus::FileError;
        return a;
    }

    try {
        analyzeRecord(a, d, options, beforeDrawing);
    } catch (const OutputError& e) {
        a.error = e.what();
        a.outcome = ExitStatus::FileError;
    } catch (const std::exception& e) {
        a.error = UserText(e);
        a.outcome = ExitStatus::CalculationError;
    }
    return a;
}

}  // namespace fm::cli
