// SPDX-License-Identifier: GPL-3.0-or-later
// TSimpleChart's pictures, read from their pixels on the offscreen platform: frame, ticks and labels, the
// drawing modes, points, derivative curves, time marks, the curve's failures and repaints over a picture.
#include "ChartFixture.h"

#include "numeric/Checked.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace fm::test;

TEST_F(ChartTest, EmptySeriesDrawsFrameTitlesAndLabelsWithoutMessages)
{
    chart.setSCXTitle(QStringLiteral("t, mm:ss"));
    chart.setSCYTitle(QStringLiteral("M, g"));
    chart.Repaint();
    EXPECT_EQ(chart.Picture().size(), QSize(450, 220));
    // The frame includes its corners: columns 50 to 400 on rows 20 and 170, and rows 20 to 170 on
    // columns 50 and 400.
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
    // Without data there is no range to take, so the X axis falls back to -1..1, and the first
    // label shows its lower end.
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
    // The frame ends at row 170, so a tick is the single blue pixel at row 171, with white below
    // it.
    for (int xi : TickColumns) {
        EXPECT_EQ(px(xi, 171), Blue) << xi;
        EXPECT_EQ(px(xi, 172), White) << xi;
    }
    for (int yi : TickRows) {
        EXPECT_EQ(px(49, yi), Blue) << yi;
        EXPECT_EQ(px(48, yi), White) << yi;
    }
    // Both points lie on grid lines when those are on. The red diagonal misses them: it is near
    // row 133 at column 137 and near row 63 at column 300.
    EXPECT_EQ(px(137, 100), White);
    EXPECT_EQ(px(300, 57), White);
}

TEST_F(ChartTest, GridLinesCrossThePlotArea)
{
    // setChecked does not emit triggered, unlike a click, so the test calls Repaint() itself.
    chart.GridLinesItem->setChecked(true);
    chart.Repaint();
    for (int xi : TickColumns) {
        // The line runs on to row 171, through the frame and over the tick, but does not reach row
        // 19 above the frame.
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
    // Five labels for each axis, matched by index to TickColumns and TickRows. The Y labels
    // therefore start with the highest value.
    std::vector<const char*> xLabels, yLabels;  // left to right, top to bottom
};

TEST_F(ChartTest, TickLabelsForEachStyle)
{
    // Time labels are minutes and seconds without padding: 300 s gives "5:0", 150 s gives "2:30".
    // A range of zero width is widened by 1 each way: the single point 3 gives 2..4, and 123.4
    // gives 122.4..124.4, whose five labels collapse to three different texts at two decimals. In
    // the last case the X labels from 1000 up switch to the short exponent form.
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
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The chart is reused, so each case sets its data and both styles before the repaint.
        setSeries(c.x, c.y);
        chart.setSCXDrawingMode(c.xStyle);
        chart.setSCYDrawingMode(c.yStyle);
        chart.Repaint();
        for (int i = 0; i < 5; ++i) {
            // X labels are placed at row 180 from their tick's column on, Y labels at column 0 on
            // their tick's row.
            EXPECT_EQ(textAt(TickColumns[i], 180).toStdString(), c.xLabels[i]) << i;
            EXPECT_EQ(textAt(0, TickRows[i]).toStdString(), c.yLabels[i]) << i;
        }
    }
}

TEST_F(ChartTest, MultiLineRunsAlongTheBordersUnderANarrowTypedScale)
{
    // Rows: -50 -> below the plot, clamped to 170; 5 -> 95; 50 -> above, clamped to 20.
    setSeries({0, 100, 200, 300}, {-50, 5, 50, 5});
    // The four abscissae fall on columns 50, 167, 283 and 400: 100 of 300 is 116.67 of the 350
    // columns, so 50 + 116.67 gives 167.
    chart.setSCDrawingMode(TSCDrawing::ByMultiLine);
    typedScale(QStringLiteral("0"), QStringLiteral("10"));
    chart.Repaint();
    EXPECT_EQ(chart.YMin(), 0.0);
    EXPECT_EQ(chart.YMax(), 10.0);
    EXPECT_EQ(px(50, 170), Red);
    EXPECT_EQ(px(167, 95), Red);
    EXPECT_EQ(px(283, 20), Red);
    EXPECT_EQ(px(400, 95), Blue);  // the end of the last segment is not painted
    // Values outside the scale may touch the borders but must not paint over the titles and labels
    // beyond them.
    for (int x = 0; x < 450; ++x) {
        for (int y = 0; y < 20; ++y)
            ASSERT_NE(px(x, y), Red);
        for (int y = 171; y < 220; ++y)
            ASSERT_NE(px(x, y), Red);
    }
}

