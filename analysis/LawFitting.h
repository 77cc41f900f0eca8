// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting the four distribution laws to a sedimentation analysis: the class table with its integral and
// differential fractions, the four least-squares fits, the choice of the law with the smallest integral
// error. The report (LawReport.h) and the picture (DistributionPlot.h) are the stages after it.
#pragma once

#include "analysis/DistributionLaws.h"
#include "analysis/SizeClasses.h"
#include "texts/Texts.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fm {

enum class Law { None = 0, Gaudin = 1, RosinRammler = 2, Normal = 3, LogNormal = 4 };
constexpr int LawCount = 4;

// As written; shown through CalcMessageText (CalcTexts.h).
inline constexpr const char* NoDataMessage = TranslatableText("fm::Calculation", "Нет данных!");
inline constexpr const char* CannotFinishMessage = TranslatableText("fm::Calculation", "Невозможно закончить расчет");

struct LawEstimate {
    double First = 0.0;   // l, a, S or ln S
    double Second = 0.0;  // a, b, d50 or ln d50
    double Q = 0.0;       // sum of squared differences of the integral fractions
};

// Everything one call of the fitting computes. Values not reached because of a failure stay 0.
struct DistributionFit {
    TSizeClasses Classes;
    std::vector<double> F;  // integral fraction up to and including class i (index i - 1); last is 0.9999
    std::vector<double> G;  // differential fraction of class i per micrometre
    std::array<LawEstimate, LawCount> Laws{};  // Gaudin, Rosin-Rammler, normal, log-normal
    Law Best = Law::None;
};

// Result of the class table and fitting stage.
struct LawFittingStage {
    bool NoData = false;                     // N <= 0: only NoDataMessage is to be shown
    std::unique_ptr<DistributionFit> Fit;    // always set
    std::vector<std::string> Messages;       // to show, in order, before the report is written
};

// Sorts the pairs (R[i], P[i]) by ascending radius in place with the exchange sort over all i and all j
// (pairs of equal radius keep the order this sort gives them).
void SortByRadius(int32_t n, double* R, double* P);

// The fits, each over Classes.ClassCount classes; they raise fm::ArithmeticError on degenerate tables
// (one class, zero radii).
void FitGaudin(const TSizeClasses& classes, const double* F, double& l, double& a, double& q);
void FitRosinRammler(const TSizeClasses& classes, const double* F, double& a, double& b, double& q);
void FitNormal(const TSizeClasses& classes, const double* F, double& s, double& d50, double& q);
void FitLogNormal(const TSizeClasses& classes, const double* F, double& lnS, double& lnD50, double& q);

// The law with the smallest Q below 1E34; equal errors keep the earlier law; Law::None when there is none.
Law ChooseLaw(const std::array<LawEstimate, LawCount>& laws);

// Sorts R and P (reordering the caller's arrays), weighs the classes and, when there are any, trims them,
// forms F and G, fits the four laws and chooses one. A negative increment weighs 0. The weights are not
// protected: a largest increment of 0 raises fm::ArithmeticError out of this call. Any failure from the
// trimming to the choice is caught: the stage then holds CannotFinishMessage and no chosen law.
LawFittingStage FitDistribution(int32_t n, double* R, double* P);

}  // namespace fm
