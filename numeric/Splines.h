// SPDX-License-Identifier: GPL-3.0-or-later
// The interpolating and smoothing curves of the chart and the computation: cubic spline, spline under
// tension, cubic smoothing spline, parabolic spline and Lagrange polynomial, with the hyperbolic helpers.
// Constructions fill caller-owned coefficient arrays (at least n elements); evaluators take the same
// nodes and arrays, allocate nothing and raise fm::ArithmeticError on any arithmetic fault.
//
// Common rules:
// - X must be strictly increasing; nothing checks it. Equal neighbouring abscissae raise an
//   fm::ArithmeticError (division by zero or invalid operation); NaN or infinite nodes, ordinates or
//   parameters raise fm::InvalidOperationError / fm::OverflowError. Temporaries are released on every exit.
// - Constructions with n < 3 return at once and leave their outputs untouched.
// - Evaluators search the piece by bisection: below X[0] the first piece, above X[n-1] the last one
//   (end pieces are extrapolated), at an inner node X[j] the piece that ends at X[j].
// - Evaluators with n = 1 or n = 2 read no coefficients and give what every curve here reduces to: the
//   constant Y[0] (slope and curvature 0), or the straight line through the two nodes (its slope,
//   curvature 0). This keeps a chart that repaints on the first two samples of a measurement quiet.
//   With n <= 0 they raise fm::InterpolationError.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace fm {

// Input that no curve can be drawn through: no nodes at all, or too many for the Lagrange polynomial.
struct InterpolationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Cubic spline (Forsythe, Malcolm, Moler). Piece i on [X[i], X[i+1]]: Y[i] + B dx + C dx^2 + D dx^3.
// The end conditions match the third derivative of the cubic through the four end points (n >= 4);
// with n = 3 the result is the parabola through the three points.
void Spline3P(int32_t n, const double* X, const double* Y, double* B, double* C, double* D);
double Spline3PValue(double x, int32_t n, const double* X, const double* Y, const double* B, const double* C,
                     const double* D);

// (e^u + e^-u)/2 and (e^u - e^-u)/2; 1 when the computation overflows (|u| above about 709.78, also for
// HypSin of a large negative u) or u is not finite. These two never raise.
double HypCos(double u);
double HypSin(double u);

// Spline under tension (sigma = sqrt(Tension), Tension > 0); M receives the node second derivatives.
// Intervals so wide that sinh(sigma h) overflows (sigma h above about 709.78) are computed with the
// equivalent overflow-free forms (coth = 1, 1/sinh u = 2e^-u / (1 - e^-2u), ratios of sinh as one
// exponential), so the spline stays nearly straight between far nodes; elsewhere the plain forms apply.
// Extrapolating so far that the true value overflows raises fm::OverflowError.
void SplineStrain(int32_t n, const double* X, const double* Y, double Tension, double* M);
double SplineStrainValue(double x, int32_t n, const double* X, const double* Y, double Tension, const double* M);
double SplineStrainDiff1(double x, int32_t n, const double* X, const double* Y, double Tension, const double* M);
double SplineStrainDiff2(double x, int32_t n, const double* X, const double* Y, double Tension, const double* M);

// Cubic smoothing spline with the end slopes fixed to the end chords; arrays indexed by the RIGHT node:
// piece i (i = 1..n-1) on [X[i-1], X[i]] is A[i] + B[i] dx + C[i] dx^2 + D[i] dx^3. Element 0 is never
// written. Smooth is the weight of the roughness term, used as given (0 interpolates); a negative weight
// whose elimination meets a zero pivot raises fm::DivisionByZeroError. The evaluators do not read Y.
void SplineSmooth(int32_t n, const double* X, const double* Y, double Smooth, double* D, double* C, double* B,
                  double* A);
double SplineSmoothValue(double x, int32_t n, const double* X, const double* Y, const double* D, const double* C,
                         const double* B, const double* A);
double SplineSmoothDiff1(double x, int32_t n, const double* X, const double* Y, const double* D, const double* C,
                         const double* B, const double* A);
double SplineSmoothDiff2(double x, int32_t n, const double* X, const double* Y, const double* D, const double* C,
                         const double* B, const double* A);

// Parabolic spline with knots at the interval midpoints; M receives the piecewise-constant second derivatives.
void Spline2P(int32_t n, const double* X, const double* Y, double* M);
double Spline2PValue(double x, int32_t n, const double* X, const double* Y, const double* M);

// Lagrange polynomial through at most 100 points; factors of repeated nodes are skipped (each repeated point
// then contributes its own term). 0 for n <= 0; more than 100 points raise fm::InterpolationError, since
// the n^2 cost per point and the polynomial's swings make such a curve useless.
constexpr int32_t LagrangeMaxPoints = 100;
double LagrangValue(double x, int32_t n, const double* X, const double* Y);

}  // namespace fm
