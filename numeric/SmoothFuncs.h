// Smoothing of a measured series in place by the cubic smoothing spline (the "spline smoothing" command).
#pragma once

#include <cstdint>

namespace fm {

// Replaces Y[0..n-1] by the smoothing spline's values at X[0..n-1]. Y is left untouched when the
// construction fails (the error propagates) and when n < 3.
void SmoothSeries(int32_t n, const double* X, double* Y, double Smooth);

}  // namespace fm
