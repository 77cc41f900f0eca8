// SPDX-License-Identifier: GPL-3.0-or-later
// The four size laws of the fit of the whole settling curve, by mass and in Stokes diameters: their names,
// their parameters, the share of a powder on the pan once a given size has cleared the column, the undersize
// and the quantiles. Plain functions in plain doubles, no display.
#pragma once

#include <array>

namespace fm {

// The laws in the order of the original calculation's report.
enum class CurveLaw { Gaudin = 0, RosinRammler = 1, Normal = 2, LogNormal = 3 };
constexpr int CurveLawCount = 4;

// "Gaudin", "Rosin-Rammler", "Normal", "LogNormal": the names the original laws carry in the outputs.
const char* CurveLawName(CurveLaw law);

// A law's two natural parameters (diameters in um):
//   Gaudin        {k, m}:   F(D) = (D / k)^m up to the largest size k
//   Rosin-Rammler {b, n}:   F(D) = 1 - exp(-(D / b)^n)
//   Normal        {mu, sd}: the normal law of mean mu and deviation sd, cut at D = 0 and scaled to 1
//   LogNormal     {d50, sg}: F(D) = Phi(ln(D / d50) / ln sg)
using LawParameters = std::array<double, 2>;

// The share of the powder's mass on the pan once particles of `clearingUm` and coarser have fallen the whole
// height: 1 - F(x) + E(D^2; D < x) / x^2 (each finer size has fallen the share (D / x)^2 of the height).
// Computed in plain doubles for speed; the result is not checked (the fit checks what it uses).
double SettledShare(CurveLaw law, const LawParameters& parameters, double clearingUm);

// The diameter in um below which the share q (0 < q < 1) of the mass lies.
double LawQuantile(CurveLaw law, const LawParameters& parameters, double q);
// The share of the mass finer than `diameterUm` (> 0): F(D).
double LawUndersize(CurveLaw law, const LawParameters& parameters, double diameterUm);

}  // namespace fm
