// SPDX-License-Identifier: GPL-3.0-or-later
// What the chart keeps between repaints and the tiles a repaint of what changed draws again, without a widget:
// the rows that changed per column across the 64-row words of the curve's pixels, the tiles they make, and
// the cases where only a whole repaint gives the next picture.
#include "chart/ShownPicture.h"

#include <QRgb>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr QRgb Red = 0xFFFF0000u;

// Curve pixels of one colour, copied, at the given points.
void note(fm::PaintedPixels& pixels, const std::vector<QPoint>& points)
{
    for (const QPoint& p : points)
        pixels.note(p.x(), p.y(), Red, true);
}

// A shown picture of `width` x `height` with the curve at `shown` and the next curve at `next`, no texts.
fm::ShownPicture withCurves(int width, int height, const std::vector<QPoint>& shown, const std::vector<QPoint>& next)
{
    fm::ShownPicture picture;
    picture.curve.reset(width, height);
    note(picture.curve, shown);
    note(picture.nextCurve(width, height), next);
    return picture;
}

std::vector<QPoint> inColumn(int x, const std::vector<int>& rows)
{
    std::vector<QPoint> points;
    for (int y : rows)
        points.emplace_back(x, y);
    return points;
}

// Every changed pixel lies in the tile of its column, and no column is in two tiles.
void expectCovered(const fm::ChangedTiles& changed, const std::vector<QPoint>& pixels, int width)
{
    std::vector<int> tilesOfColumn(size_t(width), 0);
    for (const QRect& tile : changed.tiles)
        for (int x = tile.left(); x <= tile.right(); ++x)
            ++tilesOfColumn[size_t(x)];
    for (int x = 0; x < width; ++x)
        EXPECT_LE(tilesOfColumn[size_t(x)], 1) << "column " << x;
    for (const QPoint& p : pixels) {
        bool covered = false;
        for (const QRect& tile : changed.tiles)
            covered = covered || tile.contains(p);
        EXPECT_TRUE(covered) << p.x() << "," << p.y();
    }
}

struct RowsCase {
    const char* name;
    int height;
    std::vector<int> shown, next;  // painted rows of column 5
    int top, bottom;               // the rows drawn again; top > bottom: none
};

TEST(ShownPicture, RowsThatChangedInAColumnAcrossItsWords)
{
    const RowsCase cases[] = {
        {"the same pixels", 128, {3, 64, 127}, {3, 64, 127}, 1, 0},
        {"the last row of a word and the first of the next", 128, {63}, {64}, 63, 64},
        {"the first and the last row of the picture", 128, {0}, {127}, 0, 127},
        {"a change in the second word only", 128, {10, 70}, {10, 90}, 70, 90},
        {"a change in the first of three words only", 192, {5, 100, 150}, {6, 100, 150}, 5, 6},
        {"height 100: the last row", 100, {99}, {}, 99, 99},
        {"height 65: the one row of the second word", 65, {64}, {0}, 0, 64},
        {"height 1", 1, {}, {0}, 0, 0},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fm::ShownPicture picture = withCurves(10, c.height, inColumn(5, c.shown), inColumn(5, c.next));
        const std::optional<fm::ChangedTiles> changed = picture.changedTiles({}, {});
        ASSERT_TRUE(changed);
        if (c.top > c.bottom) {
            EXPECT_TRUE(changed->tiles.empty());
            EXPECT_EQ(changed->area, 0);
            continue;
        }
        ASSERT_EQ(changed->tiles.size(), 1u);
        EXPECT_EQ(changed->tiles[0], QRect(QPoint(5, c.top), QPoint(5, c.bottom)));
        EXPECT_EQ(changed->area, c.bottom - c.top + 1);
    }
}

TEST(ShownPicture, ChangedColumnsMakeTilesThirtyTwoColumnsWide)
{
    // Columns 0 and 31 share the first tile, 32 starts the second, 64..95 did not change, 99 ends the picture.
    const std::vector<QPoint> changes = {{0, 10}, {31, 20}, {32, 5}, {99, 63}};
    const fm::ShownPicture picture = withCurves(100, 64, {}, changes);
    const std::optional<fm::ChangedTiles> changed = picture.changedTiles({}, {});
    ASSERT_TRUE(changed);
    const fm::ClipRects expected = {QRect(QPoint(0, 10), QPoint(31, 20)), QRect(QPoint(32, 5), QPoint(32, 5)),
                                    QRect(QPoint(99, 63), QPoint(99, 63))};
    EXPECT_EQ(changed->tiles, expected);
    EXPECT_EQ(changed->area, 32 * 11 + 1 + 1);
    expectCovered(*changed, changes, 100);
}

