// SPDX-License-Identifier: GPL-3.0-or-later
// Any byte string opened as a measurement file, then what Fallmass does with such a record: the main chart
// in every drawing mode with both derivative curves and the points, then the calculation with N taken from
// the input, the results window's charts, the law fitting, the report and the distribution picture, and the
// fit of the whole curve with its statistics. An arithmetic fault ends a step as it ends a command in the
// program (the default error box); anything else - a crash, a sanitizer report, a hang or a leak - is a
// fault. The charts are small and the record is cut to 1000 samples so one input stays cheap.
#include "FuzzSupport.h"

#include "analysis/CurveFit.h"
#include "analysis/DistributionPlot.h"
#include "analysis/GrainStatistics.h"
#include "analysis/LawFitting.h"
#include "analysis/LawReport.h"
#include "analysis/Sedimentation.h"
#include "chart/Canvas.h"
#include "chart/windows/SimpleChart.h"
#include "numeric/Checked.h"
#include "numeric/NumberText.h"
#include "record/MeasureFiles.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Beyond this many samples an input only costs more time (the drawing and the splines are linear in the
// count, and nothing changes its course above the Lagrange limit of 100): the record is cut after Open.
constexpr int32_t MaxFuzzSamples = 1000;
constexpr int ChartWidth = 240;
constexpr int ChartHeight = 140;
constexpr std::array AllModes = {TSCDrawing::ByLine,      TSCDrawing::ByMultiLine, TSCDrawing::BySplineStrain,
                                  TSCDrawing::BySplineSmooth, TSCDrawing::ByHistogram, TSCDrawing::BySpline2P,
                                  TSCDrawing::BySpline3P,  TSCDrawing::ByLagrang};

struct Scene {
    QTemporaryDir dir;
    QString file;
    TSimpleChart chart;    // configured as the main window's chart
    TSimpleChart results;  // the results window's three charts, one after the other
};

Scene& scene()
{
    static Scene* s = [] {
        fm::fuzz::StartGuiOnce();
        auto* sc = new Scene;
        if (!sc->dir.isValid())
            std::abort();
        sc->file = sc->dir.filePath(QStringLiteral("input.dat"));
        TSimpleChart& c = sc->chart;
        c.resize(ChartWidth, ChartHeight);
        c.setSCXDrawingMode(TSCXDrawing::ByTime);
        c.setSCYDrawingMode(TSCYDrawing::ByFixed);
        c.setSCDrawingModeChange(true);
        c.setSCDrawingDiff(true);
        c.setSCDrawPoints(true);
        c.Diff1Item->setChecked(true);
        c.Diff2Item->setChecked(true);
        sc->results.resize(ChartWidth, ChartHeight);
        return sc;
    }();
    return *s;
}

// The main window's chart after Open: every mode, both derivative curves, the points.
void showOnChart(TSimpleChart& chart, TMeasureData& d, uint8_t style)
{
    chart.setSCXDrawingMode(style & 1 ? TSCXDrawing::ByNormal : TSCXDrawing::ByTime);
    chart.setSCYDrawingMode(style & 2 ? TSCYDrawing::ByExponent : TSCYDrawing::ByFixed);
    chart.setSCSmoothValue(style & 4 ? 10.0 : 0.0);
    chart.SetData(d.Count, TimeSeries(d), MassSeries(d));
    for (TSCDrawing mode : AllModes) {
        chart.setSCDrawingMode(mode);
        try {
            chart.Repaint();
        } catch (const std::runtime_error&) {
            // the derivative curves have no guard of their own: the error box of the command
        }
    }
}

// The results window's charts: the points with the tension spline over time, and both histograms over the
// radii (the integral one with its points).
void showResults(TSimpleChart& chart, const fm::SedimentationPoints& p)
{
    struct View {
        const double* x;
        const double* y;
        TSCXDrawing xDrawing;
        TSCDrawing mode;
        bool points;
    };
    const View views[] = {{p.Tau.data(), p.Mass.data(), TSCXDrawing::ByTime, TSCDrawing::BySplineStrain, false},
                          {p.Radius.data(), p.Sum.data(), TSCXDrawing::ByNormal, TSCDrawing::ByHistogram, true},
                          {p.Radius.data(), p.Increment.data(), TSCXDrawing::ByNormal, TSCDrawing::ByHistogram, false}};
    for (const View& v : views) {
        chart.setSCXDrawingMode(v.xDrawing);
        chart.setSCDrawingMode(v.mode);
        chart.setSCDrawPoints(v.points);
        chart.SetData(p.N, v.x, v.y);
        try {
            chart.Repaint();
        } catch (const std::runtime_error&) {
        }
    }
}

