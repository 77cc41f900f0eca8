// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/Splines.h"

#include "numeric/Checked.h"

namespace fm {

// The fallback to 1 is part of these two routines' contract; the tension spline does not rely on it and
// switches to overflow-free forms before it could happen (SplineStrain.cpp).
double HypCos(double u)
{
    try {
        const Real ru = u;
        return ((Exp(ru) + Exp(-ru)) / 2.0).value();
    } catch (const ArithmeticError&) {
        return 1.0;
    }
}

double HypSin(double u)
{
    try {
        const Real ru = u;
        return ((Exp(ru) - Exp(-ru)) / 2.0).value();
    } catch (const ArithmeticError&) {
        return 1.0;
    }
}

}  // namespace fm
