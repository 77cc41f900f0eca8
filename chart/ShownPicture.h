// SPDX-License-Identifier: GPL-3.0-or-later
// What TSimpleChart's picture shows, kept from one repaint to the next: the mapping, the texts of the frame and
// ticks with the rectangles they may paint, the curve's pixels, and whether the picture holds nothing else.
// A repaint on a poll tick compares the next picture with it and redraws only the tiles that changed; any
// doubt (another size, other options, another count of texts, a curve not of one colour) means a whole repaint.
#pragma once

#include "chart/Canvas.h"
#include "chart/ChartTypes.h"
#include "chart/PaintedPixels.h"
#include "chart/PlotMap.h"

#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace fm {

// What a repaint of what changed draws again: tiles sharing no column, left to right, each as high as the
// changed rows of its columns, and their area in pixels.
struct ChangedTiles {
    ClipRects tiles;
    qint64 area = 0;
};

class ShownPicture {
public:
    // Width of the tiles: a few columns, so that a tile is not much higher than the rows that changed in it.
    static constexpr int TileColumns = 32;

    // Filled by every whole repaint as it draws: the mapping, every text written (those drawn after the ticks,
    // such as the failure note or the time marks, without a reach), the reach of the frame's and ticks' texts,
    // and the curve's pixels.
    PlotMap map;
    std::vector<PlacedText> texts;
    std::vector<QRect> textReach;
    PaintedPixels curve;

    // After a whole repaint that drew only the frame, the titles, the ticks and a curve of one colour copied:
    // the next repaint may redraw only what changed while the size, options and separator stay these.
    void keep(QSize size, const ChartOptions& options, char sep);
    // Something else was drawn, or may have been: the next repaint is a whole one.
    void forget() { m_kept = false; }
    bool kept() const { return m_kept; }
    bool canRedrawChanges(QSize size, const ChartOptions& options, char sep) const;

    // Work storage for the next picture's curve pixels, reset to `width` x `height` (reused, not reallocated).
    PaintedPixels& nextCurve(int width, int height);
    // Per column, the rows where nextCurve differs from curve and where a text of the frame or ticks that
    // changed was or is now, gathered into tiles TileColumns wide. None when the next picture cannot be
    // had by redrawing tiles: another count of texts, a next curve not of one colour, another size.
    std::optional<ChangedTiles> changedTiles(const std::vector<PlacedText>& nextTexts,
                                             const std::vector<QRect>& nextReach) const;
    // The next picture is drawn: it becomes the one shown (its curve is nextCurve's).
    void advance(const PlotMap& nextMap, std::vector<PlacedText>&& nextTexts, std::vector<QRect>&& nextReach);

private:
    bool m_kept = false;
    QSize m_size;
    ChartOptions m_options;
    char m_sep = ',';
    PaintedPixels m_nextCurve;
};

}  // namespace fm
