// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/SmoothFuncs.h"

#include "numeric/Splines.h"

#include <vector>

namespace fm {

void SmoothSeries(int32_t n, const double* X, double* Y, double Smooth)
{
    if (n < 3)
        return;
    // The four coefficient arrays and the new values in one zero-filled block. Every value is computed
    // before the first one is stored, so an error anywhere leaves Y as it was.
    const size_t size = static_cast<size_t>(n);
    std::vector<double> work(5 * size, 0.0);
    double* d = work.data();
    double* c = d + size;
    double* b = c + size;
    double* a = b + size;
    double* smoothed = a + size;
    SplineSmooth(n, X, Y, Smooth, d, c, b, a);
    for (int32_t i = 0; i < n; ++i)
        smoothed[i] = SplineSmoothValue(X[i], n, X, Y, d, c, b, a);
    for (int32_t i = 0; i < n; ++i)
        Y[i] = smoothed[i];
}

}  // namespace fm
