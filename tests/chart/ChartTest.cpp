// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures, menu and interaction of TSimpleChart, read from the pixels of its picture on the offscreen platform.
#include "chart/ChartPainting.h"
#include "chart/windows/ScaleWindow.h"
#include "chart/windows/SimpleChart.h"
#include "chart/windows/CoordinatesWindow.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// QRgb holds alpha, red, green and blue in that order. The alpha must be FF because QImage::pixel
// reports the pixels of an opaque picture that way. Green here is the dark 008000, not Qt::green.
constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Blue = 0xFF0000FFu;
constexpr QRgb Red = 0xFFFF0000u;
constexpr QRgb Green = 0xFF008000u;
constexpr QRgb Purple = 0xFF800080u;

// The same text, "Cannot display the data", is expected both in the message box and as the note
// written into the plot area.
const QString CurveFailed = QStringLiteral("Невозможно отобразить данные");

// A 450 x 220 chart: plot columns 50..400 (350 wide), rows 20..170 (150 high).
class ChartTest : public ::testing::Test {
protected:
    void setSeries(const std::vector<double>& x, const std::vector<double>& y)
    {
        // Only the length of x is passed on, so y must be at least as long.
        chart.SetData(int32_t(x.size()), x.data(), y.data());
    }
    QRgb px(int x, int y) { return chart.Picture().pixel(x, y); }
    void typedScale(const QString& min, const QString& max)
    {
        // setChecked changes the state without the dialog that triggering the item opens. The
        // bounds are read by the next Repaint, so a test must call it before looking at the scale.
        chart.MstItem->setChecked(false);
        chart.MstWindow->EditMin->setText(min);
        chart.MstWindow->EditMax->setText(max);
    }
    // Rows of one column painted in a colour.
    std::vector<int> rowsIn(int column, QRgb colour)
    {
        std::vector<int> rows;
        for (int y = 0; y < chart.Picture().height(); ++y)
            if (px(column, y) == colour)
                rows.push_back(y);
        return rows;
    }
    int countColour(QRgb colour)
    {
        // Counts over the whole picture, margins included. Blue therefore also counts the frame
        // and ticks, so the tests use this for red, green and purple.
        int n = 0;
        for (int y = 0; y < chart.Picture().height(); ++y)
            for (int x = 0; x < chart.Picture().width(); ++x)
                n += px(x, y) == colour;
        return n;
    }
    QString textAt(int x, int y)
    {
        // A text is found by the exact position it was placed at, not by the area it covers. The
        // fallback in angle brackets cannot be mistaken for a label.
        for (const fm::PlacedText& t : chart.DrawnTexts())
            if (t.x == x && t.y == y)
                return t.text;
        return QStringLiteral("<none>");
    }

    fm::test::ScriptedPrompts prompts;
    TSimpleChart chart;
};

// Quarters of the plot, cut down to whole pixels: 50 + 350 / 4 = 137.5 gives column 137, and 20 +
// 150 / 4 = 57.5 gives row 57.
constexpr int TickColumns[] = {50, 137, 225, 312, 400};
constexpr int TickRows[] = {20, 57, 95, 132, 170};

TEST_F(ChartTest, EmptySeriesDrawsFrameTitlesAndLabelsWithoutMessages)
{
    chart.setSCXTitle(QStringLiteral("t, mm:ss"));
    chart.setSCYTitle(QStringLiteral("M, g"));
    chart.Repaint();
    EXPECT_EQ(chart.Picture().size(), QSize(450, 220));
    // The assertions stop at the first wrong pixel instead of reporting hundreds of them.
    for (int x = 50; x <= 400; ++x) {
        ASSERT_EQ(px(x, 20), Blue) << x;
        ASSERT_EQ(px(x, 170), Blue) << x;
    }
    for (int y = 20; y <= 170; ++y) {
        ASSERT_EQ(px(50, y), Blue) << y;
        ASSERT_EQ(px(400, y), Blue) << y;
    }
    EXPECT_EQ(px(51, 21), White);
    EXPECT_EQ(px(399, 169), White);
    EXPECT_EQ(px(401, 100), White);
    EXPECT_EQ(textAt(400, 200), QStringLiteral("t, mm:ss"));
    EXPECT_EQ(textAt(1, 1), QStringLiteral("M, g"));
    // Without samples the x axis falls back to -1 to 1, and the leftmost label below shows it.
    EXPECT_EQ(chart.XMin(), -1.0);
    EXPECT_EQ(chart.XMax(), 1.0);
    EXPECT_EQ(textAt(50, 180), QStringLiteral("-1.000"));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartTest, TicksAreOnePixelOutsideTheFrameWithoutGridLines)
{
    setSeries({0, 1}, {0, 1});
    chart.setSCDrawingMode(TSCDrawing::ByMultiLine);
    chart.Repaint();
    for (int xi : TickColumns) {
        EXPECT_EQ(px(xi, 171), Blue) << xi;
        EXPECT_EQ(px(xi, 172), White) << xi;
    }
    for (int yi : TickRows) {
        EXPECT_EQ(px(49, yi), Blue) << yi;
        EXPECT_EQ(px(48, yi), White) << yi;
    }
    // Both points lie on tick positions but off the diagonal curve, which passes column 137 near
    // row 133 and column 300 near row 63. Only a grid line could colour them.
    EXPECT_EQ(px(137, 100), White);
    EXPECT_EQ(px(300, 57), White);
}

TEST_F(ChartTest, GridLinesCrossThePlotArea)
{
    chart.GridLinesItem->setChecked(true);
    chart.Repaint();
    for (int xi : TickColumns) {
        // A vertical grid line runs from the top border down through the tick at row 171 and does
        // not reach row 19 above the frame.
        for (int y = 20; y <= 171; ++y)
            ASSERT_EQ(px(xi, y), Blue) << xi << "," << y;
        EXPECT_EQ(px(xi, 19), White) << xi;
    }
    for (int yi : TickRows)
        for (int x = 50; x <= 400; ++x)  // column 49 may lie under the label's background
            ASSERT_EQ(px(x, yi), Blue) << x << "," << yi;
}

