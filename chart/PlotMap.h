// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's mapping between data values and picture pixels, a small copyable value: plot area from column 50
// to Width - 50 and from row 20 to Height - 50. Hosts that draw over a chart (tangent lines, interval markers)
// use the same mapping, and the chart's coordinate read-out its inverse. All arithmetic is checked: a
// non-finite or overflowing position or value raises fm::ArithmeticError.
#pragma once

#include "numeric/Checked.h"

namespace fm {

constexpr int PlotLeft = 50;          // column of the left border; also the right margin
constexpr int PlotTop = 20;           // row of the top border
constexpr int PlotBottomMargin = 50;  // rows from the bottom border to the picture's bottom edge
constexpr int PlotHorizontalMargins = 2 * PlotLeft;
constexpr int PlotVerticalMargins = PlotTop + PlotBottomMargin;

struct PlotMap {
    int width = 0;
    int height = 0;
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;

    int plotWidth() const { return width - PlotHorizontalMargins; }   // may be 0 or negative
    int plotHeight() const { return height - PlotVerticalMargins; }
    int bottomRow() const { return height - PlotBottomMargin; }
    int rightColumn() const { return width - PlotLeft; }

    // 50 + (x - XMin) / (XMax - XMin) * (Width - 100), not rounded.
    Real column(double x) const
    {
        return Real(PlotLeft) + (Real(x) - xMin) / (Real(xMax) - xMin) * double(plotWidth());
    }
    // (Height - 50) - (y - YMin) / (YMax - YMin) * (Height - 70), not rounded, not clamped.
    Real row(double y) const
    {
        return Real(bottomRow()) - (Real(y) - yMin) / (Real(yMax) - yMin) * double(plotHeight());
    }
    // The curves' row: (Height - 50) - (v - lo) * (Height - 70) / (hi - lo), then clamped into rows 20..Height-50
    // (a row not at most the bottom becomes the bottom, then a row above the top becomes the top) and rounded.
    int curveRow(double v, double lo, double hi) const
    {
        Real r = Real(bottomRow()) - (Real(v) - lo) * double(plotHeight()) / (Real(hi) - lo);
        if (!(r <= Real(bottomRow())))
            r = bottomRow();
        if (r < Real(PlotTop))
            r = PlotTop;
        return RoundEven(r.value());
    }

    // Strictly inside the frame: the pixels the read-out names values for.
    bool insidePlot(int c, int r) const { return c > PlotLeft && c < rightColumn() && r > PlotTop && r < bottomRow(); }
    // The inverse of column(): XMin + (c - 50) / (Width - 100) * (XMax - XMin).
    Real xAt(int c) const { return Real(xMin) + Real(c - PlotLeft) / double(plotWidth()) * (Real(xMax) - xMin); }
    // The inverse of row(): YMin + ((Height - 50) - r) / (Height - 70) * (YMax - YMin).
    Real yAt(int r) const { return Real(yMin) + Real(bottomRow() - r) / double(plotHeight()) * (Real(yMax) - yMin); }
};

}  // namespace fm
