// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileAnalysis.h"

#include "analysis/CalcTexts.h"
#include "analysis/DistributionPlot.h"
#include "analysis/ReportFile.h"
#include "chart/Canvas.h"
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

#include <QFile>

#include <algorithm>
#include <functional>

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

template <typename Write>
void writeOutput(const std::string& pattern, const std::string& baseName, Write write)
{
    if (pattern.empty())
        return;
    try {
        write(QString::fromLocal8Bit(ExpandOutputName(pattern, baseName)));
    } catch (const std::exception& e) {
        throw OutputError(e.what());
    }
}

void savePicture(const QImage& image, const QString& fileName)
{
    if (!fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        SavePictureAsBmp(image, fileName);
        return;
    }
    const QByteArray bytes = EncodePng(image);
    WriteFileWhole(QFile::encodeName(fileName).toStdString(), std::string_view(bytes.constData(), bytes.size()));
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

// CalcLittle2: law fitting, report and picture.
void fitAndReport(FileAnalysis& a, const SedimentationPoints& p, const AnalyzeOptions& o,
                  const std::function<void()>& beforeDrawing)
{
    std::array<double, MaxCalcPoints> radii = p.Radius;
    std::array<double, MaxCalcPoints> increments = p.Increment;
    LawFittingStage stage = FitDistribution(p.N, radii.data(), increments.data());
    a.fit = std::move(stage.Fit);
    if (stage.NoData) {
        stopWithMessage(a, NoDataMessage);
        return;
    }
    a.messages.insert(a.messages.end(), stage.Messages.begin(), stage.Messages.end());
    collectLaws(a, a.fit->Best == Law::None && !stage.Messages.empty());

    AppendReport(*a.fit, o.separator, a.report);
    a.reportProduced = true;
    writeOutput(o.outputs.report, a.baseName, [&](const QString& f) { SaveReportLines(a.report, f); });

    if (beforeDrawing)
        beforeDrawing();
    a.picture = NewPicture(DistributionPictureWidth, DistributionPictureHeight);
    TCanvas canvas(a.picture);
    const std::vector<std::string> messages = DrawFittedDistribution(canvas, *a.fit, o.separator);
    a.messages.insert(a.messages.end(), messages.begin(), messages.end());
    writeOutput(o.outputs.picture, a.baseName, [&](const QString& f) { SavePictureAsBmp(a.picture, f); });
}

void analyzeRecord(FileAnalysis& a, TMeasureData& d, const AnalyzeOptions& o,
                   const std::function<void()>& beforeDrawing)
{
    if (o.interval)
        CutInterval(d, o.interval->lower, o.interval->upper);
    if (o.smooth)
        smoothMasses(d, *o.smooth);
    a.count = CheckedCount(d);
    if (!o.outputs.chart.empty()) {
        // Drawing is part of the calculation: a curve that cannot be drawn is not a file error. The picture is
        // kept as the window shows it (axes and message) and the analysis goes on, but the status says the
        // chart failed.
        const std::size_t messagesBefore = a.messages.size();
        if (beforeDrawing)
            beforeDrawing();
        const QImage chart =
            DrawSeriesChart(d, o.chartMode, o.chartSize.width, o.chartSize.height, o.separator, a.messages);
        if (a.messages.size() != messagesBefore)
            a.outcome = Outcome::CalculationError;
        writeOutput(o.outputs.chart, a.baseName, [&](const QString& f) { savePicture(chart, f); });
    }

    const int wrongField = readParameters(d, o);
    a.parameters = CalcParametersUsed{d.CalcPoints, d.Viscosity, d.LiquidDensity, d.SubstanceDensity, d.Height};
    writeOutput(o.outputs.dat, a.baseName, [&](const QString& f) { SaveMeasureFile(f, d); });
    writeOutput(o.outputs.txt, a.baseName, [&](const QString& f) { SaveTextExport(f, d, o.separator); });
    writeOutput(o.outputs.xlsx, a.baseName, [&](const QString& f) {
        WriteSeriesWorkbook(QFile::encodeName(f).toStdString(), d.Count, TimeSeries(d), MassSeries(d));
    });
    if (wrongField != 0)
        return stopWithMessage(a, WrongParameterText);
    if (d.Count < MinCalcSamples)
        return stopWithMessage(a, TooFewSamplesText);

    const SedimentationPoints p = ComputeSedimentation(d);
    TangentLines(p, CurveChartWidth, CurveChartHeight);
    for (int32_t i = 1; i <= p.N; ++i)
        a.table.push_back(TableRow(p, i, o.separator));
    a.points = p;
    writeOutput(o.outputs.table, a.baseName, [&](const QString& f) {
        std::vector<std::vector<std::string>> rows;
        rows.emplace_back(TableHeader().begin(), TableHeader().end());
        for (const auto& row : a.table)
            rows.emplace_back(row.begin(), row.end());
        WriteCsv(f, rows, o.separator);
    });

    fitAndReport(a, p, o, beforeDrawing);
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
            // The name's own bytes: a name that is not valid UTF-8 has no faithful QString.
            LoadMeasureFileAt(QByteArray::fromStdString(file), d);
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
