// SPDX-License-Identifier: GPL-3.0-or-later
// Internal to the spline unit: the interval search and the curve through fewer than three nodes that every
// evaluator shares. Not part of the library's public surface.
#pragma once

#include "numeric/Checked.h"
#include "numeric/Splines.h"

#include <cstdint>

namespace fm::detail {

// The piece [X[k-1], X[k]] that serves x, k in 1..n-1; needs n >= 2. A point below X[0] gets k = 1, a
// point above X[n-1] gets k = n-1 (the end pieces are extrapolated), and a point equal to an inner node X[j]
// gets k = j, the piece that ends at that node: k is the first node not below x, clamped to 1..n-1.
// Sample times are evenly spaced, so the piece is first guessed from the position of x in [X[0], X[n-1]]
// and taken when it brackets x; otherwise a bisection finds it. For X not increasing the piece is
// unspecified but always a valid index, and the search always ends.
inline bool Brackets(double x, int32_t k, int32_t n, const double* X)
{
    return (k == 1 || X[k - 1] < x) && (k == n - 1 || x <= X[k]);
}

inline int32_t FindInterval(double x, int32_t n, const double* X)
{
    // The guess is plain double arithmetic on purpose: it is only a hint, checked before use, and a
    // non-finite or out-of-range position simply falls through to the bisection.
    const double position = (x - X[0]) / (X[n - 1] - X[0]) * (n - 1);
    if (position > 0.0 && position < n - 1) {
        const int32_t guess = Trunc(position) + 1;
        if (Brackets(x, guess, n, X))
            return guess;
        if (guess > 1 && Brackets(x, guess - 1, n, X))
            return guess - 1;
        if (guess < n - 1 && Brackets(x, guess + 1, n, X))
            return guess + 1;
    }
    // Bisection without data-dependent branches: count the inner nodes X[1..n-2] below x.
    const double* first = X + 1;
    int32_t len = n - 2;
    while (len > 1) {
        const int32_t half = len / 2;
        first = first[half - 1] < x ? first + half : first;
        len -= half;
    }
    const int32_t below = static_cast<int32_t>(first - (X + 1)) + (len == 1 && *first < x ? 1 : 0);
    return 1 + below;
}

// The curves of this unit need three nodes; with fewer the evaluators draw what each of them reduces to:
// the constant Y[0] for one node and the straight line through both nodes for two. No nodes at all raise.
inline void RequireNodes(int32_t n)
{
    if (n <= 0)
        throw InterpolationError("No points to interpolate");
}

inline Real FewNodesValue(Real x, int32_t n, const double* X, const double* Y)
{
    RequireNodes(n);
    if (n == 1)
        return Y[0];
    return Real(Y[0]) + (Real(Y[1]) - Y[0]) * (x - X[0]) / (Real(X[1]) - X[0]);
}

inline Real FewNodesSlope(int32_t n, const double* X, const double* Y)
{
    RequireNodes(n);
    if (n == 1)
        return 0.0;
    return (Real(Y[1]) - Y[0]) / (Real(X[1]) - X[0]);
}

inline Real FewNodesCurvature(int32_t n, const double* X, const double* Y)
{
    // Still checks the nodes, so two equal abscissae raise here as they do for the value.
    FewNodesSlope(n, X, Y);
    return 0.0;
}

}  // namespace fm::detail
