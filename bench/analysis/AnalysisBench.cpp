// SPDX-License-Identifier: GPL-3.0-or-later
// The whole calculation behind "Расчет" for a full record (10000 samples, 100 points), without windows:
// spline and points, table texts, law fitting, report and the distribution picture; the run estimate that
// every poll tick adds to the status line; and the fit of the whole curve.
#include "analysis/CurveFit.h"
#include "analysis/DistributionPlot.h"
#include "analysis/LawFitting.h"
#include "analysis/LawReport.h"
#include "analysis/RunPlanning.h"
#include "analysis/Sedimentation.h"
#include "chart/Canvas.h"
#include "record/MeasureData.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// A settling curve sampled every second, with a small ripple like a balance's noise.
std::unique_ptr<MeasureRecord> FullRecord()
{
    auto record = std::make_unique<MeasureRecord>();
    TMeasureData& d = record->data;
    d.Count = MaxSamples;
    SetDefaultParameters(d);
    d.CalcPoints = fm::MaxCalcPoints;
    for (int k = 1; k <= MaxSamples; ++k) {
        d.Time[k - 1] = k;
        d.Mass[k - 1] = 2.0 * (1.0 - std::exp(-k / 2500.0)) + std::log(k + 50.0) / 12 + 0.0005 * std::sin(k * 0.37);
    }
    return record;
}

void WholeCalculation(benchmark::State& state)
{
    const auto record = FullRecord();
    QImage picture = fm::NewPicture(fm::DistributionPictureWidth, fm::DistributionPictureHeight);
    for (auto _ : state) {
        const fm::SedimentationPoints p = fm::ComputeSedimentation(record->data);
        size_t textBytes = 0;
        for (int32_t i = 1; i <= p.N; ++i)
            for (const std::string& cell : fm::TableRow(p, i, '.'))
                textBytes += cell.size();
        auto radii = p.Radius;
        auto increments = p.Increment;
        const fm::LawFittingStage stage = fm::FitDistribution(p.N, radii.data(), increments.data());
        std::vector<std::string> report;
        fm::AppendReport(*stage.Fit, '.', report);
        picture = fm::NewPicture(fm::DistributionPictureWidth, fm::DistributionPictureHeight);
        fm::TCanvas canvas(picture);
        const auto messages = fm::DrawFittedDistribution(canvas, *stage.Fit, '.');
        if (!stage.Messages.empty() || !messages.empty() || report.size() != 32)
            state.SkipWithError("the calculation did not finish");
        benchmark::DoNotOptimize(textBytes);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(WholeCalculation)->Unit(benchmark::kMillisecond);

// The polling status line's estimate over a full series, with its text.
void RunEstimateAt10000Samples(benchmark::State& state)
{
    const auto record = FullRecord();
    for (auto _ : state) {
        const fm::RunEstimate e = fm::EstimateRun(record->data, record->data);
        const std::string text = fm::RunEstimateText(e, ',');
        if (text.empty())
            state.SkipWithError("no estimate");
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(RunEstimateAt10000Samples)->Unit(benchmark::kMicrosecond);

// The fit of the whole curve, all four laws, over 10000 samples: a log-normal powder (d50 20 um, sg 2) of
// 3 g settling in water over 0.1 m, polled every second, with 1 mg of noise in whole milligrams.
void CurveFitAt10000Samples(benchmark::State& state)
{
    const auto record = std::make_unique<MeasureRecord>();
    TMeasureData& d = record->data;
    SetDefaultParameters(d);
    d.Count = MaxSamples;
    d.Viscosity = 0.001;
    d.LiquidDensity = 1000;
    d.SubstanceDensity = 2650;
    d.Height = 0.1;
    const fm::SettlingColumn column{d.Viscosity, d.LiquidDensity, d.SubstanceDensity, d.Height};
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0.0, 0.001);
    for (int k = 1; k <= MaxSamples; ++k) {
        d.Time[k - 1] = k;
        const double share = fm::SettledShare(fm::CurveLaw::LogNormal, {20, 2}, fm::ClearingDiameter(k, column));
        d.Mass[k - 1] = std::nearbyint((3.0 * share + noise(random)) * 1000) / 1000;
    }
    for (auto _ : state) {
        const fm::CurveFitResult r = fm::FitSettlingCurve(d);
        if (r.Best != fm::CurveLaw::LogNormal)
            state.SkipWithError("the log-normal law did not fit best");
        benchmark::DoNotOptimize(r.Laws.data());
    }
}
BENCHMARK(CurveFitAt10000Samples)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The picture's texts need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
