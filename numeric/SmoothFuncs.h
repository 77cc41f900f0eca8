// SPDX-License-Identifier: GPL-3.0-or-later
// Smoothing of a measured series in place by the cubic smoothing spline (the "spline smoothing" command).
#pragma once

#include <cstdint>

namespace fm {

// Replaces Y[0..n-1] by the smoothing spline's values at X[0..n-1] (SplineSmooth with weight Smooth, then
// SplineSmoothValue at every node). Y is left untouched when n < 3 and when anything fails: every new value
// is computed before the first is stored, and the error propagates.
void SmoothSeries(int32_t n, const double* X, double* Y, double Smooth);

}  // namespace fm
