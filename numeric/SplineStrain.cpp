// SPDX-License-Identifier: GPL-3.0-or-later
// Spline under tension: D. G. Schweikert, "An interpolation curve using a spline in tension",
// J. Math. Phys. 45 (1966) 312-317; A. K. Cline, "Scalar- and planar-valued curve fitting using splines
// under tension", Comm. ACM 17 (1974) 218-220. On each piece s - s''/tau is linear, so s'' is a
// combination of sinh(sigma (X[k] - x)) and sinh(sigma (x - X[k-1])); continuity of s' at the inner nodes
// gives a tridiagonal system for the node values M = s''.
//
// sinh(sigma h) overflows a double for sigma h above about 709.78, where HypSin falls back to 1: using that
// here would turn 1/sinh into 1 instead of nearly 0 and cancel the last pivot to zero. So wherever a plain
// hyperbolic form would overflow, the equivalent overflow-free form is used instead; everywhere else the
// plain forms are computed exactly as written.
#include "numeric/Splines.h"

#include "numeric/Checked.h"
#include "numeric/IntervalSearch.h"

#include <cmath>
#include <vector>

namespace fm {

namespace {

// True when e^|u|, and with it sinh u and cosh u, is beyond the range of a double (|u| above about 709.78).
bool hypOverflows(Real u)
{
    constexpr double SurelyFinite = 709.0;
    const double a = std::fabs(u.value());
    return a > SurelyFinite && !std::isfinite(std::exp(a));
}

Real signOf(Real u) { return u.value() < 0.0 ? -1.0 : 1.0; }

// The two hyperbolic terms of one interval of width h, u = sigma h: coth u = HypCos(u) / HypSin(u) and
// 1/(sigma HypSin(u)). Beyond the overflow of sinh: coth u = 1 (it is 1 in double long before) and
// 1/sinh|u| = 2e^-|u| / (1 - e^-2|u|), with the sign of u.
struct IntervalTerms {
    Real coth, recipSigmaSinh;
};

IntervalTerms intervalTerms(Real sigma, Real u)
{
    if (!hypOverflows(u)) {
        // HypCos and HypSin from one pair of exponentials: the same values as the two calls.
        const Real ep = Exp(u), em = Exp(-u);
        const Real c = (ep + em) / 2.0, s = (ep - em) / 2.0;
        const Real coth = c / s;
        try {
            return {coth, Real(1.0) / (sigma * s)};
        } catch (const OverflowError&) {  // sigma sinh u alone overflowed
            const Real a = Abs(u);
            return {coth, signOf(u) * (Real(2.0) * Exp(-a) / (Real(1.0) - Exp(Real(-2.0) * a))) / sigma};
        }
    }
    const Real a = Abs(u);
    return {signOf(u), signOf(u) * (Real(2.0) * Exp(-a) / (Real(1.0) - Exp(Real(-2.0) * a))) / sigma};
}

// sinh(a)/sinh(b) and cosh(a)/sinh(b) as e^(|a|-|b|) (1 -+ e^-2|a|) / (1 - e^-2|b|), free of overflow
// unless the quotient itself overflows.
Real sinhRatio(Real a, Real b)
{
    const Real pa = Abs(a), pb = Abs(b);
    return signOf(a) * signOf(b) * Exp(pa - pb) * (Real(1.0) - Exp(Real(-2.0) * pa)) / (Real(1.0) - Exp(Real(-2.0) * pb));
}

Real coshSinhRatio(Real a, Real b)
{
    const Real pa = Abs(a), pb = Abs(b);
    return signOf(b) * Exp(pa - pb) * (Real(1.0) + Exp(Real(-2.0) * pa)) / (Real(1.0) - Exp(Real(-2.0) * pb));
}

// What one evaluation needs: the piece, sigma, the two local arguments and sigma h.
struct Piece {
    int32_t k;
    Real tau, sigma, h, u1, u2, sh;
    bool wide;  // some sinh of this evaluation overflows: use the ratio forms
};

Piece locate(Real x, int32_t n, const double* X, double Tension)
{
    Piece p;
    p.k = detail::FindInterval(x.value(), n, X);
    p.tau = Tension;
    p.sigma = Sqrt(p.tau);
    p.h = Real(X[p.k]) - X[p.k - 1];
    p.u1 = p.sigma * (x - X[p.k - 1]);
    p.u2 = p.sigma * (Real(X[p.k]) - x);
    p.sh = p.sigma * p.h;
    p.wide = hypOverflows(p.sh) || hypOverflows(p.u1) || hypOverflows(p.u2);
    return p;
}

// The value: the hyperbolic part plus the linear part (Y[k-1] - M[k-1]/tau)(X[k] - x)/h
// + (Y[k] - M[k]/tau)(x - X[k-1])/h, summed in this order.
Real addLinearPart(Real hyperbolic, const Piece& p, Real x, const double* X, const double* Y, const double* M)
{
    const int32_t k = p.k;
    return hyperbolic + (Real(Y[k - 1]) - Real(M[k - 1]) / p.tau) * (Real(X[k]) - x) / p.h
           + (Real(Y[k]) - Real(M[k]) / p.tau) * (x - X[k - 1]) / p.h;
}

}  // namespace

void SplineStrain(int32_t n, const double* X, const double* Y, double Tension, double* M)
{
    if (n < 3)
        return;
    const int32_t last = n - 1;
    const Real tau = Tension;
    const Real sigma = Sqrt(tau);

    // One block for the diagonal, super-diagonal and right-hand side (eliminated in place) and the two
    // hyperbolic terms of every interval; the sub-diagonal is kept in M until the solution overwrites it.
    const size_t size = static_cast<size_t>(n);
    std::vector<double> work(5 * size);
    double* diag = work.data();
    double* sup = diag + size;
    double* rhs = sup + size;
    double* cothOf = rhs + size;
    double* recipOf = cothOf + size;
    for (int32_t j = 0; j < last; ++j) {
        const IntervalTerms t = intervalTerms(sigma, sigma * (Real(X[j + 1]) - X[j]));
        cothOf[j] = t.coth.value();
        recipOf[j] = t.recipSigmaSinh.value();
    }

    const Real s0 = (Real(Y[1]) - Y[0]) / (Real(X[1]) - X[0]);
    const Real sL = (Real(Y[last]) - Y[last - 1]) / (Real(X[last]) - X[last - 1]);

    for (int32_t i = 1; i < last; ++i) {
        const Real hl = Real(X[i]) - X[i - 1];
        const Real hr = Real(X[i + 1]) - X[i];
        diag[i] = ((Real(cothOf[i - 1]) + cothOf[i]) / sigma - (Real(1.0) / hl + Real(1.0) / hr) / tau).value();
        M[i] = (Real(1.0) / (tau * hl) - recipOf[i - 1]).value();
        sup[i] = (Real(1.0) / (tau * hr) - recipOf[i]).value();
        rhs[i] = ((Real(Y[i + 1]) - Y[i]) / (Real(X[i + 1]) - X[i]) - (Real(Y[i]) - Y[i - 1]) / (Real(X[i]) - X[i - 1])).value();
    }

    const Real h0 = Real(X[1]) - X[0];
    diag[0] = (-(Real(cothOf[0]) + Real(1.0) / (tau * h0))).value();
    sup[0] = (Real(recipOf[0]) + Real(1.0) / (tau * h0)).value();
    rhs[0] = (s0 - (Real(Y[1]) - Y[0]) / h0).value();

    const Real hL = Real(X[last]) - X[last - 1];
    M[last] = (-(Real(recipOf[last - 1]) + Real(1.0) / (tau * hL))).value();
    diag[last] = (Real(cothOf[last - 1]) + Real(1.0) / (tau * hL)).value();
    rhs[last] = ((Real(Y[last]) - Y[last - 1]) / hL - sL).value();

    // Elimination without pivoting; diag and rhs become the eliminated diagonal and right-hand side.
    for (int32_t i = 1; i < n; ++i) {
        diag[i] = (Real(diag[i]) - Real(sup[i - 1]) / diag[i - 1] * M[i]).value();
        rhs[i] = (Real(rhs[i]) - Real(rhs[i - 1]) / diag[i - 1] * M[i]).value();
    }

    M[last] = (Real(rhs[last]) / diag[last]).value();
    for (int32_t i = last - 1; i >= 0; --i)
        M[i] = ((Real(rhs[i]) - Real(sup[i]) * M[i + 1]) / diag[i]).value();
}

double SplineStrainValue(double x, int32_t n, const double* X, const double* Y, double Tension, const double* M)
{
    const Real rx = x;
    if (n < 3)
        return detail::FewNodesValue(rx, n, X, Y).value();
    const Piece p = locate(rx, n, X, Tension);
    const int32_t k = p.k;
    if (!p.wide) {
        try {
            const Real s = HypSin(p.sh.value());
            const Real hyperbolic =
                (Real(M[k - 1]) * HypSin(p.u2.value()) + Real(M[k]) * HypSin(p.u1.value())) / (p.tau * s);
            return addLinearPart(hyperbolic, p, rx, X, Y, M).value();
        } catch (const OverflowError&) {  // a product of a huge sinh overflowed: take the ratio form
        }
    }
    const Real hyperbolic = (Real(M[k - 1]) * sinhRatio(p.u2, p.sh) + Real(M[k]) * sinhRatio(p.u1, p.sh)) / p.tau;
    return addLinearPart(hyperbolic, p, rx, X, Y, M).value();
}

double SplineStrainDiff1(double x, int32_t n, const double* X, const double* Y, double Tension, const double* M)
{
    const Real rx = x;
    if (n < 3)
        return detail::FewNodesSlope(n, X, Y).value();
    const Piece p = locate(rx, n, X, Tension);
    const int32_t k = p.k;
    const Real chord = ((Real(Y[k]) - Real(M[k]) / p.tau) - (Real(Y[k - 1]) - Real(M[k - 1]) / p.tau)) / p.h;
    if (!p.wide) {
        try {
            const Real s = HypSin(p.sh.value());
            return ((Real(M[k]) * HypCos(p.u1.value()) - Real(M[k - 1]) * HypCos(p.u2.value())) / (p.sigma * s) + chord)
                .value();
        } catch (const OverflowError&) {
        }
    }
    return ((Real(M[k]) * coshSinhRatio(p.u1, p.sh) - Real(M[k - 1]) * coshSinhRatio(p.u2, p.sh)) / p.sigma + chord)
        .value();
}

double SplineStrainDiff2(double x, int32_t n, const double* X, const double* Y, double Tension, const double* M)
{
    const Real rx = x;
    if (n < 3)
        return detail::FewNodesCurvature(n, X, Y).value();
    const Piece p = locate(rx, n, X, Tension);
    const int32_t k = p.k;
    if (!p.wide) {
        try {
            const Real s = HypSin(p.sh.value());
            return ((Real(M[k - 1]) * HypSin(p.u2.value()) + Real(M[k]) * HypSin(p.u1.value())) / s).value();
        } catch (const OverflowError&) {
        }
    }
    return (Real(M[k - 1]) * sinhRatio(p.u2, p.sh) + Real(M[k]) * sinhRatio(p.u1, p.sh)).value();
}

}  // namespace fm
