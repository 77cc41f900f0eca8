// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/CurveSize.h"

#include "numeric/Checked.h"
#include "record/MeasureData.h"

namespace fm {

// The fit runs first because the warnings and the statistics both read its result, while the run
// estimate needs only the record. An exception from the statistics is turned into text in
// StatisticsFailure, so the fit, the warnings and the run estimate still reach the caller.
CurveSizeAnalysis AnalyzeCurveSize(const TMeasureData& record, char sep)
{
    CurveSizeAnalysis a;
    a.Fit = FitSettlingCurve(record);
    a.Warnings = CurveFitWarnings(a.Fit, {record.Viscosity, record.LiquidDensity, record.SubstanceDensity,
                                          record.Height}, sep);
    if (a.Fit.Best) {
        const LawCurveFit& best = a.Fit.Laws[static_cast<size_t>(*a.Fit.Best)];
        try {
            a.Statistics = ComputeGrainStatistics(best.Law, best.Parameters, a.Fit.FinestUm, a.Fit.CoarsestUm);
        } catch (const std::exception& e) {
            a.StatisticsFailure = UserText(e);
        }
    }
    a.Run = EstimateRun(record, record);
    return a;
}

const char* RunVerdictName(RunVerdict verdict)
{
    switch (verdict) {
    case RunVerdict::Enough: return "enough";
    case RunVerdict::NeedMorePoints: return "more_points";
    case RunVerdict::TooLongForPoints: return "too_long";
    // Both verdicts share one name, so a reader of the output cannot tell them apart.
    case RunVerdict::NotYet:
    case RunVerdict::TooShort: return "too_short";
    }
    return "too_short";
}

}  // namespace fm
