// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/DistributionLaws.h"

#include "numeric/Checked.h"

namespace fm {

namespace {

// x^y as the laws define it: exp(y ln x).
Real power(Real x, Real y) { return Exp(y * Ln(x)); }

}  // namespace

// A negative z is reflected to its positive mirror, so the function calls itself at most once. For
// z = 0 the polynomial is 1, its logarithm 0, and the result 1 - 0.5 = 0.5.
double NormalProbability(double zValue)
{
    const Real z = zValue;
    if (z < Real(0))
        return (Real(1) - Real(NormalProbability((-z).value()))).value();
    constexpr double c1 = 0.049867347, c2 = 0.021141006, c3 = 0.003277626, c4 = 0.000038004,
                     c5 = 0.000048891, c6 = 0.000005383;
    // From here z is not negative and the coefficients are positive, so the polynomial is at least
    // 1 and its logarithm exists.
    const Real polynomial =
        Real(1) + Real(c1) * z + Real(c2) * z * z + Real(c3) * z * z * z + Real(c4) * z * z * z * z +
        Real(c5) * z * z * z * z * z + Real(c6) * z * z * z * z * z * z;
    return (Real(1) - Real(0.5) * Exp(Real(-16) * Ln(polynomial))).value();
}

// Not limited to 1: with l = 1 and a = 100 it gives 0.8 at d = 100, 1 at d = 125 and more beyond.
double GaudinIntegral(double l, double a, double d)
{
    return (Real(0.8) * power(Real(d) / Real(a), l)).value();
}

double GaudinDensity(double l, double a, double d)
{
    return (Real(0.8) * Real(l) / power(a, l) * power(d, Real(l) - Real(1))).value();
}

// Solves 0.8 (d/a)^l = 0.5 for d; l = 1 and a = 100 give 62.5.
double GaudinMedian(double l, double a)
{
    const Real aPowL = Exp(Real(l) * Ln(a));
    return Exp(Ln(Real(0.5) * aPowL / Real(0.8)) / Real(l)).value();
}

double RosinRammlerIntegral(double a, double b, double d)
{
    return (Real(1) - Exp(-power(Real(d) / Real(b), a))).value();
}

double RosinRammlerDensity(double a, double b, double d)
{
    const Real ratioPow = power(Real(d) / Real(b), a);
    return (Real(a) / Real(d) * ratioPow * Exp(-ratioPow)).value();
}

double RosinRammlerMedian(double a, double b)
{
    // ln 0.5 is negative, so the minus sign in the next line makes the outer logarithm's argument
    // positive. With a = 1 and b = 100 the median is about 69.3.
    const Real bPowA = Exp(Real(a) * Ln(b));
    return Exp(Ln(-bPowA * Ln(Real(0.5))) / Real(a)).value();
}

double NormalIntegral(double s, double d50, double d)
{
    return NormalProbability(((Real(d) - Real(d50)) / Real(s)).value());
}

double NormalDensity(double s, double d50, double d)
{
    const Real dev = Real(d) - Real(d50);
    return (Exp(-(dev * dev) / (Real(2) * Real(s) * Real(s))) / (Sqrt(Real(6.28)) * Real(s))).value();
}

// The two parameters are already logarithms while d is a plain diameter; at d = exp(lnD50) the
// result is 0.5.
double LogNormalIntegral(double lnS, double lnD50, double d)
{
    return NormalProbability(((Ln(d) - Real(lnD50)) / Real(lnS)).value());
}

double LogNormalDensity(double lnS, double lnD50, double d)
{
    const Real dev = Ln(d) - Real(lnD50);
    return (Exp(-(dev * dev) / (Real(2) * (Real(lnS) * Real(lnS)))) / (Sqrt(Real(6.2832)) * Real(lnS) * Real(d)))
        .value();
}

}  // namespace fm
