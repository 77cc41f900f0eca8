// SPDX-License-Identifier: GPL-3.0-or-later
// The distribution picture of the picture window: in the upper panel the integral fractions of the size
// classes as bars with the chosen law's integral function, in the lower panel the class densities with
// the law's differential function. Fixed layout on a 600 x 350 canvas.
#pragma once

#include "analysis/DistributionLaws.h"
#include "analysis/LawFitting.h"
#include "analysis/SizeClasses.h"

#include <string>
#include <vector>

namespace fm {

class TCanvas;

constexpr int DistributionPictureWidth = 600;
constexpr int DistributionPictureHeight = 350;

// Lower edge of the first class: 2 x_1 - x_2 when positive, else 0. A single class stands in for its own
// missing neighbour (the edge is then x_1 and the class has zero width).
double LowerClassEdge(const TSizeClasses& classes);

// Step one of every picture: white area with a one-pixel black border over the whole 600 x 350.
void DrawDistributionBackground(TCanvas& canvas);

// A bar or curve height in pixels limited to the panel: above 130 gives 130, below 0 gives 0.
double ClampBar(double height);

// Draws the whole picture. F and G hold classes.ClassCount values (integral fractions, densities per um).
// No handler of its own: any arithmetic fault (one class or equal end radii, no positive density, a law
// undefined at a sampled diameter) raises fm::ArithmeticError and leaves what was drawn so far.
void DrawDistribution(TCanvas& canvas, const TSizeClasses& classes, const double* F, const double* G,
                      TLawFunction density, TLawFunction integral, double first, double second, bool drawBars,
                      bool drawCurves, char sep);

// Draws the chosen law over its classes on a 600 x 350 canvas, or only the framed white background when no
// law was chosen. Returns the messages to show (CannotFinishMessage when no law was chosen or the drawing
// failed; what was drawn before a failure stays).
std::vector<std::string> DrawFittedDistribution(TCanvas& canvas, const DistributionFit& fit, char sep);

}  // namespace fm
