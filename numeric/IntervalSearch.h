// Internal to the spline unit: the interval search and the curve through fewer than three nodes that every
// evaluator shares. Not part of the library's public surface.
#pragma once

#include "numeric/Checked.h"
#include "numeric/Splines.h"

#include <cstdint>

namespace fm::detail {

// Bisection for the piece [X[k-1], X[k]] that serves x, k in 1..n-1; needs n >= 2. A point below X[0] gets
// k = 1, a point above X[n-1] gets k = n-1 (the end pieces are extrapolated), and a point equal to an inner
// node X[j] gets k = j, the piece that ends at that node. For strictly increasing X this is the first node
// not below x, clamped to 1..n-1. Always ends: the bracket shrinks on every step, whatever X holds.
inline int32_t FindInterval(double x, int32_t n, const double* X)
{
    int32_t lo = 0;
    int32_t hi = n - 1;
    while (hi > lo + 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (x == X[mid])
            return mid;
        if (x > X[mid])
            lo = mid;
        else
            hi = mid;
    }
    return hi;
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
