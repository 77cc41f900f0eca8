// SPDX-License-Identifier: GPL-3.0-or-later
// Parabolic (quadratic) interpolating spline with knots at the interval midpoints: the second derivative
// is the constant M[i] from the midpoint left of node i to the midpoint right of it, the curve passes
// through every node and its slope is continuous (C. de Boor, "A Practical Guide to Splines", 1978,
// ch. IV, quadratic interpolation at the nodes with knots between them). Continuity of the slope at each
// inner node gives the tridiagonal rows; the end rows tie M[0] and M[n-1] to their neighbours.
#include "numeric/Splines.h"

#include "numeric/Checked.h"
#include "numeric/IntervalSearch.h"

#include <vector>

namespace fm {

void Spline2P(int32_t n, const double* X, const double* Y, double* M)
{
    if (n < 3)
        return;
    const int32_t last = n - 1;
    constexpr double Diagonal = 3.0;
    constexpr double EndCoupling = 0.5;

    // The diagonal is 3 in every row, so it needs no array of its own; one block holds the super-diagonal,
    // the right-hand side (eliminated in place) and the eliminated diagonal.
    const size_t size = static_cast<size_t>(n);
    std::vector<double> work(3 * size);
    double* sup = work.data();
    double* rhs = sup + size;
    double* diagE = rhs + size;
    double* rhsE = rhs;
    for (int32_t j = 1; j < last; ++j) {
        const Real hl = Real(X[j]) - X[j - 1];
        const Real hr = Real(X[j + 1]) - X[j];
        const Real lambda = hl / (Real(X[j + 1]) - X[j - 1]);
        M[j] = lambda.value();
        sup[j] = (Real(1.0) - lambda).value();
        rhs[j] = (Real(8.0) * ((Real(Y[j + 1]) - Y[j]) * hl - (Real(Y[j]) - Y[j - 1]) * hr) / (hl * hr * (hl + hr))).value();
    }
    sup[0] = EndCoupling;
    rhs[0] = 0.0;
    M[last] = EndCoupling;
    rhs[last] = 0.0;

    diagE[0] = Diagonal;
    for (int32_t i = 1; i < n; ++i) {
        diagE[i] = (Real(Diagonal) - Real(sup[i - 1]) / diagE[i - 1] * M[i]).value();
        rhsE[i] = (Real(rhs[i]) - Real(rhsE[i - 1]) / diagE[i - 1] * M[i]).value();
    }

    M[last] = (Real(rhsE[last]) / diagE[last]).value();
    for (int32_t i = last - 1; i >= 0; --i)
        M[i] = ((Real(rhsE[i]) - Real(sup[i]) * M[i + 1]) / diagE[i]).value();
}

// The piece is found by bisection; for increasing X it is the piece a scan from X[0] would find: the
// first node not below x, at least node 1 and at most node n-1.
double Spline2PValue(double x, int32_t n, const double* X, const double* Y, const double* M)
{
    const Real rx = x;
    if (n < 3)
        return detail::FewNodesValue(rx, n, X, Y).value();
    const int32_t i = detail::FindInterval(x, n, X);
    const Real h = Real(X[i]) - X[i - 1];
    const Real t = rx - X[i - 1];
    const Real w = rx - (Real(X[i - 1]) + X[i]) / 2.0;
    const Real q = w.value() > 0.0 ? w * w : Real(0.0);
    return (t * t * M[i - 1] / 2.0 + ((Real(Y[i]) - Y[i - 1]) / h - h * (Real(3.0) * M[i - 1] + M[i]) / 8.0) * t + Y[i - 1]
            + (Real(M[i]) - M[i - 1]) * q / 2.0)
        .value();
}

}  // namespace fm
