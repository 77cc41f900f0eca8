// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of the window "Размер по кривой": in the upper panel the measured series as points with the
// best law's fitted settling curve over it, in the lower panel the residuals (measured minus fitted) in mg
// around their zero line. Fixed layout on a 600 x 400 canvas.
#pragma once

#include "analysis/CurveFit.h"

struct TMeasureData;

namespace fm {

class TCanvas;

constexpr int CurveFitPictureWidth = 600;
constexpr int CurveFitPictureHeight = 400;

// The plot areas, inclusive pixel rows and columns.
constexpr int CurveFitPlotLeft = 60;
constexpr int CurveFitPlotRight = 580;
constexpr int CurveFitCurveTop = 20;
constexpr int CurveFitCurveBottom = 260;
constexpr int CurveFitResidualTop = 300;
constexpr int CurveFitResidualBottom = 370;

// The best law's fitted mass in g at `seconds` since the suspension was mixed.
double FittedMass(const LawCurveFit& law, const SettlingColumn& column, double seconds);

// Draws the whole picture for the series of `record` and its fit. Without a best law, or with fewer than
// two samples, only the frame and the axes' titles are drawn. Values the drawing needs are checked: a fault
// raises fm::ArithmeticError and leaves what was drawn so far.
void DrawCurveFit(TCanvas& canvas, const TMeasureData& record, const CurveFitResult& fit, char sep);

}  // namespace fm
