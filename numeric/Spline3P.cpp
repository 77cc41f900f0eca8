// SPDX-License-Identifier: GPL-3.0-or-later
// Cubic interpolating spline: G. E. Forsythe, M. A. Malcolm, C. B. Moler, "Computer Methods for
// Mathematical Computations", 1977, section 4.4 (routines SPLINE and SEVAL). While the tridiagonal system
// is solved, C holds s''/6 and B, D hold the matrix; the end rows fit the third derivative of the cubic
// through the four end points.
#include "numeric/Splines.h"

#include "numeric/Checked.h"
#include "numeric/IntervalSearch.h"

namespace fm {

void Spline3P(int32_t n, const double* X, const double* Y, double* B, double* C, double* D)
{
    if (n < 3)
        return;
    const int32_t last = n - 1;

    D[0] = (Real(X[1]) - X[0]).value();
    C[1] = ((Real(Y[1]) - Y[0]) / D[0]).value();
    for (int32_t i = 1; i < last; ++i) {
        D[i] = (Real(X[i + 1]) - X[i]).value();
        B[i] = (Real(2.0) * (Real(D[i - 1]) + D[i])).value();
        C[i + 1] = ((Real(Y[i + 1]) - Y[i]) / D[i]).value();
        C[i] = (Real(C[i + 1]) - C[i]).value();
    }

    B[0] = -D[0];
    B[last] = -D[last - 1];
    C[0] = 0.0;
    C[last] = 0.0;
    if (n >= 4) {
        Real c0 = Real(C[2]) / (Real(X[3]) - X[1]) - Real(C[1]) / (Real(X[2]) - X[0]);
        Real cl = Real(C[last - 1]) / (Real(X[last]) - X[last - 2]) - Real(C[last - 2]) / (Real(X[last - 1]) - X[last - 3]);
        c0 = c0 * D[0] * D[0] / (Real(X[3]) - X[0]);
        cl = -cl * D[last - 1] * D[last - 1] / (Real(X[last]) - X[last - 3]);
        C[0] = c0.value();
        C[last] = cl.value();
    }

    for (int32_t i = 1; i < n; ++i) {
        const Real t = Real(D[i - 1]) / B[i - 1];
        B[i] = (Real(B[i]) - t * D[i - 1]).value();
        C[i] = (Real(C[i]) - t * C[i - 1]).value();
    }

    C[last] = (Real(C[last]) / B[last]).value();
    for (int32_t i = last - 1; i >= 0; --i)
        C[i] = ((Real(C[i]) - Real(D[i]) * C[i + 1]) / B[i]).value();

    B[last] = ((Real(Y[last]) - Y[last - 1]) / D[last - 1] + Real(D[last - 1]) * (Real(C[last - 1]) + Real(2.0) * C[last])).value();
    for (int32_t i = 0; i < last; ++i) {
        B[i] = ((Real(Y[i + 1]) - Y[i]) / D[i] - Real(D[i]) * (Real(C[i + 1]) + Real(2.0) * C[i])).value();
        D[i] = ((Real(C[i + 1]) - C[i]) / D[i]).value();
        C[i] = (Real(3.0) * C[i]).value();
    }
    C[last] = (Real(3.0) * C[last]).value();
    D[last] = D[last - 1];
}

double Spline3PValue(double x, int32_t n, const double* X, const double* Y, const double* B, const double* C,
                     const double* D)
{
    const Real rx = x;
    if (n < 3)
        return detail::FewNodesValue(rx, n, X, Y).value();
    const int32_t i = detail::FindInterval(x, n, X) - 1;
    const Real dx = rx - X[i];
    return (((Real(D[i]) * dx + C[i]) * dx + B[i]) * dx + Y[i]).value();
}

}  // namespace fm
