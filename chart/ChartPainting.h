// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing steps of TSimpleChart's repaint as free functions over a canvas, the series, the options and the
// plot mapping. They only draw and throw: the chart decides which errors become which message.
#pragma once

#include "chart/Canvas.h"
#include "chart/ChartTypes.h"
#include "chart/PlotMap.h"

#include <QString>

#include <array>

namespace fm {

// Tick label texts; value of the X ticks: XMin + (XMax - XMin) * i / 4, of the Y ticks: YMax at the top.
QString XLabelText(double value, TSCXDrawing style, char sep);
QString YLabelText(double value, TSCYDrawing style, char sep);
std::array<double, 5> XTickValues(const PlotMap& map);
std::array<double, 5> YTickValues(const PlotMap& map);  // top to bottom
// The coordinate read-out's text: title, "=", the value with 2 decimals rounded to 4 significant digits.
QString ReadoutText(const QString& title, double value, char sep);

// X range of the series (min, max, widened when equal); -1..1 for an empty series.
void SeriesXRange(const TSimpleData& data, double& lo, double& hi);
// Automatic Y range, as above.
void SeriesYRange(const TSimpleData& data, double& lo, double& hi);
// Typed Y range: lo from minText, then hi from maxText; reading stops silently at the first text that is not
// a number, leaving that bound and the next as they were. Equal bounds are widened in every case.
void TypedYRange(const QString& minText, const QString& maxText, char sep, double& lo, double& hi);

// White picture, blue frame around the plot area and the two titles.
// Whites `picture` everywhere DrawFrameAndTitles does not paint: with the frame (its border and its white
// inside), every pixel is written once per repaint instead of twice. A picture too small for a frame with an
// inside is whitened whole. With `clip`, only inside its rectangles.
void ClearOutsideFrame(QImage& picture, const ClipRects* clip = nullptr);
void DrawFrameAndTitles(TCanvas& canvas, const ChartOptions& options);
// Five ticks with labels on each axis (grid lines across the plot when `grid`).
void DrawTicks(TCanvas& canvas, const PlotMap& map, const ChartOptions& options, char sep);

// The curve of options.mode; nothing for an empty series. Throws what the mapping or the numerical routines
// raise (fewer than 3 points: the routines' constant or straight line; Lagrange above 100 points: an error).
void DrawModeCurve(TCanvas& canvas, const PlotMap& map, const TSimpleData& data, const ChartOptions& options);
// Derivative curve (order 1 or 2) of the two spline modes on its own vertical scale; other modes draw nothing.
void DrawDerivativeCurve(TCanvas& canvas, const PlotMap& map, const TSimpleData& data, const ChartOptions& options,
                         int order);
// 4 x 4 purple squares on the points, not clamped.
void DrawPointSquares(TCanvas& canvas, const PlotMap& map, const TSimpleData& data);
// Dotted green lines with value and label at the marks strictly inside the series' X span.
void DrawTimeMarkLines(TCanvas& canvas, const PlotMap& map, const TSimpleData& data, const TSCTimeMarks& marks,
                       TSCXDrawing style, char sep);

}  // namespace fm
