// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's value types: the drawing-mode enumerations, its series, the optional time-mark table and the
// options its published properties and menu check marks fill. Shared by TSimpleChart and the painting steps.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

enum class TSCXDrawing { ByNormal, ByTime };
enum class TSCYDrawing { ByExponent, ByFixed };
enum class TSCDrawing { ByLine, ByMultiLine, BySplineStrain, BySplineSmooth, ByHistogram, BySpline2P, BySpline3P,
                        ByLagrang };

struct TSimpleData {
    int32_t N = 0;
    std::vector<double> X;
    std::vector<double> Y;
};

// Optional time marks (no window of Fallmass attaches a table).
struct TSCTimeMarks {
    int32_t MarkCount = 0;
    std::array<double, 100> Times{};     // Times[k-1] is mark k
    std::array<QString, 100> Labels{};
};

namespace fm {

// What one repaint reads besides the series: the published properties and the check marks of the menu.
struct ChartOptions {
    TSCXDrawing xDrawing = TSCXDrawing::ByNormal;
    TSCYDrawing yDrawing = TSCYDrawing::ByExponent;
    TSCDrawing mode = TSCDrawing::ByLine;
    double smoothValue = 0.0;
    bool drawPoints = false;
    QString xTitle;
    QString yTitle;
    // Check marks of the popup menu.
    bool autoScale = true;
    bool gridLines = false;
    bool timeLines = false;
    bool firstDiff = false;
    bool secondDiff = false;

    friend bool operator==(const ChartOptions&, const ChartOptions&) = default;
};

}  // namespace fm