TEST_F(ChartTest, MultiLineWithOnePointDrawsNothing)
{
    setSeries({1}, {1});
    chart.setSCDrawingMode(TSCDrawing::ByMultiLine);
    chart.Repaint();
    // One point makes no segment. This mode treats that as nothing to draw, while the sampled line
    // mode reports one point as a failure.
    EXPECT_EQ(countColour(Red), 0);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartTest, HistogramBarsStandOnTheBottomBorder)
{
    // Columns 50, 225, 400; the first bar reaches row 20, the second row 95; the last point has no bar.
    setSeries({0, 100, 200}, {10, 5, 0});
    chart.setSCDrawingMode(TSCDrawing::ByHistogram);
    chart.Repaint();
    // Corners and edges of the two bars: the first covers columns 50 to 224, the second 225 to
    // 399. Each stops one column before the next point and at row 169, one row above the bottom
    // border.
    for (QPoint p : {QPoint(50, 20), QPoint(224, 20), QPoint(50, 169), QPoint(224, 169), QPoint(225, 95),
                     QPoint(399, 95), QPoint(399, 169)})
        EXPECT_EQ(px(p.x(), p.y()), Green) << p.x() << "," << p.y();
    // Bars are outlines: the inside of the first one stays white.
    EXPECT_EQ(px(100, 100), White);
    EXPECT_EQ(px(225, 90), White);
    // The right border keeps its blue, which shows that the last point has no bar.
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
    // One red pixel for each column from 51 to 399: 399 - 51 + 1 = 349. The frame columns 50 and
    // 400 are left out.
    EXPECT_EQ(countColour(Red), 349);
}