struct LabelCase {
    const char* name;
    std::vector<double> x, y;
    TSCXDrawing xStyle;
    TSCYDrawing yStyle;
    std::vector<const char*> xLabels, yLabels;  // left to right, top to bottom
};

TEST_F(ChartTest, TickLabelsForEachStyle)
{
    // The cases show how the ranges are widened and formatted. A single value gets one unit on
    // either side: 3 becomes 2 to 4, and 123.4 becomes 122.4 to 124.4. Time labels are minutes and
    // seconds without padding, so 150 is 2:30 and 300 is 5:0. On the plain x axis 1000 appears as
    // 1E003, while 0 on the same axis stays 0.000.
    const LabelCase cases[] = {
        {"time axis", {0, 600}, {0, 100}, TSCXDrawing::ByTime, TSCYDrawing::ByFixed,
         {"0:0", "2:30", "5:0", "7:30", "10:0"}, {"100.000", "75.000", "50.000", "25.000", "0.000"}},
        {"one point", {3}, {123.4}, TSCXDrawing::ByNormal, TSCYDrawing::ByExponent,
         {"2.000", "2.500", "3.000", "3.500", "4.000"}, {"1.24E+02", "1.24E+02", "1.23E+02", "1.23E+02", "1.22E+02"}},
        {"constant series", {0, 1, 2}, {2.5, 2.5, 2.5}, TSCXDrawing::ByNormal, TSCYDrawing::ByFixed,
         {"0.000", "0.500", "1.000", "1.500", "2.000"}, {"3.500", "3.000", "2.500", "2.000", "1.500"}},
        {"large values", {0, 4000}, {-0.005, 0.005}, TSCXDrawing::ByNormal, TSCYDrawing::ByExponent,
         {"0.000", "1E003", "2E003", "3E003", "4E003"},
         {"5.00E-03", "2.50E-03", "0.00E+00", "-2.50E-03", "-5.00E-03"}},
    };
    // One chart goes through all cases, so both styles are set each time and nothing carries over
    // from the case before.
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        setSeries(c.x, c.y);
        chart.setSCXDrawingMode(c.xStyle);
        chart.setSCYDrawingMode(c.yStyle);
        chart.Repaint();
        for (int i = 0; i < 5; ++i) {
            // The x labels are placed at the tick columns in row 180, the y labels at column 0 in
            // the tick rows. The first y label belongs to the largest value because row 20 is the
            // top.
            EXPECT_EQ(textAt(TickColumns[i], 180).toStdString(), c.xLabels[i]) << i;
            EXPECT_EQ(textAt(0, TickRows[i]).toStdString(), c.yLabels[i]) << i;
        }
    }
}

TEST_F(ChartTest, MultiLineRunsAlongTheBordersUnderANarrowTypedScale)
{
    // Rows: -50 -> below the plot, clamped to 170; 5 -> 95; 50 -> above, clamped to 20.
    setSeries({0, 100, 200, 300}, {-50, 5, 50, 5});
    chart.setSCDrawingMode(TSCDrawing::ByMultiLine);
    typedScale(QStringLiteral("0"), QStringLiteral("10"));
    chart.Repaint();
    EXPECT_EQ(chart.YMin(), 0.0);
    EXPECT_EQ(chart.YMax(), 10.0);
    EXPECT_EQ(px(50, 170), Red);
    // Columns are rounded to the nearest: x = 100 lies at 50 + 100 * 350 / 300 = 166.67, so 167,
    // and x = 200 at 283.33, so 283.
    EXPECT_EQ(px(167, 95), Red);
    EXPECT_EQ(px(283, 20), Red);
    EXPECT_EQ(px(400, 95), Blue);  // the end of the last segment is not painted
    // Values beyond the scale must be drawn along the border rows 20 and 170, and no part of the
    // curve may reach the margins above or below.
    for (int x = 0; x < 450; ++x) {
        for (int y = 0; y < 20; ++y)
            ASSERT_NE(px(x, y), Red);
        for (int y = 171; y < 220; ++y)
            ASSERT_NE(px(x, y), Red);
    }
}

// One point gives no line to draw, and here that is no failure. The sampled ByLine mode reports
// the same series with a message, as the guard cases show.
TEST_F(ChartTest, MultiLineWithOnePointDrawsNothing)
{
    setSeries({1}, {1});
    chart.setSCDrawingMode(TSCDrawing::ByMultiLine);
    chart.Repaint();
    EXPECT_EQ(countColour(Red), 0);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartTest, HistogramBarsStandOnTheBottomBorder)
{
    // Columns 50, 225, 400; the first bar reaches row 20, the second row 95; the last point has no bar.
    setSeries({0, 100, 200}, {10, 5, 0});
    chart.setSCDrawingMode(TSCDrawing::ByHistogram);
    chart.Repaint();
    // Each bar reaches from its own sample's column to the one before the next sample's, so the
    // bars cover 50 to 224 and 225 to 399. They end at row 169, which leaves the frame's row 170
    // blue.
    for (QPoint p : {QPoint(50, 20), QPoint(224, 20), QPoint(50, 169), QPoint(224, 169), QPoint(225, 95),
                     QPoint(399, 95), QPoint(399, 169)})
        EXPECT_EQ(px(p.x(), p.y()), Green) << p.x() << "," << p.y();
    // The bars are outlines: the inside of the first one stays white. The point at (225, 90) lies
    // above the second bar and just right of the first.
    EXPECT_EQ(px(100, 100), White);
    EXPECT_EQ(px(225, 90), White);
    EXPECT_EQ(px(400, 100), Blue);
    EXPECT_EQ(px(224, 170), Blue);
}

TEST_F(ChartTest, SampledCurveHasOneVertexPerColumnFrom51)
{
    // A constant line: the range is widened to 49..51, so the curve lies on the middle row 95.
    setSeries({0, 350}, {50, 50});
    chart.setSCDrawingMode(TSCDrawing::ByLine);
    chart.Repaint();
    EXPECT_EQ(px(50, 95), Blue);
    EXPECT_EQ(px(51, 95), Red);
    EXPECT_EQ(px(399, 95), Red);
    EXPECT_EQ(px(400, 95), Blue);
    // One red pixel in each of the columns 51 to 399 makes 349. The border columns 50 and 400 keep
    // the blue of the frame.
    EXPECT_EQ(countColour(Red), 349);
}

