// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SeriesChart.h"

#include "chart/Canvas.h"
#include "chart/ChartPainting.h"
#include "chart/CurveNote.h"
#include "record/IntervalCut.h"

namespace fm::cli {

QImage DrawSeriesChart(const TMeasureData& d, TSCDrawing mode, int width, int height, char sep,
                       std::vector<std::string>& messages)
{
    ChartOptions options;
    options.xDrawing = TSCXDrawing::ByTime;
    options.yDrawing = TSCYDrawing::ByFixed;
    options.mode = mode;
    options.xTitle = QStringLiteral("t, mm:ss");
    options.yTitle = QStringLiteral("M, g");
    options.autoScale = true;

    const int32_t n = CheckedCount(d);
    TSimpleData data;
    data.N = n;
    data.X.assign(TimeSeries(d), TimeSeries(d) + n);
    data.Y.assign(MassSeries(d), MassSeries(d) + n);

    // The steps of a repaint, in the chart's order.
    QImage picture = NewPicture(width, height);
    TCanvas canvas(picture);
    DrawFrameAndTitles(canvas, options);
    PlotMap map;
    map.width = width;
    map.height = height;
    SeriesXRange(data, map.xMin, map.xMax);
    SeriesYRange(data, map.yMin, map.yMax);
    DrawTicks(canvas, map, options, sep);
    try {
        DrawModeCurve(canvas, map, data, options);
    } catch (const std::exception&) {
        DrawCurveFailedNote(canvas);
        messages.emplace_back(TranslateText("fm::cli::SeriesChart", CurveFailedMessage));
    }
    return picture;
}

}  // namespace fm::cli
