// SPDX-License-Identifier: GPL-3.0-or-later
// Stokes settling in the column of a run: the diameter that falls the height in a given time and back, the
// particle Reynolds number, and the warnings when the law does not hold for the sizes of a run. Used by
// the fit of the whole curve and by fallmass-analyze's JSON output.
#pragma once

#include <string>
#include <vector>

namespace fm {

// The settling column: the calculation's four physical inputs (SI units).
struct SettlingColumn {
    double Viscosity = 0.0;         // Pa s
    double LiquidDensity = 0.0;     // kg/m3
    double SubstanceDensity = 0.0;  // kg/m3
    double Height = 0.0;            // m
};

// The Stokes diameter in um of the particle that falls the column's height in `seconds`, and the time in s
// a particle of `diameterUm` takes. fm::ArithmeticError when the solid is not denser than the liquid or an
// argument is not positive.
double ClearingDiameter(double seconds, const SettlingColumn& column);
double SettlingTime(double diameterUm, const SettlingColumn& column);

// Re = rho_liquid v d / mu of a particle of `diameterUm` falling at its Stokes velocity
// v = (rho_s - rho_l) g d^2 / (18 mu). fm::ArithmeticError for a viscosity of 0.
double ParticleReynolds(double diameterUm, const SettlingColumn& column);

// Stokes' law holds while the particle Reynolds number stays below ReynoldsLimit; particles finer than
// BrownianLimitUm are moved by Brownian motion as much as they settle.
constexpr double ReynoldsLimit = 0.25;
constexpr double BrownianLimitUm = 1.0;

// The warnings for a run whose settled sizes reach from `smallestUm` to `largestUm` (Stokes diameters),
// numbers written with `sep`: "Re = 0,9 при d = 100 мкм: закон Стокса неприменим" when the largest size's
// Reynolds number is ReynoldsLimit or more, "d = 0,5 мкм: частицы мельче 1 мкм смещает броуновское
// движение, закон Стокса неточен" when the smallest lies below BrownianLimitUm. Re has two significant
// digits, d three.
std::vector<std::string> StokesWarnings(double smallestUm, double largestUm, const SettlingColumn& column, char sep);

}  // namespace fm
