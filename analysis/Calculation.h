// SPDX-License-Identifier: GPL-3.0-or-later
// "Расчет" in its order, the one procedure that the main window and fallmass-analyze both call: the
// parameters as read, the sedimentation points, the tangents mapped onto the results window's curve chart,
// the table rows, on request the fit of the whole settling curve, the law fitting, the report and the
// distribution picture. Each stage's result is kept, and the calculation ends at the first stage that
// refuses (with the message the windows show) or fails (with its exception, for the caller to raise where
// it shows that stage). Nothing here shows anything: the callers show or write the results in this order.
#pragma once

#include "analysis/CurveSize.h"
#include "analysis/LawFitting.h"
#include "analysis/Sedimentation.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TMeasureData;

namespace fm {

// The stages in their order.
enum class CalcStage { Parameters, Samples, Sedimentation, Tangents, Table, CurveFit, LawFitting, Report, Picture };

struct ChartSize {
    int Width = 0;
    int Height = 0;
};

// The results window's curve chart ("Просмотр") as its page lays it out in the application's style; the
// tangents are mapped onto it, and a series whose tangents cannot be mapped (all masses equal) ends the
// calculation there. The window passes the size it laid out (a test pins that the two agree);
// fallmass-analyze, without a window, this.
inline constexpr ChartSize ResultsCurveChartSize{601, 343};

struct CalculationSettings {
    char Separator = '.';                        // of the table, the report and the picture
    ChartSize CurveChart = ResultsCurveChartSize;
    bool FitWholeCurve = false;                  // the CurveFit stage: AnalyzeCurveSize
    bool DrawPicture = true;                     // false: the caller draws it with DrawCalculationPicture
};

// What each stage gave, as far as the calculation went.
struct CalculationResult {
    std::optional<CalcStage> End;        // the stage that ended it; nullopt: every stage asked for ran
    const char* StopMessage = nullptr;   // the refusal that ended it at End, as the windows show it
    std::exception_ptr Failure;          // or the failure that ended it at End

    std::optional<SedimentationPoints> Points;                // once the sedimentation was computed
    std::vector<TangentLine> Tangents;                        // N lines once mapped
    std::vector<std::array<std::string, TableColumns>> Table; // the rows made, also those before a failure
    std::optional<CurveSizeAnalysis> CurveSize;               // when asked for
    std::shared_ptr<const DistributionFit> Fit;               // once the law fitting returned
    std::vector<std::string> FitMessages;                     // its messages, to show before the report
    std::vector<std::string> Report;                          // the lines, also those before a failure
    QImage Picture;                                           // the distribution picture once drawn
    std::vector<std::string> PictureMessages;                 // its messages, to show after it

    // Stage `s` ran to its end (for the picture: when it was asked for).
    bool Completed(CalcStage s) const { return !End || *End > s; }
    // Raises the failure that ended the calculation at `s`, if that is how it ended.
    void RaiseAt(CalcStage s) const
    {
        if (End == s && Failure)
            std::rethrow_exception(Failure);
    }
};

// The refusal of the first two stages: WrongParameterText when a field did not read (`unreadField`, what
// ReadCalcParameters returned for the dialog's answers, is not 0), TooFewSamplesText for a record shorter
// than MinCalcSamples; null when the calculation proceeds.
const char* CalculationRefusal(const TMeasureData& data, int unreadField);

// Runs the stages on `data`, whose parameters ReadCalcParameters has read (`unreadField` its result). Never
// throws for faults of the data: they end the result at their stage.
CalculationResult RunCalculation(const TMeasureData& data, int unreadField, const CalculationSettings& settings);

// The stages from the law fitting on, for the pairs (R[i], P[i]), i < n (reordered by FitDistribution),
// into `result`; the picture when settings.DrawPicture.
void RunLawStages(CalculationResult& result, int32_t n, double* R, double* P, const CalculationSettings& settings);

// The picture stage for a result that ran through the report without it. Drawing text needs the Qt
// application.
void DrawCalculationPicture(CalculationResult& result, char sep);

}  // namespace fm
