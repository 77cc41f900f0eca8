// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/RunPlanning.h"

#include "analysis/Sedimentation.h"
#include "numeric/Checked.h"
#include "numeric/NumberText.h"
#include "record/MeasureData.h"
#include "texts/Texts.h"

#include <algorithm>
#include <cmath>

namespace fm {

namespace {

constexpr double MetresToMicrometres = 1000000.0;
constexpr double FitWindow = 0.1;  // the line through the last tenth of the run gives the mass and its rate

struct Line {
    Real value;  // at the last sample time
    Real slope;
};

// Least-squares line through samples [first, last) of the series, evaluated at the last sample's time.
Line fitLine(const double* time, const double* mass, int32_t first, int32_t last, Real base)
{
    const Real count = Real(last - first);
    Real st = 0.0;
    Real sm = 0.0;
    for (int32_t k = first; k < last; ++k) {
        st += Real(time[k]);
        sm += Real(mass[k]) - base;
    }
    const Real meanT = st / count;
    const Real meanM = sm / count;
    Real stt = 0.0;
    Real stm = 0.0;
    for (int32_t k = first; k < last; ++k) {
        const Real dt = Real(time[k]) - meanT;
        stt += dt * dt;
        stm += dt * (Real(mass[k]) - base - meanM);
    }
    const Real slope = stm / stt;
    return {meanM + slope * (Real(time[last - 1]) - meanT), slope};
}

RunEstimate estimate(const TMeasureData& data, const TMeasureData& calculation)
{
    RunEstimate e;
    const int32_t plannedPoints = calculation.CalcPoints;
    const int32_t n = data.Count;
    if (n < MinPlanningSamples || n > MaxSamples)
        return e;
    const double* time = TimeSeries(data);
    const double* mass = MassSeries(data);
    for (int32_t k = 1; k < n; ++k)
        if (!(time[k] > time[k - 1]))
            return e;
    const Real elapsed = time[n - 1];
    if (!(elapsed > Real(0)))
        return e;

    // Masses count from the lightest sample, as the calculation counts them.
    const auto [lightest, heaviest] = std::minmax_element(mass, mass + n);
    const Real base = *lightest;
    const Real windowStart = elapsed * Real(1.0 - FitWindow);
    int32_t first = static_cast<int32_t>(std::lower_bound(time, time + n, windowStart.value()) - time);
    first = std::min(first, n - MinPlanningSamples / 2);
    const Line line = fitLine(time, mass, first, n, base);
    // Nothing on the pan yet, or a series that ends at its lightest (falling masses): no estimate.
    if (!(line.value > Real(0.001) * (Real(*heaviest) - base)) || !(line.value > Real(0)))
        return e;
    // A run that has settled completely may end on a flat or, by the balance's noise, slightly falling line.
    const Real slope = line.slope > Real(0) ? line.slope : Real(0);

    e.Elapsed = elapsed.value();
    e.Mass = line.value.value();
    e.GrowthPerMinute = (slope / line.value * Real(60)).value();
    e.Growth = (elapsed * slope / line.value).value();

    // The first time the pan held half of the present mass. Counting the samples below half, rather than
    // looking for the first one above, keeps a single noisy reading from moving it far.
    const Real half = line.value / Real(2);
    const auto below = std::count_if(mass, mass + n, [&](double m) { return Real(m) - base < half; });
    e.SamplesBeforeHalfMass = static_cast<int32_t>(below);
    e.HalfMassTime = time[std::min<int32_t>(e.SamplesBeforeHalfMass, n - 1)];
    if (!(e.HalfMassTime > 0.0))
        return {};
    e.PlannedPoints = plannedPoints;

    const Real densityDifference = Real(calculation.SubstanceDensity) - Real(calculation.LiquidDensity);
    if (densityDifference > Real(0)) {
        const Real c = Real(9) * Real(calculation.Viscosity) * Real(calculation.Height)
                       / (densityDifference * Real(2) * Real(GravityAcceleration) * elapsed);
        if (c > Real(0))
            e.SmallestRadius = (Sqrt(c) * Real(MetresToMicrometres)).value();
    }

    const Real runOverHalfMassTime = elapsed / Real(e.HalfMassTime);
    const double needed = std::ceil((Real(PointsBeforeHalfMass) * runOverHalfMassTime).value());
    e.NeededPoints = static_cast<int32_t>(std::min(needed, 1.0e6));
    if (e.SamplesBeforeHalfMass < MinSamplesBeforeHalfMass)
        e.Sampling = RunSampling::TooSparse;
    else if (e.SamplesBeforeHalfMass > MaxSamplesBeforeHalfMass)
        e.Sampling = RunSampling::TooDense;
    if (e.Growth > SettledGrowthLimit)
        e.Verdict = RunVerdict::TooShort;
    else if (e.Sampling != RunSampling::Fits || runOverHalfMassTime > Real(MaxRunOverHalfMassTime)
             || e.NeededPoints > MaxCalcPoints)
        e.Verdict = RunVerdict::TooLongForPoints;
    else if (plannedPoints >= e.NeededPoints)
        e.Verdict = RunVerdict::Enough;
    else
        e.Verdict = RunVerdict::NeedMorePoints;
    return e;
}

// Two significant digits are all a status line needs of an estimate.
std::string approximately(double v, char sep) { return FormatSignificant(v, 2, sep); }

}  // namespace

RunEstimate EstimateRun(const TMeasureData& series, const TMeasureData& calculation)
{
    try {
        return estimate(series, calculation);
    } catch (const ArithmeticError&) {
        // Readings so odd that the estimate cannot be formed (equal masses over the window, huge values):
        // the status line then says nothing about the run rather than something wrong.
        return {};
    }
}

std::string RunEstimateText(const RunEstimate& e, char sep)
{
    if (e.Verdict == RunVerdict::NotYet)
        return {};
    std::string text = FormatText(TranslateText("fm::RunPlanning", "осаждение: прирост %1 %/мин"),
                                  {approximately(e.GrowthPerMinute * 100.0, sep)});
    if (e.SmallestRadius)
        text += FormatText(TranslateText("fm::RunPlanning", ", осели частицы от %1 мкм"),
                           {approximately(*e.SmallestRadius, sep)});
    switch (e.Verdict) {
    case RunVerdict::TooShort:
        text += TranslateText("fm::RunPlanning", "; серия коротка для расчета");
        break;
    case RunVerdict::Enough:
        text += TranslateText("fm::RunPlanning", "; серия достаточна для расчета");
        break;
    case RunVerdict::NeedMorePoints:
        text += FormatText(TranslateText("fm::RunPlanning", "; серия достаточна для расчета при N от %1 (задано %2)"),
                           {std::to_string(e.NeededPoints), std::to_string(e.PlannedPoints)});
        break;
    case RunVerdict::TooLongForPoints:
        if (e.Sampling == RunSampling::TooSparse)
            text += FormatText(
                TranslateText("fm::RunPlanning", "; измерения редки для расчета: до половины массы %1 (нужно от %2)"),
                {std::to_string(e.SamplesBeforeHalfMass), std::to_string(MinSamplesBeforeHalfMass)});
        else if (e.Sampling == RunSampling::TooDense)
            text += FormatText(TranslateText("fm::RunPlanning",
                                             "; измерения часты для расчета: до половины массы %1 (нужно не более %2)"),
                               {std::to_string(e.SamplesBeforeHalfMass), std::to_string(MaxSamplesBeforeHalfMass)});
        else
            text += TranslateText("fm::RunPlanning",
                                  "; серия длиннее нужной: даже при N = 100 крупные частицы не разрешаются");
        break;
    case RunVerdict::NotYet:
        break;
    }
    return text;
}

}  // namespace fm