TEST_F(ChartTest, EverySampledModeFollowsAStraightSeries)
{
    // y = x over 0..350: at column 225 (x = 175) every mode passes row 170 - 175 * 150 / 350 = 95.
    std::vector<double> x, y;
    // Eight points satisfy the minimum that every one of these modes has in the menu captions, and
    // stay well under the limit of 100 for Lagrange.
    for (int i = 0; i <= 7; ++i) {
        x.push_back(50.0 * i);
        y.push_back(50.0 * i);
    }
    setSeries(x, y);
    for (TSCDrawing mode : {TSCDrawing::ByLine, TSCDrawing::BySplineStrain, TSCDrawing::BySplineSmooth,
                            TSCDrawing::BySpline2P, TSCDrawing::BySpline3P, TSCDrawing::ByLagrang}) {
        chart.setSCDrawingMode(mode);
        chart.Repaint();
        EXPECT_EQ(rowsIn(225, Red), std::vector<int>{95}) << int(mode);
        // At column 51, x is 1 and the row is 170 - 150 / 350 = 169.57, rounded to 170. The curve
        // therefore paints over the bottom border there.
        EXPECT_EQ(rowsIn(51, Red), std::vector<int>{170}) << int(mode);
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartTest, ANarrowChartDrawsNoSampledCurveButStillItsPoints)
{
    // The margins take 50 columns on each side, so a width of 100 leaves no column between them to
    // sample. The derivative curve is missing for the same reason, and neither absence is reported
    // as a failure.
    chart.resize(100, 220);
    setSeries({0, 1, 2, 3}, {0, 1, 4, 9});
    chart.setSCDrawingMode(TSCDrawing::BySplineStrain);
    chart.Diff1Item->setChecked(true);
    chart.setSCDrawPoints(true);
    chart.Repaint();
    EXPECT_EQ(countColour(Red), 0);
    EXPECT_EQ(countColour(Green), 0);
    EXPECT_GT(countColour(Purple), 0);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartTest, PointIsAFourPixelSquareOnItsPixel)
{
    setSeries({0, 100, 200}, {0, 5, 10});  // the middle point maps to column 225, row 95
    chart.setSCDrawingMode(TSCDrawing::ByMultiLine);
    chart.setSCDrawPoints(true);
    chart.Repaint();
    // The square reaches from two pixels before the point to one pixel after it, in both
    // directions. Its inside is white although the red curve passes through (225, 95), so the
    // points must be drawn after the curve and filled.
    for (int y = 93; y <= 96; ++y)
        for (int x = 223; x <= 226; ++x) {
            const bool border = x == 223 || x == 226 || y == 93 || y == 96;
            EXPECT_EQ(px(x, y), border ? Purple : White) << x << "," << y;
        }
    EXPECT_NE(px(222, 95), Purple);
    EXPECT_NE(px(227, 95), Purple);
}

TEST_F(ChartTest, DifferenceCurvesHaveTheirOwnScale)
{
    // y = x^2 on 0..10, labels 0..100; the first derivative (about 2x, 0..20) spans the plot on its own scale.
    std::vector<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(i);
        y.push_back(double(i) * i);
    }
    setSeries(x, y);
    chart.setSCDrawingMode(TSCDrawing::BySplineStrain);
    chart.Diff1Item->setChecked(true);
    chart.Repaint();
    // The labels keep to the scale of the data even while a derivative with another range is
    // shown.
    EXPECT_EQ(textAt(0, 20), QStringLiteral("1.00E+02"));
    const std::vector<int> middle = rowsIn(225, Green);
    ASSERT_FALSE(middle.empty());
    // In the middle x is 5 and the derivative about 10, half of its range, which is row 95. One
    // unit of the derivative is 7.5 rows, so the tolerance of 4 rows allows an error of about half
    // a unit.
    EXPECT_NEAR(middle.front(), 95, 4);
    const std::vector<int> right = rowsIn(399, Green);
    ASSERT_FALSE(right.empty());
    // Near the right edge the derivative is close to its maximum of about 20 and must come within
    // three rows of the top border.
    EXPECT_LE(right.front(), 23);
    // Both curves run across the whole plot: a pixel in each of the 349 columns inside the frame, but where
    // the derivative, drawn later, crosses the curve.
    EXPECT_GE(countColour(Red), 340);
    EXPECT_GE(countColour(Green), 349);
}

TEST_F(ChartTest, ZeroSecondDerivativeRunsAlongTheMiddleRow)
{
    std::vector<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(i);
        y.push_back(2.0 * i + 1);
    }
    setSeries(x, y);
    chart.setSCDrawingMode(TSCDrawing::BySplineSmooth);
    chart.Diff2Item->setChecked(true);
    chart.Repaint();
    // The steps of 58 from 51 include column 225, where the red curve itself passes row 95 (x = 5,
    // y = 11, the middle of 1 to 21). Blue is expected there too, so the derivative must be drawn
    // after the curve. Grid lines are off, so they cannot be the source of the blue.
    for (int c = 51; c <= 399; c += 58)
        EXPECT_EQ(px(c, 95), Blue) << c;
}

TEST_F(ChartTest, DifferenceCurvesOnlyInTheSplineModes)
{
    setSeries({0, 1, 2, 3, 4}, {0, 1, 4, 9, 16});
    chart.Diff1Item->setChecked(true);
    chart.setSCDrawingMode(TSCDrawing::ByLine);
    chart.Repaint();
    EXPECT_EQ(countColour(Green), 0);
    // The item stayed checked while the line mode ignored it, so changing the mode is enough to
    // bring the derivative back.
    chart.setSCDrawingMode(TSCDrawing::BySplineStrain);
    chart.Repaint();
    EXPECT_GT(countColour(Green), 0);
}

struct GuardCase {
    const char* name;
    TSCDrawing mode;
    std::vector<double> x, y;
    bool typed;  // typed scale 0..10
    bool points;
    std::vector<QString> messages;
};

