#include "numeric/SmoothFuncs.h"

#include "numeric/Splines.h"

#include <vector>

namespace fm {

void SmoothSeries(int32_t n, const double* X, double* Y, double Smooth)
{
    if (n < 3)
        return;
    std::vector<double> d(n, 0.0), c(n, 0.0), b(n, 0.0), a(n, 0.0);
    SplineSmooth(n, X, Y, Smooth, d.data(), c.data(), b.data(), a.data());
    // Every value is computed before the first one is stored, so an error anywhere leaves Y as it was.
    std::vector<double> smoothed(n);
    for (int32_t i = 0; i < n; ++i)
        smoothed[i] = SplineSmoothValue(X[i], n, X, Y, d.data(), c.data(), b.data(), a.data());
    for (int32_t i = 0; i < n; ++i)
        Y[i] = smoothed[i];
}

}  // namespace fm
