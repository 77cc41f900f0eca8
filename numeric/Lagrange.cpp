// Lagrange interpolation polynomial in its textbook form, sum of Y[i] times the basis polynomial of node i.
#include "numeric/Splines.h"

#include "numeric/Checked.h"

namespace fm {

double LagrangValue(double x, int32_t n, const double* X, const double* Y)
{
    if (n > LagrangeMaxPoints)
        throw InterpolationError("Lagrange interpolation takes at most 100 points");
    const Real rx = x;
    Real sum = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const Real xi = X[i];  // also checks a node that has no factor to meet (n = 1, repeated nodes)
        Real p = 1.0;
        for (int32_t j = 0; j < n; ++j) {
            if (j == i || X[j] == X[i])  // a repeated node's factor is skipped: no division by zero
                continue;
            p = (rx - X[j]) * p / (xi - X[j]);
        }
        sum = sum + p * Y[i];
    }
    return sum.value();
}

}  // namespace fm
