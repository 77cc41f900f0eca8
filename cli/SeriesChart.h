// SPDX-License-Identifier: GPL-3.0-or-later
// The series drawn as the main window's chart SimpleChart1 shows it after opening a file, without the
// widget: the chart's own drawing steps (chart/ChartPainting.h) over a picture of the requested size.
#pragma once

#include "chart/ChartTypes.h"
#include "texts/Texts.h"

#include <QImage>

#include <string>
#include <vector>

struct TMeasureData;

namespace fm::cli {

// The text the chart shows when its curve cannot be drawn (as written; shown through TranslateText with the
// context "fm::cli::SeriesChart").
inline constexpr const char* CurveFailedMessage =
    TranslatableText("fm::cli::SeriesChart", "Невозможно отобразить данные");

// Frame and titles ("t, mm:ss", "M, g"), time labels on X and fixed labels on Y with `sep`, automatic Y
// range, the curve in `mode`; no derivative curves, points, grid or time lines, as SimpleChart1 starts.
// A curve that cannot be drawn adds CurveFailedMessage to `messages` and leaves the axes.
QImage DrawSeriesChart(const TMeasureData& d, TSCDrawing mode, int width, int height, char sep,
                       std::vector<std::string>& messages);

}  // namespace fm::cli
