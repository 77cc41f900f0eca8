// SPDX-License-Identifier: GPL-3.0-or-later
// How far a sedimentation run has come while it is polled, and whether it is already long enough for the
// calculation with the planned number of points. The main window's polling status line shows it; plain
// functions over the series so far, without display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct TMeasureData;

namespace fm {

// The run is long enough for "Расчет" with N points, smoothed before it with the weight docs/validation.md
// gives, when all of these hold at its last sample time T (tau_half is the time at which the pan held half
// of the present mass):
// - the mass still grows slowly: (T / M) dM/dt <= SettledGrowthLimit, so little of the powder is left
//   unweighed and the finest class of the calculation holds little of the result;
// - the samples before tau_half number MinSamplesBeforeHalfMass to MaxSamplesBeforeHalfMass. Fewer lose the
//   coarse half: the calculation counts masses from the first (lightest) sample, and what settled before it
//   is missing from the coarsest class. More leave the balance's noise in the tangents, and no smoothing
//   weight tried removed it;
// - the run is at most MaxRunOverHalfMassTime * tau_half long: longer runs read the median low even with
//   100 points;
// - the N points resolve the coarse half: N * tau_half / T >= PointsBeforeHalfMass (the calculation's
//   points are T/N apart).
// On the powders of the validation suite (tests/validation, docs/validation.md) every run that met them all
// gave the chosen law's median within 10 % of the true median Stokes radius from exact readings or whole-mg
// steps, and within 15 % with 1 to 2 mg of noise.
constexpr double SettledGrowthLimit = 0.08;
constexpr int32_t MinSamplesBeforeHalfMass = 7;
constexpr int32_t MaxSamplesBeforeHalfMass = 12;
constexpr double MaxRunOverHalfMassTime = 12.0;
constexpr double PointsBeforeHalfMass = 5.0;

enum class RunVerdict {
    NotYet,           // no estimate yet: too few samples, or no mass on the pan
    TooShort,         // the mass still grows too fast
    Enough,           // long enough for the planned N
    NeedMorePoints,   // long enough for NeededPoints (<= 100), not for the planned N
    TooLongForPoints  // no N will do: the run is longer than MaxRunOverHalfMassTime * tau_half, or the
                      // samples before tau_half are too few or too many (Sampling says which)
};

// How the samples before tau_half suit the calculation.
enum class RunSampling {
    Fits,       // MinSamplesBeforeHalfMass .. MaxSamplesBeforeHalfMass
    TooSparse,  // fewer: the coarse half settled between too few readings
    TooDense    // more: the readings' steps and noise outweigh the coarse half's tangents
};

struct RunEstimate {
    RunVerdict Verdict = RunVerdict::NotYet;
    double Elapsed = 0.0;        // s, time of the last sample
    double Mass = 0.0;           // g, the mass at that time from the line through the last tenth of the run
    double GrowthPerMinute = 0.0;  // relative rate of mass gain, 1/min: (dM/dt) / M * 60
    double Growth = 0.0;         // (T / M) dM/dt, dimensionless: 1 while nothing has cleared, 0 when all has
    double HalfMassTime = 0.0;   // s, first sample time with at least half of Mass
    std::optional<double> SmallestRadius;  // um, Stokes radius that just falls the height in T (none when the
                                           // solid is not denser than the liquid)
    int32_t PlannedPoints = 0;   // N of the calculation as planned
    int32_t NeededPoints = 0;    // smallest N that resolves the coarse half (may exceed 100)
    int32_t SamplesBeforeHalfMass = 0;  // samples taken before HalfMassTime
    RunSampling Sampling = RunSampling::Fits;
};

// The samples needed before an estimate is made.
constexpr int32_t MinPlanningSamples = 10;

// Estimates the run from the samples of `series` (Count, Time, Mass: times increasing) for the calculation
// that `calculation` plans: its CalcPoints, viscosity, densities and height. The mass and its rate come from the least-squares line
// through the samples of the last tenth of the elapsed time (at least MinPlanningSamples / 2 samples); a line
// that no longer rises counts as no growth. Fewer than MinPlanningSamples samples, no mass on the pan at the
// end (above the lightest sample), or times that do not increase give NotYet. Never throws for data faults.
RunEstimate EstimateRun(const TMeasureData& series, const TMeasureData& calculation);

// The status-line text: "осаждение: прирост 0,42 %/мин, осели частицы от 6,1 мкм; серия достаточна для
// расчета" and its other verdicts (a sampling that does not fit names the samples before tau_half and the
// bound); empty for NotYet.
std::string RunEstimateText(const RunEstimate& e, char sep);

}  // namespace fm
