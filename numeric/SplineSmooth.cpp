// SPDX-License-Identifier: GPL-3.0-or-later
// Cubic smoothing spline with clamped ends: minimises sum (Y[i] - g(X[i]))^2 + Smooth * integral g''^2
// with g'(X[0]) and g'(X[n-1]) fixed to the end chord slopes. C. H. Reinsch, "Smoothing by spline
// functions", Numer. Math. 10 (1967) 177-183, in the second-derivative form (R + Smooth Q'Q) M = Q'Y - b
// of P. J. Green, B. W. Silverman, "Nonparametric Regression and Generalized Linear Models", 1994, ch. 2.
// The symmetric pentadiagonal system is solved by elimination without pivoting, M[i] = alpha[i] M[i+1]
// + beta[i] M[i+2] + gamma[i] (a banded LDL'-like sweep; no full matrix).
#include "numeric/Splines.h"

#include "numeric/Checked.h"
#include "numeric/IntervalSearch.h"

#include <vector>

namespace fm {

void SplineSmooth(int32_t n, const double* X, const double* Y, double Smooth, double* D, double* C, double* B,
                  double* A)
{
    if (n < 3)
        return;
    const int32_t last = n - 1;
    const Real lambda = Smooth;

    // One block for the bands d, e, f, the right-hand side r and the elimination's alpha, beta, gamma.
    // The widths h[j] = X[j+1] - X[j] are recomputed where needed; the solution M overwrites gamma and the
    // smoothed values g overwrite r. Bands beyond the matrix (e[n-1], f[n-2], f[n-1]) stay 0.
    const size_t size = static_cast<size_t>(n);
    std::vector<double> work(7 * size, 0.0);
    double* d = work.data();
    double* e = d + size;
    double* f = e + size;
    double* r = f + size;
    double* alpha = r + size;
    double* beta = alpha + size;
    double* gamma = beta + size;
    double* m = gamma;
    double* g = r;

    auto h = [&](int32_t j) -> Real { return Real(X[j + 1]) - X[j]; };
    // Reciprocal of a width; the widths outside the data (j = -1, j = n-1) count as 0.
    auto recip = [&](int32_t j) -> Real { return j < 0 || j >= last ? Real(0.0) : Real(1.0) / h(j); };

    {
        const Real h0 = h(0), hL = h(last - 1);
        d[0] = (h0 / 3.0 + Real(2.0) * lambda / (h0 * h0)).value();
        d[last] = (hL / 3.0 + Real(2.0) * lambda / (hL * hL)).value();
    }
    for (int32_t i = 1; i < last; ++i) {
        const Real hl = h(i - 1), hr = h(i);
        const Real rl = Real(1.0) / hl, rr = Real(1.0) / hr;
        const Real sum = rl + rr;
        d[i] = ((hl + hr) / 3.0 + lambda * (rl * rl + sum * sum + rr * rr)).value();
        r[i] = ((Real(Y[i + 1]) - Y[i]) / hr - (Real(Y[i]) - Y[i - 1]) / hl).value();
    }
    for (int32_t i = 0; i < last; ++i) {
        const Real hi = h(i);
        e[i] = (hi / 6.0 - (lambda / hi) * (recip(i - 1) + Real(2.0) / hi + recip(i + 1))).value();
    }
    for (int32_t i = 0; i + 2 < n; ++i)
        f[i] = (lambda / (h(i) * h(i + 1))).value();

    alpha[0] = (-Real(e[0]) / d[0]).value();
    beta[0] = (-Real(f[0]) / d[0]).value();
    gamma[0] = (Real(r[0]) / d[0]).value();
    {
        const Real mu = Real(e[0]) * alpha[0] + d[1];
        alpha[1] = (-(Real(e[0]) * beta[0] + e[1]) / mu).value();
        beta[1] = (-Real(f[1]) / mu).value();
        gamma[1] = ((Real(r[1]) - Real(e[0]) * gamma[0]) / mu).value();
    }
    for (int32_t l = 2; l < n; ++l) {
        const Real nu = Real(f[l - 2]) * alpha[l - 2] + e[l - 1];
        const Real mu = nu * alpha[l - 1] + d[l] + Real(f[l - 2]) * beta[l - 2];
        alpha[l] = (-(nu * beta[l - 1] + e[l]) / mu).value();
        beta[l] = (-Real(f[l]) / mu).value();
        gamma[l] = ((Real(r[l]) - nu * gamma[l - 1] - Real(f[l - 2]) * gamma[l - 2]) / mu).value();
    }

    // Back substitution, in place: m[i] replaces gamma[i] once m[i+1] and m[i+2] are known.
    m[last - 1] = (Real(alpha[last - 1]) * m[last] + gamma[last - 1]).value();
    for (int32_t i = last - 2; i >= 0; --i)
        m[i] = (Real(alpha[i]) * m[i + 1] + Real(beta[i]) * m[i + 2] + gamma[i]).value();

    g[0] = (Real(Y[0]) - lambda * (Real(m[1]) - m[0]) / h(0)).value();
    for (int32_t i = 1; i < last; ++i)
        g[i] = (Real(Y[i]) - lambda * ((Real(m[i + 1]) - m[i]) / h(i) - (Real(m[i]) - m[i - 1]) / h(i - 1))).value();
    g[last] = (Real(Y[last]) + lambda * (Real(m[last]) - m[last - 1]) / h(last - 1)).value();

    for (int32_t i = 1; i < n; ++i) {
        const Real w = Real(X[i]) - X[i - 1];
        D[i] = ((Real(m[i]) - m[i - 1]) / (Real(6.0) * w)).value();
        C[i] = (Real(m[i - 1]) / 2.0).value();
        B[i] = ((Real(g[i]) - g[i - 1]) / w - w * (Real(2.0) * m[i - 1] + m[i]) / 6.0).value();
        A[i] = g[i - 1];
    }
}

double SplineSmoothValue(double x, int32_t n, const double* X, const double* Y, const double* D, const double* C,
                         const double* B, const double* A)
{
    const Real rx = x;
    if (n < 3)
        return detail::FewNodesValue(rx, n, X, Y).value();
    const int32_t k = detail::FindInterval(x, n, X);
    const Real dx = rx - X[k - 1];
    return (((Real(D[k]) * dx + C[k]) * dx + B[k]) * dx + A[k]).value();
}

double SplineSmoothDiff1(double x, int32_t n, const double* X, const double* Y, const double* D, const double* C,
                         const double* B, const double* A)
{
    (void)A;
    const Real rx = x;
    if (n < 3)
        return detail::FewNodesSlope(n, X, Y).value();
    const int32_t k = detail::FindInterval(x, n, X);
    const Real dx = rx - X[k - 1];
    return ((Real(3.0) * D[k] * dx + Real(2.0) * C[k]) * dx + B[k]).value();
}

double SplineSmoothDiff2(double x, int32_t n, const double* X, const double* Y, const double* D, const double* C,
                         const double* B, const double* A)
{
    (void)B;
    (void)A;
    const Real rx = x;
    if (n < 3)
        return detail::FewNodesCurvature(n, X, Y).value();
    const int32_t k = detail::FindInterval(x, n, X);
    const Real dx = rx - X[k - 1];
    return (Real(6.0) * D[k] * dx + Real(2.0) * C[k]).value();
}

}  // namespace fm