TEST_F(ChartTest, EverySampledModeFollowsAStraightSeries)
{
    // y = x over 0..350: at column 225 (x = 175) every mode passes row 170 - 175 * 150 / 350 = 95.
    std::vector<double> x, y;
    // Eight points are enough for every mode in the list and well under the limit of 100 for
    // Lagrange.
    for (int i = 0; i <= 7; ++i) {
        x.push_back(50.0 * i);
        y.push_back(50.0 * i);
    }
    setSeries(x, y);
    for (TSCDrawing mode : {TSCDrawing::ByLine, TSCDrawing::BySplineStrain, TSCDrawing::BySplineSmooth,
                            TSCDrawing::BySpline2P, TSCDrawing::BySpline3P, TSCDrawing::ByLagrang}) {
        chart.setSCDrawingMode(mode);
        chart.Repaint();
        // The whole column is compared, so a second red pixel left by an earlier mode or a ripple
        // in the curve would fail too.
        EXPECT_EQ(rowsIn(225, Red), std::vector<int>{95}) << int(mode);
        // At column 51, x is 1 and the row 170 - 150 / 350 = 169.57, which rounds to 170: the
        // curve is painted over the bottom border.
        EXPECT_EQ(rowsIn(51, Red), std::vector<int>{170}) << int(mode);
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartTest, ANarrowChartDrawsNoSampledCurveButStillItsPoints)
{
    // The frame of the 450-pixel chart leaves 50 columns free on either side. At a width of 100
    // nothing remains between them, so there is no column to sample.
    chart.resize(100, 220);
    setSeries({0, 1, 2, 3}, {0, 1, 4, 9});
    chart.setSCDrawingMode(TSCDrawing::BySplineStrain);
    chart.Diff1Item->setChecked(true);
    chart.setSCDrawPoints(true);
    chart.Repaint();
    EXPECT_EQ(countColour(Red), 0);
    EXPECT_EQ(countColour(Green), 0);
    EXPECT_GT(countColour(Purple), 0);
    // Too little room is not a failure: the curve and its derivative are left out without a box.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartTest, PointIsAFourPixelSquareOnItsPixel)
{
    setSeries({0, 100, 200}, {0, 5, 10});  // the middle point maps to column 225, row 95
    chart.setSCDrawingMode(TSCDrawing::ByMultiLine);
    chart.setSCDrawPoints(true);
    chart.Repaint();
    for (int y = 93; y <= 96; ++y)
        for (int x = 223; x <= 226; ++x) {
            // The square reaches from 2 pixels before the point to 1 after it, in both directions.
            // Its 2 x 2 inside is white although the red line passes through (225, 95), so points
            // are painted over the curve.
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
    // The labels still belong to the curve, whose maximum is 100. The derivative's own range of
    // about 0..20 is not written anywhere on the axis.
    EXPECT_EQ(textAt(0, 20), QStringLiteral("1.00E+02"));
    const std::vector<int> middle = rowsIn(225, Green);
    ASSERT_FALSE(middle.empty());
    // Column 225 is x = 5, where the derivative is about 10, half of its range, hence the middle
    // row. The tolerance allows for a spline that is not exactly the parabola.
    EXPECT_NEAR(middle.front(), 95, 4);
    const std::vector<int> right = rowsIn(399, Green);
    ASSERT_FALSE(right.empty());
    // Near x = 10 the derivative is at its maximum, so it must come within 3 rows of the top
    // border.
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
        // A straight line has a second derivative of zero, a range of zero width, which must be
        // widened and not divided by.
        y.push_back(2.0 * i + 1);
    }
    setSeries(x, y);
    chart.setSCDrawingMode(TSCDrawing::BySplineSmooth);
    chart.Diff2Item->setChecked(true);
    chart.Repaint();
    // The columns run from 51 to 399 in steps of 58. Grid lines are off, so blue inside the frame
    // on row 95 can only be the second derivative.
    for (int c = 51; c <= 399; c += 58)
        EXPECT_EQ(px(c, 95), Blue) << c;
}

TEST_F(ChartTest, DifferenceCurvesOnlyInTheSplineModes)
{
    setSeries({0, 1, 2, 3, 4}, {0, 1, 4, 9, 16});
    // The check mark is set before the mode and stays on throughout; under ByLine it has no effect
    // and raises no message.
    chart.Diff1Item->setChecked(true);
    chart.setSCDrawingMode(TSCDrawing::ByLine);
    chart.Repaint();
    EXPECT_EQ(countColour(Green), 0);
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
    // The texts of the boxes expected from one repaint, in order; empty when the repaint must stay
    // silent.
    std::vector<QString> messages;
};

TEST_F(ChartTest, GuardsShowTheirMessagesAndTheRepaintGoesOn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Note the two cases with 1e300. The multi-line curve clamps the value and draws, so the only
    // box comes from the point mark; the histogram does not get by, and its box is the curve's
    // own.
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
        // The loop runs for the Lagrange case alone. It turns the 101 zeros into 0..100, so that
        // the number of points is the sole reason for the failure.
        for (size_t i = 0; i < x.size() && c.mode == TSCDrawing::ByLagrang; ++i)
            x[i] = double(i);
        setSeries(x, c.y);
        // Setting the mode also makes the chart ready to report again, even when the mode is the
        // same. Without that, the second of two failing cases in one mode would give no box.
        chart.setSCDrawingMode(c.mode);
        chart.setSCDrawPoints(c.points);
        // Checked means automatic scale, in which case the texts put into the two boxes below are
        // not used.
        chart.MstItem->setChecked(!c.typed);
        chart.MstWindow->EditMin->setText(QStringLiteral("0"));
        chart.MstWindow->EditMax->setText(QStringLiteral("10"));
        EXPECT_NO_THROW(chart.Repaint());
        EXPECT_EQ(prompts.messageTexts(), c.messages);
        for (const auto& m : prompts.messages)
            EXPECT_EQ(m.caption, QStringLiteral("Fallmass"));
    }
}

// A curve that cannot be drawn gives one box per failure, not one per repaint (a click and the next poll tick
// would give two), and every failed repaint writes the note so that the plot area is not left blank.
TEST_F(ChartTest, ACurveFailureGivesOneBoxAndTheNoteUntilTheModeChangesOrACurveIsDrawn)
{
    std::vector<double> x(101), y(101, 0.0);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double(i);
    setSeries(x, y);
    chart.setSCDrawingMode(TSCDrawing::ByLagrang);
    // Makes one change, repaints and checks two things: the number of boxes since the start of the
    // test, which is cumulative, and the note, placed 4 pixels inside the frame's upper left
    // corner.
    const auto step = [&](const char* what, const std::function<void()>& change, size_t boxes, bool note) {
        SCOPED_TRACE(what);
        change();
        chart.Repaint();
        EXPECT_EQ(prompts.messages.size(), boxes);
        EXPECT_EQ(textAt(54, 24), note ? CurveFailed : QStringLiteral("<none>"));
    };
    step("first failure", [] {}, 1, true);
    step("repaint of the same failure", [] {}, 1, true);
    // Fresh data does not count as a new failure: 102 points fail like 101, and the box count
    // stays at 1. The points are added before setSeries, since a growing vector may move its
    // storage.
    step("new data failing alike", [&] { x.push_back(101); y.push_back(0); setSeries(x, y); }, 1, true);
    // Choosing a mode re-arms the box even when it is the mode already set.
    step("the mode chosen again", [&] { chart.setSCDrawingMode(TSCDrawing::ByLagrang); }, 2, true);
    // The first 50 of the 102 points are within the limit. The curve is drawn, the note goes, and
    // the next failure counts as new.
    step("a curve drawn in the same mode", [&] { chart.SetData(50, x.data(), y.data()); }, 2, false);
    step("failing after a drawn curve", [&] { setSeries(x, y); }, 3, true);
    prompts.clear();
}

TEST_F(ChartTest, NonFiniteRangesReachTheCallerOfRepaint)
{
    // The axes are not guarded: an infinite abscissa fails while labelling, for the host's error box.
    setSeries({0, std::numeric_limits<double>::infinity()}, {0, 1});
    // The error leaves Repaint() instead of becoming a box here, so a host that repaints must be
    // ready to catch it.
    EXPECT_THROW(chart.Repaint(), fm::ArithmeticError);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(px(50, 20), Blue);  // the frame is there
}

// A repaint reuses the picture of the last one and whitens only what the frame does not cover: nothing of
// the earlier picture may show through, at any size, the ones too small for a frame included.
TEST_F(ChartTest, RepaintOverAnEarlierPictureEqualsAFreshOne)
{
    // The margins seen at 450 x 220 add up to 100 by 70, so 103 x 73 leaves a plot of 3 by 3
    // pixels, and 60 x 30 leaves no room for a frame.
    const QSize sizes[] = {{450, 220}, {1920, 1000}, {103, 73}, {60, 30}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        const std::vector<double> x = {1, 2, 3, 4, 5}, y = {0.5, 0.25, 2.0, 1.0, 3.0};
        // Drawn once on a new chart, this is the picture to match; the fixture's chart goes
        // through all the sizes one after another.
        TSimpleChart fresh;
        fresh.resize(size);
        fresh.SetData(5, x.data(), y.data());
        fresh.Repaint();
        chart.resize(size);
        setSeries(x, y);
        chart.Repaint();
        // The repaint before this one gives the picture its size, so the one after it reuses the
        // same image. A pixel it fails to paint stays black and breaks the comparison.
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
    // The maximum 20 could be read, yet 8 stays: once the minimum fails, the maximum is not taken
    // either.
    EXPECT_EQ(chart.YMin(), 2.0);
    EXPECT_EQ(chart.YMax(), 8.0);
    typedScale(QStringLiteral("1"), QStringLiteral("x"));
    chart.Repaint();
    // The minimum is taken before the maximum is read, so here one bound changes and the other
    // stays at 8.
    EXPECT_EQ(chart.YMin(), 1.0);
    EXPECT_EQ(chart.YMax(), 8.0);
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
    // The picture gets its new size in Repaint(), not when the widget is resized. Until then it no
    // longer matches the widget.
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
    // With x over 0..350 a mark falls on column 50 + its time, so 100 is at column 150. The marks
    // at 0 and 350 would fall on the frame.
    marks.Times = {0, 100, 350};  // only the middle one lies strictly inside
    marks.Labels[1] = QStringLiteral("mark");
    chart.setTimeMarks(&marks);
    chart.TimeLineItem->setChecked(true);
    chart.Repaint();
    EXPECT_EQ(px(150, 20), Green);
    EXPECT_EQ(px(150, 21), White);  // dotted
    EXPECT_EQ(px(150, 22), Green);
    // 100 s is written like the time labels, 1:40, two pixels to the right of the mark, with the
    // mark's own label 20 rows below.
    EXPECT_EQ(textAt(152, 50), QStringLiteral("1:40"));
    EXPECT_EQ(textAt(152, 70), QStringLiteral("mark"));
    // The mark at time 0 would have painted this border column green.
    EXPECT_EQ(px(50, 100), Blue);
}

}  // namespace