// Each case makes one drawing step fail and checks that Repaint reports it by message instead of
// throwing. The last case is the opposite: a spline through two points is drawn without any
// message.
TEST_F(ChartTest, GuardsShowTheirMessagesAndTheRepaintGoesOn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const GuardCase cases[] = {
        {"line through one point", TSCDrawing::ByLine, {1}, {1}, false, false, {CurveFailed}},
        {"line through equal abscissae", TSCDrawing::ByLine, {2, 2}, {1, 3}, false, false, {CurveFailed}},
        {"NaN inside the series", TSCDrawing::ByMultiLine, {0, 1, 2}, {0, nan, 1}, false, false, {CurveFailed}},
        {"spline through unordered abscissae", TSCDrawing::BySpline3P, {0, 1, 1, 3}, {0, 1, 2, 3}, false, false,
         {CurveFailed}},
        {"Lagrange beyond 100 points", TSCDrawing::ByLagrang, std::vector<double>(101, 0.0),
         std::vector<double>(101, 0.0), false, false, {CurveFailed}},
        {"point far outside a typed scale", TSCDrawing::ByMultiLine, {0, 1}, {0, 1e300}, true, true,
         {QStringLiteral("Invalid Operation!")}},
        {"bar far outside a typed scale", TSCDrawing::ByHistogram, {0, 1, 2}, {1e300, 0, 0}, true, false,
         {CurveFailed}},
        {"two-point spline draws the chord", TSCDrawing::BySplineStrain, {0, 1}, {0, 1}, false, false, {}},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        std::vector<double> x = c.x;
        // The Lagrange case is listed with all abscissae zero. They are replaced by 0 to 100 so
        // that the number of points is what fails, not equal abscissae.
        for (size_t i = 0; i < x.size() && c.mode == TSCDrawing::ByLagrang; ++i)
            x[i] = double(i);
        setSeries(x, c.y);
        // Setting the mode in every case also makes a new failure show its box again. Without it,
        // the repeated curve failure on this shared chart would stay silent after the first one.
        chart.setSCDrawingMode(c.mode);
        chart.setSCDrawPoints(c.points);
        chart.MstItem->setChecked(!c.typed);
        // The bounds are filled in for every case, but they count only where the line above has
        // switched the automatic scale off.
        chart.MstWindow->EditMin->setText(QStringLiteral("0"));
        chart.MstWindow->EditMax->setText(QStringLiteral("10"));
        EXPECT_NO_THROW(chart.Repaint());
        EXPECT_EQ(prompts.messageTexts(), c.messages);
        for (const auto& m : prompts.messages)
            EXPECT_EQ(m.caption, QStringLiteral("Fallmass"));
    }
}

// A curve that cannot be drawn must not raise its box on every repaint (a click and the next poll tick would
// give two) nor leave the plot area blank. One box per failure; every failed repaint writes the note.
TEST_F(ChartTest, ACurveFailureGivesOneBoxAndTheNoteUntilTheModeChangesOrACurveIsDrawn)
{
    // 101 points are one more than the Lagrange mode accepts.
    std::vector<double> x(101), y(101, 0.0);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double(i);
    setSeries(x, y);
    chart.setSCDrawingMode(TSCDrawing::ByLagrang);
    // The expected number of boxes is a running total, since the messages are not cleared between
    // steps. The note is looked for at (54, 24), four pixels inside the top left corner of the
    // frame.
    const auto step = [&](const char* what, const std::function<void()>& change, size_t boxes, bool note) {
        SCOPED_TRACE(what);
        change();
        chart.Repaint();
        EXPECT_EQ(prompts.messages.size(), boxes);
        EXPECT_EQ(textAt(54, 24), note ? CurveFailed : QStringLiteral("<none>"));
    };
    step("first failure", [] {}, 1, true);
    step("repaint of the same failure", [] {}, 1, true);
    // Other data that fails in the same way is not a new failure: the note is written again but no
    // box is added.
    step("new data failing alike", [&] { x.push_back(101); y.push_back(0); setSeries(x, y); }, 1, true);
    // Setting the mode counts as a new choice even when it is the same one, so the next failure
    // shows its box.
    step("the mode chosen again", [&] { chart.setSCDrawingMode(TSCDrawing::ByLagrang); }, 2, true);
    // Fifty points are within the limit. Drawing them removes the note and also makes the next
    // failure count as a first one, which the following step confirms with a third box.
    step("a curve drawn in the same mode", [&] { chart.SetData(50, x.data(), y.data()); }, 2, false);
    step("failing after a drawn curve", [&] { setSeries(x, y); }, 3, true);
    prompts.clear();
}

TEST_F(ChartTest, NonFiniteRangesReachTheCallerOfRepaint)
{
    // The axes are not guarded: an infinite abscissa fails while labelling, for the host's error box.
    setSeries({0, std::numeric_limits<double>::infinity()}, {0, 1});
    // Unlike a curve failure, this one leaves Repaint as an exception, so a host that calls it has
    // to be ready to catch it.
    EXPECT_THROW(chart.Repaint(), fm::ArithmeticError);
    EXPECT_TRUE(prompts.messages.empty());
    // The frame is painted before the labels, so it is already in the picture when labelling
    // fails.
    EXPECT_EQ(px(50, 20), Blue);  // the frame is there
}

// A repaint reuses the picture of the last one and whitens only what the frame does not cover: nothing of
// the earlier picture may show through, at any size, the ones too small for a frame included.
TEST_F(ChartTest, RepaintOverAnEarlierPictureEqualsAFreshOne)
{
    const QSize sizes[] = {{450, 220}, {1920, 1000}, {103, 73}, {60, 30}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        const std::vector<double> x = {1, 2, 3, 4, 5}, y = {0.5, 0.25, 2.0, 1.0, 3.0};
        // The reference chart is new for each size, while the fixture's chart goes through all of
        // them and so always has an earlier picture to get rid of.
        TSimpleChart fresh;
        fresh.resize(size);
        fresh.SetData(5, x.data(), y.data());
        fresh.Repaint();
        chart.resize(size);
        setSeries(x, y);
        chart.Repaint();
        // Writing into the picture from outside makes any pixel that the next repaint leaves out
        // show up as black.
        chart.Picture().fill(Qt::black);  // whatever the last picture held
        chart.Repaint();
        EXPECT_TRUE(chart.Picture() == fresh.Picture());
    }
}