// "Расчет" without its windows: the dialog's texts as the dialog shows them, read back, then the stages of
// CalcClick and CalcLittle2 in their order.
void calculate(TMeasureData& d, int32_t n, char sep, TSimpleChart& results)
{
    fm::CalcParameterTexts texts;
    texts.points = std::to_string(n);
    texts.numbers = {fm::FormatGeneral(d.Viscosity, sep), fm::FormatGeneral(d.LiquidDensity, sep),
                     fm::FormatGeneral(d.SubstanceDensity, sep), fm::FormatGeneral(d.Height, sep)};
    if (fm::ReadCalcParameters(d, texts, sep) != 0 || d.Count < fm::MinCalcSamples)
        return;

    // The fit of the whole curve and what fallmass-analyze's JSON builds on it. The fit never throws; the
    // statistics raise only arithmetic faults.
    const fm::CurveFitResult fit = fm::FitSettlingCurve(d);
    fm::CurveFitWarnings(fit, {d.Viscosity, d.LiquidDensity, d.SubstanceDensity, d.Height}, sep);
    if (fit.Best) {
        const fm::LawCurveFit& best = fit.Laws[static_cast<size_t>(*fit.Best)];
        try {
            fm::ComputeGrainStatistics(best.Law, best.Parameters, fit.FinestUm, fit.CoarsestUm);
        } catch (const fm::ArithmeticError&) {
        }
    }

    fm::SedimentationPoints p;
    try {
        p = fm::ComputeSedimentation(d);
        showResults(results, p);
        fm::TangentLines(p, ChartWidth, ChartHeight);
        for (int32_t i = 1; i <= p.N; ++i)
            fm::TableRow(p, i, sep);
    } catch (const std::runtime_error&) {
        return;
    }

    std::array<double, fm::MaxCalcPoints> radii = p.Radius;
    std::array<double, fm::MaxCalcPoints> increments = p.Increment;
    fm::LawFittingStage stage;
    try {
        stage = fm::FitDistribution(p.N, radii.data(), increments.data());
    } catch (const std::runtime_error&) {
        return;
    }
    if (stage.NoData)
        return;
    std::vector<std::string> report;
    try {
        fm::AppendReport(*stage.Fit, sep, report);
    } catch (const std::runtime_error&) {
        return;
    }
    QImage picture = fm::NewPicture(fm::DistributionPictureWidth, fm::DistributionPictureHeight);
    fm::TCanvas canvas(picture);
    fm::DrawFittedDistribution(canvas, *stage.Fit, sep);
}

}  // namespace

// The application, the charts and every font the pictures use are set up before the first input, outside
// its time limit: the test example goes once through the whole way with both separators.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Scene& s = scene();
    auto record = std::make_unique<MeasureRecord>();
    for (char sep : {'.', ','}) {
        FillTestExample(record->data);
        showOnChart(s.chart, record->data, 0);
        calculate(record->data, 10, sep, s.results);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scene& s = scene();
    {
        QFile f(s.file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
            std::abort();
    }

    // The program starts with the test example; Open overlays the file on the record.
    auto record = std::make_unique<MeasureRecord>();
    TMeasureData& d = record->data;
    FillTestExample(d);
    try {
        fm::LoadMeasureFile(s.file, d);
    } catch (const fm::FileError&) {
        return 0;
    }

    d.Count = std::min(d.Count, MaxFuzzSamples);

    const uint8_t last = size ? data[size - 1] : 0;
    showOnChart(s.chart, d, last);
    calculate(d, 2 + (last & 0x7f) % 99, last & 0x80 ? ',' : '.', s.results);
    return 0;
}
