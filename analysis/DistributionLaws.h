// SPDX-License-Identifier: GPL-3.0-or-later
// The four particle-size distribution laws fitted to a sedimentation analysis (Gaudin-Schuhmann,
// Rosin-Rammler, normal, log-normal): integral and differential functions of the diameter d (um) and
// two parameters, and the median diameters. Used by the law fitting and the distribution picture.
// Every function computes in fm::Real: a logarithm of a non-positive number, a division by zero or an
// overflow raises fm::ArithmeticError. Powers are exp(y ln x), so they need x > 0.
#pragma once

namespace fm {

// f(first parameter, second parameter, d).
using TLawFunction = double (*)(double first, double second, double d);

// Normal probability integral, Abramowitz and Stegun 26.2.19 (error below 1.5e-7); Phi(z) = 1 - Phi(-z).
double NormalProbability(double z);

// Gaudin-Schuhmann, parameters l and a: D(d) = 0.8 (d/a)^l, P(d) = (0.8 l / a^l) d^(l-1).
double GaudinIntegral(double l, double a, double d);
double GaudinDensity(double l, double a, double d);
double GaudinMedian(double l, double a);  // (0.5 a^l / 0.8)^(1/l)

// Rosin-Rammler, parameters a and b: D(d) = 1 - exp(-(d/b)^a), P(d) = (a/d) (d/b)^a exp(-(d/b)^a).
double RosinRammlerIntegral(double a, double b, double d);
double RosinRammlerDensity(double a, double b, double d);
double RosinRammlerMedian(double a, double b);  // (-b^a ln 0.5)^(1/a)

// Normal, parameters S and d50: D(d) = Phi((d - d50)/S); the density divides by sqrt(6.28) S.
double NormalIntegral(double s, double d50, double d);
double NormalDensity(double s, double d50, double d);

// Log-normal, parameters ln S and ln d50: D(d) = Phi((ln d - ln d50)/ln S); the density divides by
// sqrt(6.2832) ln S d. The median is exp(ln d50).
double LogNormalIntegral(double lnS, double lnD50, double d);
double LogNormalDensity(double lnS, double lnD50, double d);

}  // namespace fm