TEST_F(ChartTest, UnreadableTypedBoundsKeepThePreviousOnes)
{
    setSeries({0, 1}, {0, 1});
    typedScale(QStringLiteral("2"), QStringLiteral("8"));
    chart.Repaint();
    typedScale(QStringLiteral("abc"), QStringLiteral("20"));
    chart.Repaint();
    // The minimum is read first, and when it fails the maximum is not taken either: 20 is
    // readable, yet the scale stays at 2 to 8.
    EXPECT_EQ(chart.YMin(), 2.0);
    EXPECT_EQ(chart.YMax(), 8.0);
    typedScale(QStringLiteral("1"), QStringLiteral("x"));
    chart.Repaint();
    // Here the minimum is readable and is taken over before the maximum fails, so the scale
    // becomes a mix of the new 1 and the old 8.
    EXPECT_EQ(chart.YMin(), 1.0);
    EXPECT_EQ(chart.YMax(), 8.0);
    // Readable bounds are used as typed, in whatever order they stand.
    typedScale(QStringLiteral("9"), QStringLiteral("3"));  // inverted, no check
    chart.Repaint();
    EXPECT_EQ(chart.YMin(), 9.0);
    EXPECT_EQ(chart.YMax(), 3.0);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartTest, ResizingWithoutRepaintKeepsTheOldPicture)
{
    setSeries({0, 1}, {0, 1});
    chart.Repaint();
    const QImage before = chart.Picture();
    chart.resize(600, 300);
    // The picture gets its new size in Repaint, not in the resize. Other tests rely on this to
    // detect whether a repaint took place.
    EXPECT_EQ(chart.Picture().size(), QSize(450, 220));
    EXPECT_EQ(chart.Picture(), before);
    chart.Repaint();
    EXPECT_EQ(chart.Picture().size(), QSize(600, 300));
}

TEST_F(ChartTest, TimeMarksInsideTheSeriesSpan)
{
    setSeries({0, 350}, {0, 1});
    chart.setSCXDrawingMode(TSCXDrawing::ByTime);
    TSCTimeMarks marks;
    marks.MarkCount = 3;
    marks.Times = {0, 100, 350};  // only the middle one lies strictly inside
    marks.Labels[1] = QStringLiteral("mark");
    chart.setTimeMarks(&marks);
    chart.TimeLineItem->setChecked(true);
    chart.Repaint();
    // One unit is one pixel here, so the mark at 100 stands in column 150. Its dots fall on every
    // second row starting at the top border, where they replace the blue of the frame.
    EXPECT_EQ(px(150, 20), Green);
    EXPECT_EQ(px(150, 21), White);  // dotted
    EXPECT_EQ(px(150, 22), Green);
    // The texts stand two pixels to the right of the line: the time in row 50, with 100 seconds as
    // 1:40, and the label with the same index in row 70.
    EXPECT_EQ(textAt(152, 50), QStringLiteral("1:40"));
    EXPECT_EQ(textAt(152, 70), QStringLiteral("mark"));
    // The mark at time 0 would fall on the left border. The blue pixel shows that it was left out.
    EXPECT_EQ(px(50, 100), Blue);
}

// ---- menu ----

struct MenuCase {
    const char* name;
    TSCXDrawing x;
    TSCYDrawing y;
    TSCDrawing mode;
    bool modeChange, diff, xyWindow, mst, timeLine, gridLines;
    // One character for each menu entry in menu order, separators included: 1 for visible, 0 for
    // hidden.
    const char* visible;  // items 1..21
};

void configure(TSimpleChart& chart, const MenuCase& c)
{
    // In the stored order of the properties.
    chart.setSCXDrawingMode(c.x);
    chart.setSCYDrawingMode(c.y);
    chart.setSCDrawingMode(c.mode);
    chart.setSCDrawingModeChange(c.modeChange);
    chart.setSCDrawingDiff(c.diff);
    chart.setSCXYWindowShowing(c.xyWindow);
    chart.setSCMstShowing(c.mst);
    chart.setSCSmoothValue(0);
    chart.setSCDrawPoints(false);
    // This must come after the x style, because the setter decides the visibility of the Time
    // Lines item from the style in force at that moment.
    chart.setSCDrawingTimeLine(c.timeLine);
    chart.setSCGridLinesChange(c.gridLines);
}

QAction* modeItemOf(const TSimpleChart& chart, TSCDrawing mode)
{
    // The switch has no default, so compilers can warn about a mode that is not handled. Callers
    // use the result without checking it, so a new mode needs its own case here.
    switch (mode) {
    case TSCDrawing::ByLine: return chart.byLineItem;
    case TSCDrawing::ByMultiLine: return chart.byMultiLineItem;
    case TSCDrawing::BySplineStrain: return chart.bySplineStrainItem;
    case TSCDrawing::BySplineSmooth: return chart.bySplineSmoothItem;
    case TSCDrawing::ByHistogram: return chart.byHistogramItem;
    case TSCDrawing::BySpline2P: return chart.bySpline2PItem;
    case TSCDrawing::BySpline3P: return chart.bySpline3PItem;
    case TSCDrawing::ByLagrang: return chart.byLagrangItem;
    }
    return nullptr;
}

std::string visibility(const TSimpleChart& chart)
{
    std::string s;
    for (const QAction* a : chart.MainPopMenu->actions())
        s += a->isVisible() ? '1' : '0';
    return s;
}

