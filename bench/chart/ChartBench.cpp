// SPDX-License-Identifier: GPL-3.0-or-later
// SetData + Repaint of a full-HD chart: the main window's live curve (ByMultiLine, 10000 points), the sampled
// modes at 1920 px and the Lagrange polynomial through 100 points. Run from a Release build.
#include "chart/windows/SimpleChart.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1000;

// A settling curve like the balance records: rising, flattening, with a little noise.
void series(int n, std::vector<double>& x, std::vector<double>& y)
{
    x.resize(n);
    y.resize(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 5.0 * (i + 1);
        y[i] = 12.0 * (1.0 - std::exp(-x[i] / (n * 1.5))) + 0.01 * std::sin(i * 12.9898);
    }
}

void repaintChart(benchmark::State& state, TSCDrawing mode, int n, bool diffs = false)
{
    TSimpleChart chart;
    chart.resize(Width, Height);
    chart.setSCDrawingMode(mode);
    chart.setSCXDrawingMode(TSCXDrawing::ByTime);
    chart.setSCYDrawingMode(TSCYDrawing::ByFixed);
    chart.setSCXTitle(QStringLiteral("t, mm:ss"));
    chart.setSCYTitle(QStringLiteral("M, g"));
    chart.Diff1Item->setChecked(diffs);
    chart.Diff2Item->setChecked(diffs);
    std::vector<double> x, y;
    series(n, x, y);
    for (auto _ : state) {
        chart.SetData(n, x.data(), y.data());
        chart.Repaint();
        // The picture taken as a host would take it to draw on: the next Repaint rebuilds it whole, which is
        // what these figures measure (a repaint of the same series otherwise finds nothing changed).
        benchmark::DoNotOptimize(chart.Picture().constBits());
    }
}

void BM_MultiLine10000(benchmark::State& s) { repaintChart(s, TSCDrawing::ByMultiLine, 10000); }
void BM_SplineStrain10000(benchmark::State& s) { repaintChart(s, TSCDrawing::BySplineStrain, 10000); }
void BM_SplineSmooth10000(benchmark::State& s) { repaintChart(s, TSCDrawing::BySplineSmooth, 10000); }
void BM_Spline3P10000(benchmark::State& s) { repaintChart(s, TSCDrawing::BySpline3P, 10000); }
void BM_Spline2P10000(benchmark::State& s) { repaintChart(s, TSCDrawing::BySpline2P, 10000); }
void BM_Lagrange100(benchmark::State& s) { repaintChart(s, TSCDrawing::ByLagrang, 100); }
void BM_SplineStrainWithDiffs10000(benchmark::State& s) { repaintChart(s, TSCDrawing::BySplineStrain, 10000, true); }

BENCHMARK(BM_MultiLine10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplineStrain10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplineSmooth10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spline3P10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spline2P10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lagrange100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplineStrainWithDiffs10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
