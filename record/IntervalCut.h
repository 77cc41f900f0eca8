// SPDX-License-Identifier: GPL-3.0-or-later
// The interval cut of the measurement record: keeps the samples whose times lie between two fractions of
// the series' time range and shifts the kept times to start one sampling step after zero. Used by the
// "Выбор интервала" command and by the command-line tool.
#pragma once

#include "record/MeasureData.h"

#include <cstdint>

namespace fm {

// The record's Count; std::runtime_error when it lies outside 0..MaxSamples (a damaged or foreign file),
// so that no routine indexes the arrays past their end.
int32_t CheckedCount(const TMeasureData& d);

// Cuts `d` to the samples with L <= Time <= U (both ends included), where L and U are `lower` and `upper`
// (0..1, lower <= upper) of the way from the smallest to the largest time. The kept samples move to
// slots 1..k in their order; the calculation inputs and the slots above k keep their values.
// Times are then shifted: Time[i] = Time[i] - min + step, with step = Time[2] - Time[1] of the cut series.
// A cut that keeps one sample has no step of its own: the spacing of the series before the cut is taken
// (its first two samples), so the sample gets the time of one interval as in a polled series; when the
// series before the cut had a single sample too, that sample keeps its time. A cut that keeps none gives
// Count 0. A series with a time that is NaN or infinite is refused with std::runtime_error naming the
// sample. Arithmetic faults raise fm::ArithmeticError. On any error `d` is unchanged (the result is built in
// a temporary copy and stored at the end).
void CutInterval(TMeasureData& d, double lower, double upper);

}  // namespace fm