// Entries 4 to 11 are the drawing modes, 12 and 13 the smooth section, 14 to 16 the derivatives
// and 17 to 21 the window, scale, grid and time items. The main window allows derivatives, but 14
// to 16 stay hidden because its multi-line mode has none.
const MenuCase MenuConfigurations[] = {
    {"main window", TSCXDrawing::ByTime, TSCYDrawing::ByFixed, TSCDrawing::ByMultiLine, true, true, true, true, true,
     true, "111111111110000011111"},
    {"interval dialog", TSCXDrawing::ByTime, TSCYDrawing::ByFixed, TSCDrawing::ByMultiLine, false, false, false,
     false, true, false, "110000000000000000001"},
    {"results curve", TSCXDrawing::ByTime, TSCYDrawing::ByExponent, TSCDrawing::BySplineStrain, false, false, false,
     false, true, false, "110000000000000000001"},
    {"results integral histogram", TSCXDrawing::ByNormal, TSCYDrawing::ByExponent, TSCDrawing::ByHistogram, false,
     false, false, false, false, true, "110000000000000000010"},
    {"results differential histogram", TSCXDrawing::ByNormal, TSCYDrawing::ByExponent, TSCDrawing::ByHistogram,
     false, false, false, false, false, false, "110000000000000000000"},
};

TEST(ChartMenu, HasTwentyOneItemsAllVisibleAndOnlyAutoScaleChecked)
{
    TSimpleChart chart;
    const QList<QAction*> items = chart.MainPopMenu->actions();
    ASSERT_EQ(items.size(), 21);
    const QStringList captions = {"Save As...", "Copy To ClipBoard", "", "By Line (N > 2)", "By MultiLine",
                                  "By Strain Spline (N > 3)", "By Smooth Spline (N > 3)", "By Spline 2P (N > 3)",
                                  "By Spline 3P (N > 3)", "By Lagrange (N <= 100)", "By Histogram (N > 2)", "",
                                  "Smooth Value", "", "Firt Diff.", "Two Diff.", "", "Smt. Window", "Auto Mst.",
                                  "Grid Lines", "Time Lines"};
    for (int i = 0; i < 21; ++i) {
        // The text of separators is left out of this comparison and tested on its own below.
        EXPECT_EQ(items[i]->isSeparator() ? QString() : items[i]->text(), captions[i]) << i;
        EXPECT_TRUE(items[i]->isVisible()) << i;
        // Not even a mode item is checked on a new chart; that happens when the mode is set.
        EXPECT_EQ(items[i]->isChecked(), items[i] == chart.MstItem) << i;
    }
    // These two fix where the items stand in the menu, which the visibility strings depend on:
    // index 14 is the fifteenth character.
    EXPECT_EQ(items[14], chart.Diff1Item);
    EXPECT_EQ(items[20], chart.TimeLineItem);
    EXPECT_EQ(chart.size(), QSize(450, 220));
    EXPECT_EQ(chart.MstWindow->windowTitle(), QStringLiteral("Mst."));
    EXPECT_EQ(chart.XYWindow->windowTitle(), QStringLiteral("Координаты"));
    EXPECT_FALSE(chart.XYWindow->isVisible());
}

// A separator that kept its caption "-" showed a stray "-" in the menu under styles that draw a
// separator's text as a section heading.
TEST(ChartMenu, SeparatorsCarryNoText)
{
    TSimpleChart chart;
    for (QAction* separator : {chart.Line1Item, chart.Line2Item, chart.Line3Item, chart.Line4Item}) {
        EXPECT_TRUE(separator->isSeparator());
        EXPECT_TRUE(separator->text().isEmpty()) << separator->text().toStdString();
    }
}

TEST(ChartMenu, VisibilityOfTheFiveConfigurations)
{
    for (const MenuCase& c : MenuConfigurations) {
        // Each configuration starts from a new chart, so entries hidden by one cannot affect the
        // next.
        TSimpleChart chart;
        configure(chart, c);
        EXPECT_EQ(visibility(chart), c.visible) << c.name;
        EXPECT_TRUE(modeItemOf(chart, c.mode)->isChecked()) << c.name;
    }
}

TEST(ChartMenu, TimeLinesItemDependsOnTheXStyleAtTheMomentOfSetting)
{
    TSimpleChart chart;
    // The new chart still has the plain x style, so allowing time lines hides the item, and
    // choosing the time style later does not bring it back. A host has to set the x style first.
    chart.setSCDrawingTimeLine(true);  // still ByNormal
    chart.setSCXDrawingMode(TSCXDrawing::ByTime);
    EXPECT_FALSE(chart.TimeLineItem->isVisible());
}

TEST(ChartMenu, ModeItemsUpdateTheSmoothAndDifferenceSections)
{
    fm::test::ScriptedPrompts prompts;
    TSimpleChart chart;
    configure(chart, MenuConfigurations[0]);
    // Triggering stands for the user's click: it sets the mode and brings in the sections that
    // belong to it. In the smooth spline mode all 21 entries are visible.
    chart.bySplineSmoothItem->trigger();
    EXPECT_EQ(chart.SCDrawingMode(), TSCDrawing::BySplineSmooth);
    EXPECT_EQ(visibility(chart), "111111111111111111111");
    chart.bySplineStrainItem->trigger();
    // The strain spline has derivatives but no smooth value, so only entries 12 and 13 disappear.
    EXPECT_EQ(visibility(chart), "111111111110011111111");
    EXPECT_TRUE(chart.bySplineStrainItem->isChecked());
    EXPECT_FALSE(chart.bySplineSmoothItem->isChecked());
    EXPECT_TRUE(prompts.messages.empty());

    TSimpleChart other;
    other.setSCDrawingMode(TSCDrawing::BySplineStrain);
    // The derivative items follow this property at once while a spline mode is set, without the
    // mode being chosen again.
    other.setSCDrawingDiff(false);
    EXPECT_FALSE(other.Diff1Item->isVisible());
    other.setSCDrawingDiff(true);
    EXPECT_TRUE(other.Line3Item->isVisible());
    EXPECT_TRUE(other.Diff1Item->isVisible());
    EXPECT_TRUE(other.Diff2Item->isVisible());
}

