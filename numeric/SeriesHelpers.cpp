// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/SeriesHelpers.h"

#include "numeric/Checked.h"

namespace fm {

double ArrayMin(int32_t n, const double* A)
{
    double m = A[0];
    for (int32_t i = 1; i < n; ++i)
        if (A[i] <= m)
            m = A[i];
    return m;
}

double ArrayMax(int32_t n, const double* A)
{
    double m = A[0];
    for (int32_t i = 1; i < n; ++i)
        if (A[i] >= m)
            m = A[i];
    return m;
}

void WidenEqualRange(double& Lo, double& Hi)
{
    if (Lo == Hi) {
        Lo = (Real(Lo) - 1.0).value();
        Hi = (Real(Hi) + 1.0).value();
    }
}

void CopyArray(int32_t n, const double* Src, double* Dst)
{
    for (int32_t i = 0; i < n; ++i)
        Dst[i] = Src[i];
}

void LineFit(int32_t n, const double* X, const double* Y, double& A0, double& A1)
{
    Real sx, sy, sxx, sxy;
    for (int32_t i = 0; i < n; ++i) {
        const Real x = X[i];
        const Real y = Y[i];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const Real count = static_cast<double>(n);
    const Real det = count * sxx - sx * sx;
    // Both quotients are formed before either output is written, so a fault leaves A0 and A1 as they were.
    const Real a0 = (sy * sxx - sx * sxy) / det;
    const Real a1 = (count * sxy - sx * sy) / det;
    A0 = a0.value();
    A1 = a1.value();
}

double LineValue(double x, double A0, double A1) { return (Real(A1) * x + A0).value(); }

std::string SecToMinSec(double Seconds)
{
    const Real seconds = Seconds;
    const int32_t m = Trunc((seconds / 60.0).value());
    const int32_t s = RoundEven((seconds - Real(60.0) * static_cast<double>(m)).value());
    return std::to_string(m) + ":" + std::to_string(s);
}

}  // namespace fm
