// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas's conventions, pixel by pixel: lines, dotted and NotXor pens, rectangles, texts, 96-dpi pictures.
#include "chart/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Blue = 0xFF0000FFu;
constexpr QRgb Red = 0xFFFF0000u;

std::vector<QPoint> paintedPixels(const QImage& image)
{
    std::vector<QPoint> pts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != White)
                pts.emplace_back(x, y);
    return pts;
}

struct LineCase {
    QPoint from, to;
    std::vector<QPoint> pixels;  // in any order
};

TEST(Canvas, LinePaintsStartButNotEnd)
{
    const LineCase cases[] = {
        {{2, 2}, {6, 2}, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {{6, 2}, {2, 2}, {{6, 2}, {5, 2}, {4, 2}, {3, 2}}},
        {{3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {{5, 5}, {5, 5}, {}},
        {{5, 5}, {5, 6}, {{5, 5}}},
    };
    for (const LineCase& c : cases) {
        QImage image = fm::NewPicture(10, 10);
        fm::TCanvas canvas(image);
        canvas.setPenColor(Qt::blue);
        canvas.MoveTo(c.from.x(), c.from.y());
        canvas.LineTo(c.to.x(), c.to.y());
        std::vector<QPoint> got = paintedPixels(image);
        auto less = [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); };
        std::vector<QPoint> want = c.pixels;
        std::sort(got.begin(), got.end(), less);
        std::sort(want.begin(), want.end(), less);
        EXPECT_EQ(got, want) << "line " << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y();
        EXPECT_EQ(canvas.penX(), c.to.x());
        for (QPoint p : got)
            EXPECT_EQ(image.pixel(p), Blue);
    }
}

TEST(Canvas, FarAwayEndsAreClippedToTheSameLine)
{
    // A line whose ends lie far outside paints exactly the pixels of the visible part, and quickly.
    QImage image = fm::NewPicture(100, 50);
    fm::TCanvas canvas(image);
    canvas.setPenColor(Qt::red);
    canvas.MoveTo(-2'000'000'000, 10);
    canvas.LineTo(2'000'000'000, 10);
    canvas.MoveTo(-2'000'000'000, -2'000'000'000);
    canvas.LineTo(2'000'000'000, 2'000'000'000);
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(image.pixel(x, 10), Red) << x;
    for (int d = 0; d < 50; ++d)
        EXPECT_EQ(image.pixel(d, d), Red) << d;
    EXPECT_EQ(paintedPixels(image).size(), 100u + 49u);
}

TEST(Canvas, NotXorLineDrawnTwiceRestoresThePicture)
{
    QImage image = fm::NewPicture(40, 30);
    fm::TCanvas canvas(image);
    canvas.setPenColor(Qt::blue);
    canvas.Rectangle(5, 5, 30, 25);
    const QImage before = image.copy();
    canvas.setPenMode(fm::PenMode::NotXor);
    canvas.setPenColor(Qt::black);
    canvas.MoveTo(10, 0);
    canvas.LineTo(10, 30);
    EXPECT_EQ(image.pixel(10, 1), 0xFF000000u);  // NOT(black XOR white) = black
    EXPECT_EQ(image.pixel(10, 5), 0xFFFFFF00u);  // NOT(black XOR blue) = blue's complement
    canvas.MoveTo(10, 0);
    canvas.LineTo(10, 30);
    EXPECT_EQ(image, before);
}

TEST(Canvas, DottedLinePaintsEveryOtherPixel)
{
    QImage image = fm::NewPicture(20, 5);
    fm::TCanvas canvas(image);
    canvas.setPenStyle(fm::PenStyle::Dot);
    canvas.setPenColor(Qt::green);
    canvas.MoveTo(0, 2);
    canvas.LineTo(10, 2);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(image.pixel(x, 2) != White, x < 10 && x % 2 == 0) << x;
}

TEST(Canvas, RectangleOutlinesMinToMaxMinusOneAndFillsWithTheBrush)
{
    QImage image = fm::NewPicture(20, 20);
    image.fill(Qt::black);
    fm::TCanvas canvas(image);
    canvas.setPenColor(Qt::blue);
    canvas.setBrushColor(Qt::white);
    canvas.Rectangle(12, 10, 3, 2);  // corners in either order
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 3 && x <= 11 && y >= 2 && y <= 9;
            const bool border = inside && (x == 3 || x == 11 || y == 2 || y == 9);
            const QRgb want = border ? Blue : inside ? White : 0xFF000000u;
            ASSERT_EQ(image.pixel(x, y), want) << x << "," << y;
        }
}

TEST(Canvas, DegenerateRectanglesPaintNothingOrOneLine)
{
    QImage image = fm::NewPicture(10, 10);
    fm::TCanvas canvas(image);
    canvas.setPenColor(Qt::blue);
    canvas.Rectangle(4, 1, 4, 8);
    EXPECT_TRUE(paintedPixels(image).empty());
    canvas.Rectangle(4, 1, 5, 8);
    EXPECT_EQ(paintedPixels(image).size(), 7u);
}

TEST(Canvas, TextIsPlacedByItsTopLeftCornerOnTheBrushWithoutAntialiasing)
{
    QImage image = fm::NewPicture(120, 40);
    image.fill(Qt::black);
    fm::TCanvas canvas(image);
    canvas.setBrushColor(Qt::white);
    canvas.setFont(QStringLiteral("Times New Roman"), 8, Qt::blue);
    canvas.TextOut(10, 5, QStringLiteral("1.23E+02"));
    int minX = 1000, minY = 1000, maxY = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const QRgb p = image.pixel(x, y);
            ASSERT_TRUE(p == Blue || p == White || p == 0xFF000000u) << "antialiased pixel at " << x << "," << y;
            if (p != 0xFF000000u) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    EXPECT_EQ(minX, 10);
    EXPECT_EQ(minY, 5);
    EXPECT_GE(maxY - minY + 1, 11);  // an 8-point face at 96 dpi is about 12 pixels high
    EXPECT_LE(maxY - minY + 1, 16);
}

TEST(Canvas, PicturesAreLaidOutAt96Dpi)
{
    const QImage image = fm::NewPicture(30, 20);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.logicalDpiX(), 96);
    EXPECT_EQ(image.pixel(29, 19), White);
}

}  // namespace
