// SPDX-License-Identifier: GPL-3.0-or-later
// Lagrange interpolation polynomial in its textbook form, sum of Y[i] times the basis polynomial of node i.
//
// The chart evaluates it at every pixel column, n^2 multiply-divide steps each, so the basis polynomials of
// sixteen nodes are built side by side in vector lanes. Every lane performs exactly the scalar steps
// p = (x - X[j]) * p / (X[i] - X[j]) in the same order; a skipped factor becomes (1 * p) / 1, which is
// exact, so the result is bit for bit that of the one-node-at-a-time loop.
#include "numeric/Splines.h"

#include "numeric/Checked.h"

namespace fm {

namespace {

constexpr int Lanes = 16;
using LaneBlock = double __attribute__((vector_size(Lanes * sizeof(double))));

// One build of basisBlock per instruction set, chosen by the loader. The loader runs that choice before
// ThreadSanitizer has set itself up, which crashes the process, so a ThreadSanitizer build has the plain one
// (bit for bit the same results, see above).
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FM_THREAD_SANITIZER
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(FM_THREAD_SANITIZER)
#define FM_LANE_CLONES
#else
#define FM_LANE_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#endif

// Basis polynomials of nodes first..first+Lanes-1 at x (lanes past n are computed for node n-1 and ignored).
FM_LANE_CLONES void basisBlock(double x, int32_t n, const double* X, int32_t first, LaneBlock& p)
{
    LaneBlock xi;
    for (int l = 0; l < Lanes; ++l)
        xi[l] = X[first + l < n ? first + l : n - 1];
    const LaneBlock ones = LaneBlock{} + 1.0;
    const LaneBlock xv = LaneBlock{} + x;
    p = ones;
    for (int32_t j = 0; j < n; ++j) {
        const LaneBlock xj = LaneBlock{} + X[j];
        const auto skip = xi == xj;  // j == i or a repeated node: the factor is skipped
        const LaneBlock num = skip ? ones : xv - xj;
        const LaneBlock den = skip ? ones : xi - xj;
        p = num * p / den;
    }
}

}  // namespace

double LagrangValue(double x, int32_t n, const double* X, const double* Y)
{
    if (n > LagrangeMaxPoints)
        throw InterpolationError("Lagrange interpolation takes at most 100 points");
    // Finite nodes and abscissa make every factor finite with a non-zero divisor; a basis polynomial can then
    // only leave the finite range by overflow, and stays non-finite once it has.
    CheckFinite(x);
    for (int32_t i = 0; i < n; ++i)
        CheckFinite(X[i]);
    Real sum = 0.0;
    for (int32_t first = 0; first < n; first += Lanes) {
        LaneBlock p;
        basisBlock(x, n, X, first, p);
        for (int l = 0; l < Lanes && first + l < n; ++l) {
            if (!std::isfinite(p[l]))
                RaiseOverflow();
            sum = sum + Real(p[l]) * Y[first + l];
        }
    }
    return sum.value();
}

}  // namespace fm
