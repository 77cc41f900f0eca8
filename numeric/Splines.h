// The interpolating and smoothing curves of the chart and the computation: cubic spline, spline under
// tension, cubic smoothing spline, parabolic spline and Lagrange polynomial, with the hyperbolic helpers.
// Constructions fill caller-owned coefficient arrays (at least n elements); evaluators take the same
// nodes and arrays, allocate nothing and raise fm::ArithmeticError on any arithmetic fault.
#pragma once

#include <cstdint>

namespace fm {

// Cubic spline (Forsythe, Malcolm, Moler). Piece i on [X[i], X[i+1]]: Y[i] + B dx + C dx^2 + D dx^3.
void Spline3P(int32_t n, const double* X, const double* Y, double* B, double* C, double* D);
double Spline3PValue(double x, int32_t n, const double* X, const double* Y, const double* B, const double* C,
                     const double* D);

// (e^u + e^-u)/2 and (e^u - e^-u)/2; 1 when the computation overflows.
double HypCos(double u);
double HypSin(double u);

// Spline under tension (sigma = sqrt(Tension)); M receives the node second derivatives.
void SplineStrain(int32_t n, const double* X, const double* Y, double Tension, double* M);
double SplineStrainValue(double x, int32_t n, const double* X, const double* Y, double Tension, const double* M);
double SplineStrainDiff1(double x, int32_t n, const double* X, const double* Y, double Tension, const double* M);
double SplineStrainDiff2(double x, int32_t n, const double* X, const double* Y, double Tension, const double* M);

// Cubic smoothing spline with the end slopes fixed to the end chords; arrays indexed by the RIGHT node.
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
// Lagrange polynomial through at most 100 points; factors of repeated nodes are skipped.
double LagrangValue(double x, int32_t n, const double* X, const double* Y);

}  // namespace fm
