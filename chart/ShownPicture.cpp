// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ShownPicture.h"

#include <algorithm>
#include <utility>

namespace fm {

void ShownPicture::keep(QSize size, const ChartOptions& options, char sep)
{
    m_kept = true;
    m_size = size;
    m_options = options;
    m_sep = sep;
}

// The kept flag is tested along with the settings, since those of an earlier keep() remain stored
// after forget().
bool ShownPicture::canRedrawChanges(QSize size, const ChartOptions& options, char sep) const
{
    return m_kept && size == m_size && options == m_options && sep == m_sep;
}

// The reference is to a member that advance() swaps with the shown curve, so draw into it before
// changedTiles() and ask for it anew for each picture.
PaintedPixels& ShownPicture::nextCurve(int width, int height)
{
    m_nextCurve.reset(width, height);
    return m_nextCurve;
}

std::optional<ChangedTiles> ShownPicture::changedTiles(const std::vector<PlacedText>& nextTexts,
                                                       const std::vector<QRect>& nextReach) const
{
    // Texts are compared by position, so the counts must agree and each text needs its reach. Here
    // this also rules out a shown picture with texts that have no reach.
    if (nextTexts.size() != texts.size() || nextReach.size() != textReach.size() || nextTexts.size() != nextReach.size()
        || !m_nextCurve.uniform() || curve.width() != m_nextCurve.width() || curve.height() != m_nextCurve.height())
        return std::nullopt;
    const int w = curve.width(), h = curve.height();

    // The rows that changed in each column (top > bottom: none): where the curve's pixels differ, and where a
    // changed text was or is now.
    std::vector<int> top(size_t(w), h), bottom(size_t(w), -1);
    // Where a column is equal, differingRows leaves the starting values h and -1, which mean no
    // change.
    for (int x = 0; x < w; ++x)
        m_nextCurve.differingRows(curve, x, top[size_t(x)], bottom[size_t(x)]);
    // Clipped to the picture. A rectangle wholly above or below it still leaves top greater than
    // bottom in untouched columns.
    auto markRect = [&](const QRect& r) {
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), w - 1); ++x) {
            top[size_t(x)] = std::min(top[size_t(x)], std::max(r.top(), 0));
            bottom[size_t(x)] = std::max(bottom[size_t(x)], std::min(r.bottom(), h - 1));
        }
    };
    for (size_t i = 0; i < nextTexts.size(); ++i) {
        if (nextTexts[i] == texts[i])
            continue;
        // The new place must be drawn and the old one cleared, so both are marked.
        markRect(nextReach[i]);
        markRect(textReach[i]);
    }

    ChangedTiles changed;
    // A picture 100 columns wide is cut at 0, 32, 64 and 96, the last strip having 4 columns. Each
    // tile shrinks to the bounding box of its changed columns and rows, and an unchanged strip
    // gives none.
    for (int x0 = 0; x0 < w; x0 += TileColumns) {
        QRect tile;
        for (int x = x0; x < std::min(x0 + TileColumns, w); ++x)
            if (top[size_t(x)] <= bottom[size_t(x)])
                tile |= QRect(x, top[size_t(x)], 1, bottom[size_t(x)] - top[size_t(x)] + 1);
        if (!tile.isNull()) {
            changed.tiles.push_back(tile);
            changed.area += qint64(tile.width()) * tile.height();
        }
    }
    return changed;
}

void ShownPicture::advance(const PlotMap& nextMap, std::vector<PlacedText>&& nextTexts,
                           std::vector<QRect>&& nextReach)
{
    // The kept size, options and separator stay valid, so the following repaint may again redraw
    // only changes.
    map = nextMap;
    texts = std::move(nextTexts);
    textReach = std::move(nextReach);
    // Swapping keeps both bit buffers allocated; the old curve left in m_nextCurve is wiped by the
    // next nextCurve().
    std::swap(curve, m_nextCurve);
}

}  // namespace fm
