// SPDX-License-Identifier: GPL-3.0-or-later
// Small stateless routines over series: extremes, range widening, copying, the least-squares line and the
// minutes-and-seconds text of a time label. Used by the chart, the interval cut and the computation.
// A series is a const double* with an int32_t count n; element 0 is the first sample.
#pragma once

#include <cstdint>
#include <string>

namespace fm {

// Smallest / largest of A[0..n-1]; ties take the later element. With n <= 1 the result is A[0]
// (also for n = 0), so A must hold at least one element.
double ArrayMin(int32_t n, const double* A);
double ArrayMax(int32_t n, const double* A);
// Exactly equal bounds become Lo - 1 and Hi + 1; otherwise both stay. NaN bounds are not equal.
void WidenEqualRange(double& Lo, double& Hi);
// Dst[i] = Src[i] for i = 0..n-1; nothing for n <= 0.
void CopyArray(int32_t n, const double* Src, double* Dst);
// Least-squares line y = A0 + A1 x. Det = n Sxx - Sx^2 is not tested first: no points, one point or equal
// abscissae raise the arithmetic error of the division; A0 and A1 are written only on success.
void LineFit(int32_t n, const double* X, const double* Y, double& A0, double& A1);
double LineValue(double x, double A0, double A1);
// "m:s": minutes truncated toward zero, then the remaining seconds rounded half to even; no zero padding.
std::string SecToMinSec(double Seconds);

}  // namespace fm