TEST_F(ChartTest, MenuOpensOnRightClickOnlyAfterTheFirstRepaint)
{
    chart.show();
    QContextMenuEvent before(QContextMenuEvent::Mouse, QPoint(100, 100), chart.mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(&chart, &before);
    // The same click does nothing before there is a picture; the first Repaint is what makes the
    // menu available.
    EXPECT_FALSE(chart.MainPopMenu->isVisible());
    chart.Repaint();
    QContextMenuEvent after(QContextMenuEvent::Mouse, QPoint(100, 100), chart.mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(&chart, &after);
    EXPECT_TRUE(chart.MainPopMenu->isVisible());
    // Closes the popup so that it is not still open when the fixture is torn down.
    chart.MainPopMenu->hide();
}

TEST_F(ChartTest, DiffGridAndTimeItemsToggleAndRepaint)
{
    setSeries({0, 1, 2, 3}, {0, 1, 4, 9});
    chart.setSCDrawingMode(TSCDrawing::BySplineStrain);
    chart.Repaint();
    EXPECT_EQ(countColour(Green), 0);
    // From here on the test does not call Repaint itself, so each change in the pixels shows that
    // the item repaints the chart on its own.
    chart.Diff1Item->trigger();
    EXPECT_TRUE(chart.Diff1Item->isChecked());
    EXPECT_GT(countColour(Green), 0);
    chart.GridLinesItem->trigger();
    EXPECT_EQ(px(137, 100), Blue);
    chart.GridLinesItem->trigger();
    EXPECT_NE(px(137, 100), Blue);
    EXPECT_TRUE(prompts.messages.empty());
}

// ---- item actions ----

TEST_F(ChartTest, SaveAsWritesAWindowsBitmapOrNothingOnCancel)
{
    QTemporaryDir dir;
    setSeries({0, 1}, {0, 1});
    chart.Repaint();
    const QString name = dir.filePath(QStringLiteral("chart.jpg"));
    // The answers are used up in order: the first save gets a file name, the second is cancelled.
    // The name ends in jpg on purpose, to show that the ending does not choose the format.
    prompts.saveFiles = {name, std::nullopt};
    chart.SaveGraphicItem->trigger();
    ASSERT_EQ(prompts.fileDialogs.size(), 1u);
    EXPECT_EQ(prompts.fileDialogs[0].title, QStringLiteral("Save Graphic"));
    EXPECT_EQ(prompts.fileDialogs[0].defaultSuffix, QStringLiteral("bmp"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Windows bitmap files start with these two letters.
    EXPECT_EQ(file.read(2), QByteArray("BM"));
    file.close();
    EXPECT_EQ(QImage(name, "BMP").convertToFormat(QImage::Format_RGB32), chart.Picture());
    chart.SaveGraphicItem->trigger();
    // Still one file, so the cancelled dialog wrote nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartTest, CopyPutsThePictureOnTheClipboard)
{
    setSeries({0, 1}, {0, 1});
    chart.Repaint();
    chart.CopyGraphicItem->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), chart.Picture());
}

TEST(ChartProperties, AreReachableByName)
{
    TSimpleChart chart;
    // setProperty returns true only for a property declared in the class. For an unknown name Qt
    // would store a dynamic property and return false.
    EXPECT_TRUE(chart.setProperty("SCDrawingMode", QVariant::fromValue(TSCDrawing::BySplineSmooth)));
    EXPECT_TRUE(chart.setProperty("SCXTitle", QStringLiteral("r, mkm")));
    EXPECT_TRUE(chart.setProperty("SCGridLinesChange", false));
    EXPECT_EQ(chart.SCDrawingMode(), TSCDrawing::BySplineSmooth);
    EXPECT_TRUE(chart.SmoothValueItem->isVisible());
    EXPECT_EQ(chart.SCXTitle(), QStringLiteral("r, mkm"));
    // The item is visible on a new chart, so finding it hidden proves that setting the property by
    // name ran the real setter.
    EXPECT_FALSE(chart.GridLinesItem->isVisible());
    EXPECT_EQ(chart.property("SCSmoothValue").toDouble(), 0.0);
}

TEST_F(ChartTest, SaveAsFailureReachesTheErrorBox)
{
    chart.Repaint();
    prompts.saveFiles = {QStringLiteral("/nonexistent-dir/x.bmp")};
    chart.SaveGraphicItem->trigger();
    // The failed write ends in one error box and does not leave the menu action as an exception.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, fm::MessageIcon::Error);
}

TEST_F(ChartTest, SmoothValueItemReadsTheValueOrResetsIt)
{
    setSeries({0, 1, 2, 3, 4}, {0, 1, 0, 1, 0});
    chart.setSCDrawingMode(TSCDrawing::BySplineSmooth);
    chart.Repaint();

    prompts.inputs = {QStringLiteral("0.5")};
    chart.SmoothValueItem->trigger();
    EXPECT_EQ(chart.SCSmoothValue(), 0.5);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].caption, QStringLiteral("Smooth Value"));
    EXPECT_EQ(prompts.questions[0].text, QStringLiteral("R = "));
    // The dialog offers 1 although the chart's value is still 0 at this point.
    EXPECT_EQ(prompts.questions[0].defaultText, QStringLiteral("1"));

    prompts.inputs = {std::nullopt};  // Cancel gives the initial "1"
    chart.SmoothValueItem->trigger();
    // A cancelled dialog is not treated as no change: the offered text is read as if it had been
    // entered, so 0.5 becomes 1.
    EXPECT_EQ(chart.SCSmoothValue(), 1.0);
    EXPECT_TRUE(prompts.messages.empty());

    const QImage before = chart.Picture();
    chart.resize(500, 250);  // a repaint would change the picture's size
    prompts.inputs = {QStringLiteral("abc")};
    chart.SmoothValueItem->trigger();
    EXPECT_EQ(prompts.messageTexts(), std::vector<QString>{QStringLiteral("Invalid Value!")});
    // Text that is not a number sets the value to 0 and skips the repaint, as the unchanged
    // picture below shows.
    EXPECT_EQ(chart.SCSmoothValue(), 0.0);
    EXPECT_EQ(chart.Picture(), before);
}

TEST_F(ChartTest, AutoScaleUncheckedAndAcceptedUsesTheTypedBounds)
{
    setSeries({0, 1, 2}, {1234.5, 3, 0.05});
    chart.Repaint();
    // The callback plays the user in the modal window. The cast to a reference throws if another
    // dialog than the scale window opens.
    prompts.modals.push_back([](QDialog& d) {
        auto& w = dynamic_cast<TMstWindow&>(d);
        EXPECT_EQ(w.EditMin->text(), QStringLiteral("0.050"));
        // The window opens with the current bounds as rounded text, so 1234.5 is offered as
        // 1235.000. Returning to the automatic scale below gives the exact 1234.5 again.
        EXPECT_EQ(w.EditMax->text(), QStringLiteral("1235.000"));
        w.EditMin->setText(QStringLiteral("0"));
        w.EditMax->setText(QStringLiteral("10"));
        return int(QDialog::Accepted);
    });
    chart.MstItem->trigger();
    EXPECT_FALSE(chart.MstItem->isChecked());
    EXPECT_EQ(chart.YMin(), 0.0);
    EXPECT_EQ(chart.YMax(), 10.0);

    chart.MstItem->trigger();  // checked again: automatic scale at once, no window
    EXPECT_TRUE(chart.MstItem->isChecked());
    EXPECT_EQ(chart.YMin(), 0.05);
    EXPECT_EQ(chart.YMax(), 1234.5);
    // The count is still one: switching the automatic scale back on asks nothing.
    EXPECT_EQ(prompts.modalTitles.size(), 1u);
}

TEST_F(ChartTest, AutoScaleCancelledTakesEffectAtTheNextRepaint)
{
    setSeries({0, 1, 2}, {5, 50, 500});
    chart.Repaint();
    const QImage before = chart.Picture();
    prompts.modals.push_back([](QDialog& d) {
        auto& w = dynamic_cast<TMstWindow&>(d);
        w.EditMin->setText(QStringLiteral("0"));
        w.EditMax->setText(QStringLiteral("10"));
        return int(QDialog::Rejected);
    });
    chart.MstItem->trigger();
    // Cancelling does not undo the click. The item stays unchecked and the typed texts stay in the
    // window, but nothing is repainted yet, so picture and scale are still the old ones.
    EXPECT_FALSE(chart.MstItem->isChecked());
    EXPECT_EQ(chart.Picture(), before);
    EXPECT_EQ(chart.YMax(), 500.0);
    chart.Repaint();  // e.g. the next measurement tick
    EXPECT_EQ(chart.YMin(), 0.0);
    EXPECT_EQ(chart.YMax(), 10.0);
}

TEST_F(ChartTest, CoordinateWindowSurvivesBeingClosedByTheSystem)
{
    chart.XYWindowItem->trigger();
    EXPECT_TRUE(chart.XYWindow->isVisible());
    EXPECT_TRUE(chart.XYWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    chart.XYWindow->close();
    EXPECT_FALSE(chart.XYWindow->isVisible());
    // The item must follow the window when it is closed from outside. If it stayed checked, the
    // next click would only uncheck it and a second one would be needed to show the window.
    EXPECT_FALSE(chart.XYWindowItem->isChecked());
    chart.XYWindowItem->trigger();
    EXPECT_TRUE(chart.XYWindow->isVisible());
    chart.XYWindowItem->trigger();
    EXPECT_FALSE(chart.XYWindow->isVisible());
}

// ---- mouse ----

void moveMouse(TSimpleChart& chart, int x, int y)
{
    // The event goes straight to the chart, with no button pressed and without moving the real
    // pointer, so the chart need not be shown.
    QMouseEvent event(QEvent::MouseMove, QPointF(x, y), chart.mapToGlobal(QPointF(x, y)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
}

TEST_F(ChartTest, ReadOutOnlyStrictlyInsideThePlotArea)
{
    chart.setSCXTitle(QStringLiteral("t"));
    chart.setSCYTitle(QStringLiteral("M"));
    // With 350 units over 350 columns and 150 over 150 rows, column 51 reads 51 - 50 = 1 and row
    // 169 reads 170 - 169 = 1.
    setSeries({0, 350}, {0, 150});  // one unit per pixel
    chart.Repaint();
    struct Case {
        int x, y;
        const char* xText;
        const char* yText;
    };
    const Case cases[] = {
        {51, 169, "t=1.00", "M=1.00"},
        {50, 100, "XCaption", "YCaption"},
        {400, 100, "XCaption", "YCaption"},
        {100, 20, "XCaption", "YCaption"},
        {100, 170, "XCaption", "YCaption"},
        {399, 21, "t=349.00", "M=149.00"},
    };
    for (const Case& c : cases) {
        // The captions are reset before each move, so a position that gives no read-out is
        // recognised by the untouched text. This is what shows that all four borders are excluded.
        chart.XYWindow->XCaption->setText(QStringLiteral("XCaption"));
        chart.XYWindow->YCaption->setText(QStringLiteral("YCaption"));
        moveMouse(chart, c.x, c.y);
        EXPECT_EQ(chart.XYWindow->XCaption->text().toStdString(), c.xText) << c.x << "," << c.y;
        EXPECT_EQ(chart.XYWindow->YCaption->text().toStdString(), c.yText) << c.x << "," << c.y;
    }
}

TEST_F(ChartTest, AHostMouseMoveHandlerReplacesTheReadOut)
{
    setSeries({0, 350}, {0, 150});
    chart.Repaint();
    std::vector<QPoint> seen;
    chart.setOnMouseMove([&](Qt::MouseButtons, int x, int y) { seen.emplace_back(x, y); });
    chart.XYWindow->XCaption->setText(QStringLiteral("XCaption"));
    moveMouse(chart, 200, 100);
    EXPECT_EQ(seen, std::vector<QPoint>{QPoint(200, 100)});
    // With a handler set, the chart leaves its own captions alone even for a position inside the
    // plot.
    EXPECT_EQ(chart.XYWindow->XCaption->text(), QStringLiteral("XCaption"));
}

TEST_F(ChartTest, MouseDownAndUpReachTheHost)
{
    std::vector<std::string> seen;
    chart.setOnMouseDown([&](Qt::MouseButton b, int x, int y) {
        seen.push_back("down " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
    });
    chart.setOnMouseUp([&](Qt::MouseButton b, int x, int y) {
        seen.push_back("up " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
    });
    QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(11, 21));
    // Qt::LeftButton has the value 1. The positions arrive as pixels of the chart, and press and
    // release keep their own coordinates.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 1 10,20", "up 1 11,21"}));
}

}  // namespace