// A changed label's old and new places and a curve change can fall in the same columns at other rows: the
// tile there covers them all, and the canvas's clip, which holds one run of rows per column, loses none.
TEST(ShownPicture, ChangesSharingAColumnBecomeOneTileThere)
{
    fm::ShownPicture picture = withCurves(70, 100, {}, {{5, 40}, {34, 90}});
    picture.texts = {{3, 2, QStringLiteral("1:00")}, {60, 0, QStringLiteral("M, g")}};
    picture.textReach = {QRect(QPoint(3, 2), QPoint(8, 5)), QRect(QPoint(60, 0), QPoint(75, 120))};
    // The label moves to rows 50..55 and grows across the tiles' border; the title stays (its reach, partly
    // beyond the picture, is not drawn again).
    const std::vector<fm::PlacedText> nextTexts = {{3, 50, QStringLiteral("10:00")}, picture.texts[1]};
    const std::vector<QRect> nextReach = {QRect(QPoint(-4, 50), QPoint(36, 55)), picture.textReach[1]};
    const std::optional<fm::ChangedTiles> changed = picture.changedTiles(nextTexts, nextReach);
    ASSERT_TRUE(changed);
    const fm::ClipRects expected = {QRect(QPoint(0, 2), QPoint(31, 55)), QRect(QPoint(32, 50), QPoint(36, 90))};
    EXPECT_EQ(changed->tiles, expected);
    EXPECT_EQ(changed->area, 32 * 54 + 5 * 41);
    expectCovered(*changed, {{5, 40}, {34, 90}, {3, 2}, {8, 5}, {0, 50}, {36, 55}}, 70);
}

TEST(ShownPicture, OnlyAWholeRepaintGivesTheNextPicture)
{
    struct Case {
        const char* name;
        int nextHeight;
        bool nextCopied;
        QRgb nextSecondColour;
        size_t nextTexts;
        bool tiles;  // false: only a whole repaint
    };
    const Case cases[] = {
        {"the same size, one colour, as many texts", 64, true, Red, 1, true},
        {"another size", 65, true, Red, 1, false},
        {"a curve in a mix mode", 64, false, Red, 1, false},
        {"a curve of two colours", 64, true, 0xFF0000FFu, 1, false},
        {"another count of texts", 64, true, Red, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fm::ShownPicture picture;
        picture.curve.reset(10, 64);
        picture.texts = {{0, 0, QStringLiteral("a")}};
        picture.textReach = {QRect(0, 0, 5, 5)};
        fm::PaintedPixels& next = picture.nextCurve(10, c.nextHeight);
        next.note(1, 1, Red, c.nextCopied);
        next.note(2, 2, c.nextSecondColour, true);
        const std::vector<fm::PlacedText> texts(c.nextTexts, picture.texts[0]);
        const std::vector<QRect> reach(c.nextTexts, picture.textReach[0]);
        EXPECT_EQ(picture.changedTiles(texts, reach).has_value(), c.tiles);
    }
}

TEST(ShownPicture, RedrawsChangesOnlyForWhatItWasKeptWith)
{
    fm::ShownPicture picture;
    fm::ChartOptions options;
    EXPECT_FALSE(picture.canRedrawChanges(QSize(450, 220), options, ','));
    picture.keep(QSize(450, 220), options, ',');
    EXPECT_TRUE(picture.canRedrawChanges(QSize(450, 220), options, ','));
    EXPECT_FALSE(picture.canRedrawChanges(QSize(450, 221), options, ','));
    EXPECT_FALSE(picture.canRedrawChanges(QSize(450, 220), options, '.'));
    fm::ChartOptions grid = options;
    grid.gridLines = true;
    EXPECT_FALSE(picture.canRedrawChanges(QSize(450, 220), grid, ','));
    picture.forget();
    EXPECT_FALSE(picture.canRedrawChanges(QSize(450, 220), options, ','));
}

TEST(ShownPicture, AdvanceMakesTheNextPictureTheShownOne)
{
    fm::ShownPicture picture = withCurves(40, 70, {{1, 1}}, {{2, 66}});
    picture.texts = {{0, 0, QStringLiteral("0.5")}};
    picture.textReach = {QRect(0, 0, 9, 9)};
    fm::PlotMap map{40, 70, 0.0, 1.0, 2.0, 3.0};
    picture.advance(map, {{0, 0, QStringLiteral("0.75")}}, {QRect(0, 0, 12, 9)});
    EXPECT_EQ(picture.map.yMax, 3.0);
    EXPECT_EQ(picture.texts[0].text, QStringLiteral("0.75"));
    EXPECT_EQ(picture.textReach[0], QRect(0, 0, 12, 9));
    std::vector<int> rows;
    picture.curve.forEachInColumn(2, [&](int y) { rows.push_back(y); });
    EXPECT_EQ(rows, std::vector<int>{66});
    // The same curve and texts again: nothing to draw.
    note(picture.nextCurve(40, 70), {{2, 66}});
    const std::optional<fm::ChangedTiles> changed = picture.changedTiles(picture.texts, picture.textReach);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->tiles.empty());
}

}  // namespace
