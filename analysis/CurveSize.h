// SPDX-License-Identifier: GPL-3.0-or-later
// What the fit of the whole settling curve gives a laboratory for one series: the four fitted laws, the
// statistics of the best one, the warnings of Stokes' law and the verdict on the run's length. One home for
// the window "Размер по кривой" and fallmass-analyze's JSON and summary; beside the original calculation,
// which it neither reads nor changes. Plain functions, no display.
#pragma once

#include "analysis/CurveFit.h"
#include "analysis/GrainStatistics.h"
#include "analysis/RunPlanning.h"

#include <optional>
#include <string>
#include <vector>

struct TMeasureData;

namespace fm {

struct CurveSizeAnalysis {
    CurveFitResult Fit;
    std::optional<GrainStatistics> Statistics;  // of the best law; none when no law was fitted or its
    std::string StatisticsFailure;              // quantiles are not finite (then the reason, in Russian)
    std::vector<std::string> Warnings;          // Stokes' law for the best law's sizes
    RunEstimate Run;                            // the run rule on the series, for the planned N
};

// The series of `record` (Count, Time, Mass, after the operator's cut and smoothing) with its calculation
// inputs (CalcPoints, viscosity, densities, height). Never throws for faults of the data.
CurveSizeAnalysis AnalyzeCurveSize(const TMeasureData& record, char sep);

// The verdict's name in the outputs: "enough", "too_short" (also while no estimate can be made),
// "more_points", "too_long".
const char* RunVerdictName(RunVerdict verdict);

}  // namespace fm
