// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/IntervalCut.h"

#include "numeric/Checked.h"
#include "numeric/SeriesHelpers.h"
#include "texts/Texts.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace fm {

int32_t CheckedCount(const TMeasureData& d)
{
    const int32_t n = d.Count;
    if (n < 0 || n > MaxSamples)
        throw std::runtime_error(FormatText(
            TranslateText("fm::IntervalCut", "Неверное число измерений в записи: %1. Оно должно быть от 0 до %2."),
            {std::to_string(n), std::to_string(MaxSamples)}));
    return n;
}

namespace {

// A time that is not a finite number has no place between two bounds: without this check the comparisons
// below would drop it silently, even when the whole range is kept.
void requireFiniteTimes(int32_t n, const double* t)
{
    for (int32_t i = 0; i < n; ++i) {
        if (std::isfinite(t[i]))
            continue;
        const std::string pattern =
            std::isnan(t[i]) ? TranslateText("fm::IntervalCut", "Выбор интервала невозможен: время отсчета %1 "
                                                                "не является числом. Данные не изменены.")
                             : TranslateText("fm::IntervalCut", "Выбор интервала невозможен: время отсчета %1 "
                                                                "бесконечно. Данные не изменены.");
        throw std::runtime_error(FormatText(pattern, {std::to_string(i + 1)}));
    }
}

}  // namespace

void CutInterval(TMeasureData& d, double lower, double upper)
{
    const int32_t n = CheckedCount(d);
    requireFiniteTimes(n, TimeSeries(d));
    // The source is a copy of the record as it is now; the result is built in a second copy, so the
    // parameters and the slots above the new count carry over and a fault leaves `d` untouched.
    auto source = std::make_unique<MeasureRecord>();
    source->data = d;
    auto result = std::make_unique<MeasureRecord>();
    result->data = d;

    int32_t kept = 0;
    if (n > 0) {
        const double* t = TimeSeries(source->data);
        const double* m = MassSeries(source->data);
        const Real tmin = ArrayMin(n, t);
        const Real tmax = ArrayMax(n, t);
        const double lo = (tmin + (tmax - tmin) * Real(lower)).value();
        const double hi = (tmin + (tmax - tmin) * Real(upper)).value();
        double* keptTime = TimeSeries(result->data);
        double* keptMass = MassSeries(result->data);
        for (int32_t i = 0; i < n; ++i) {
            if (lo <= t[i] && t[i] <= hi) {
                keptTime[kept] = t[i];
                keptMass[kept] = m[i];
                ++kept;
            }
        }
        if (kept > 0) {
            const Real first = ArrayMin(kept, keptTime);
            Real step;
            if (kept >= 2)
                step = Real(keptTime[1]) - Real(keptTime[0]);
            else if (n >= 2)
                step = Real(t[1]) - Real(t[0]);  // one kept sample: the spacing before the cut
            else
                step = first;  // nothing to measure a spacing on: the sample keeps its time
            for (int32_t i = 0; i < kept; ++i)
                keptTime[i] = (Real(keptTime[i]) - first + step).value();
        }
    }
    result->data.Count = kept;
    d = result->data;
}

}  // namespace fm
