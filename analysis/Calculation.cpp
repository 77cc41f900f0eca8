// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Calculation.h"

#include "analysis/CalcTexts.h"
#include "analysis/DistributionPlot.h"
#include "analysis/LawReport.h"
#include "chart/Canvas.h"
#include "record/MeasureData.h"

#include <utility>

namespace fm {

namespace {

void stop(CalculationResult& r, CalcStage stage, const char* message)
{
    r.End = stage;
    r.StopMessage = CalcMessageText(message);
}

// Runs one stage; a failure ends the calculation there. Returns whether the stage ran to its end.
template <typename Stage>
bool run(CalculationResult& r, CalcStage stage, Stage work)
{
    try {
        work();
        return true;
    } catch (...) {
        r.End = stage;
        r.Failure = std::current_exception();
        return false;
    }
}

}  // namespace

const char* CalculationRefusal(const TMeasureData& data, int unreadField)
{
    if (unreadField != 0)
        return WrongParameterText;
    // The spline under tension is defined from three samples on; a shorter record has nothing to analyse.
    if (data.Count < MinCalcSamples)
        return TooFewSamplesText;
    return nullptr;
}

CalculationResult RunCalculation(const TMeasureData& data, int unreadField, const CalculationSettings& settings)
{
    CalculationResult r;
    if (const char* refusal = CalculationRefusal(data, unreadField)) {
        stop(r, unreadField != 0 ? CalcStage::Parameters : CalcStage::Samples, refusal);
        return r;
    }
    if (!run(r, CalcStage::Sedimentation, [&] { r.Points = ComputeSedimentation(data); }))
        return r;
    const SedimentationPoints& p = *r.Points;
    const int32_t n = p.N;
    if (!run(r, CalcStage::Tangents, [&] {
            const auto lines = TangentLines(p, settings.CurveChart.Width, settings.CurveChart.Height);
            r.Tangents.assign(lines.begin(), lines.begin() + n);
        }))
        return r;
    if (!run(r, CalcStage::Table, [&] {
            r.Table.reserve(static_cast<size_t>(n));
            for (int32_t i = 1; i <= n; ++i)
                r.Table.push_back(TableRow(p, i, settings.Separator));
        }))
        return r;
    if (settings.FitWholeCurve && !run(r, CalcStage::CurveFit, [&] {
            r.CurveSize = AnalyzeCurveSize(data, settings.Separator);
        }))
        return r;
    // The fitting sorts its pairs in place: the table keeps the points' order.
    std::array<double, MaxCalcPoints> radii = p.Radius;
    std::array<double, MaxCalcPoints> increments = p.Increment;
    RunLawStages(r, n, radii.data(), increments.data(), settings);
    return r;
}

void RunLawStages(CalculationResult& r, int32_t n, double* R, double* P, const CalculationSettings& settings)
{
    LawFittingStage stage;
    if (!run(r, CalcStage::LawFitting, [&] { stage = FitDistribution(n, R, P); }))
        return;
    r.Fit = std::move(stage.Fit);
    if (stage.NoData) {
        stop(r, CalcStage::LawFitting, NoDataMessage);
        return;
    }
    r.FitMessages = std::move(stage.Messages);
    if (!run(r, CalcStage::Report, [&] { AppendReport(*r.Fit, settings.Separator, r.Report); }))
        return;
    if (settings.DrawPicture)
        DrawCalculationPicture(r, settings.Separator);
}

void DrawCalculationPicture(CalculationResult& r, char sep)
{
    run(r, CalcStage::Picture, [&] {
        QImage picture = NewPicture(DistributionPictureWidth, DistributionPictureHeight);
        {
            TCanvas canvas(picture);
            r.PictureMessages = DrawFittedDistribution(canvas, *r.Fit, sep);
        }
        r.Picture = std::move(picture);
    });
}

}  // namespace fm
