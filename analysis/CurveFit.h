// SPDX-License-Identifier: GPL-3.0-or-later
// The fit of the whole settling curve: the exact curve of a homogeneous suspension, fitted to the measured
// series for each of four size laws, with d10, d50 and d90 as Stokes diameters, a 95 % interval of d50, the
// residual RMS and Akaike's criterion. Beside the original calculation, never instead of it; used by
// fallmass-analyze's JSON output. Plain functions, no display.
#pragma once

#include "analysis/SettlingLaws.h"
#include "analysis/StokesLaw.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TMeasureData;

namespace fm {

// The measured series: Count samples, times in s since the suspension was mixed (> 0, increasing), masses in
// g; Weight, when given, the weight of each sample's squared residual (> 0), otherwise every sample weighs 1.
struct CurveData {
    int32_t Count = 0;
    const double* Time = nullptr;
    const double* Mass = nullptr;
    const double* Weight = nullptr;
    SettlingColumn Column;
};

// Why a 95 % interval of d50 is or is not given.
enum class IntervalStatus {
    Given,          // both bounds given
    RunTooShort,    // the run ended before particles of the interval's lower bound had fallen the height
    NotDetermined,  // the data do not fix d50 (singular covariance, or wider than a factor of 10)
};

struct LawCurveFit {
    CurveLaw Law = CurveLaw::Gaudin;
    bool Fitted = false;
    std::string Failure;           // why not, when not fitted
    LawParameters Parameters{};    // the natural parameters above
    double TotalMass = 0.0;        // g, M: the mass that would finally lie on the pan
    double Offset = 0.0;           // g, the balance's reading with an empty pan
    double D10 = 0.0;              // um, Stokes diameters
    double D50 = 0.0;
    double D90 = 0.0;
    IntervalStatus Interval = IntervalStatus::NotDetermined;
    std::optional<double> D50Low;  // um, the 95 % interval of d50 when Interval is Given
    std::optional<double> D50High;
    double RmsG = 0.0;             // root mean square of the residuals, g (unweighted)
    double Aic = 0.0;              // n ln(chi2 / n) + 2 p, p = 4
    int32_t Iterations = 0;
};

struct CurveFitResult {
    std::string Failure;  // why nothing was fitted (too few samples, times, densities); empty otherwise
    std::array<LawCurveFit, CurveLawCount> Laws{};
    std::optional<CurveLaw> Best;  // the fitted law of lowest Aic
    double FinestUm = 0.0;    // the sizes the run covers: the Stokes diameters that fall the height in the
    double CoarsestUm = 0.0;  // last and in the first sample's time (0 when nothing was fitted)
};

// The samples the fit needs at least.
constexpr int32_t MinCurveFitSamples = 8;

// Fits the settling curve P(t) = offset + M * SettledShare(law, parameters, ClearingDiameter(t)) to the data
// for each law by weighted non-linear least squares over the law's parameters, M and the offset. Never
// throws for faults of the data: they end up in Failure (the whole fit's or a law's).
CurveFitResult FitSettlingCurve(const CurveData& data);
// The same for a record's samples (Count, Time, Mass) and its calculation inputs, each sample weighing 1.
CurveFitResult FitSettlingCurve(const TMeasureData& record);

// The warnings of Stokes' law (StokesWarnings) for the sizes of the best law, from its d10 to its d90; none
// when no law was fitted.
std::vector<std::string> CurveFitWarnings(const CurveFitResult& fit, const SettlingColumn& column, char sep);

}  // namespace fm
