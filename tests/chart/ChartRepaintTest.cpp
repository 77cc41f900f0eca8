// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's shortcuts give the picture of a whole new repaint, pixel for pixel: the multi-line curve drawn
// from a few points per pixel column, and the repaint that redraws only the columns that changed, over a
// polling run and the operator's commands, on the picture and on the screen.
#include "chart/ChartPainting.h"
#include "chart/windows/ScaleWindow.h"
#include "chart/windows/SimpleChart.h"
#include "numeric/Checked.h"
#include "prompts/Regional.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

// Where two pictures differ first, for the failure message.
std::string firstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    // The scan goes row by row from the top, so the reported pixel is the topmost one that
    // differs, and the leftmost in its row. Googletest evaluates a streamed message only when the
    // check fails, so passing comparisons do not pay for this slow loop.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first difference at " + std::to_string(x) + ", " + std::to_string(y);
    // QImage equality also compares the pixel format, so two pictures can be unequal and still end
    // here with the same pixels.
    return "same";
}

// ---- the multi-line curve from a few points per column ----

struct Series {
    const char* name;
    std::vector<double> x, y;
};

Series ramp(int n)
{
    Series s{"dense ramp", {}, {}};
    for (int i = 0; i < n; ++i) {
        s.x.push_back(i + 1);
        s.y.push_back(0.5 * i / n);
    }
    return s;
}

std::vector<Series> adversarialSeries()
{
    std::vector<Series> all;
    all.push_back(ramp(10000));
    Series spikes{"spikes up and down, beyond the scale", {}, {}};
    // The conditions are tried in order: i = 38 meets both (38 % 7 = 3 and 38 % 11 = 5) and
    // becomes 5.0. Both kinds of spike lie far outside the -1 to 1 scale of the test, so the curve
    // keeps running into the borders.
    for (int i = 0; i < 10000; ++i) {
        spikes.x.push_back(i);
        spikes.y.push_back(i % 7 == 3 ? 5.0 : i % 11 == 5 ? -5.0 : std::sin(i / 300.0));
    }
    all.push_back(spikes);
    Series steps{"steps and flat runs", {}, {}};
    // The levels go from 0 to 11 in runs of 500 samples. Level 1 lies exactly on the top of the
    // test's scale and the higher ones beyond it.
    for (int i = 0; i < 6000; ++i) {
        steps.x.push_back(i);
        steps.y.push_back(std::floor(i / 500.0));
    }
    all.push_back(steps);
    Series noise{"noise", {}, {}};
    // A fixed seed gives the same noise on every run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> value(-1.2, 1.2);
    for (int i = 0; i < 8000; ++i) {
        noise.x.push_back(i);
        noise.y.push_back(value(random));
    }
    all.push_back(noise);
    Series backAndForth{"back and forth along x", {}, {}};
    // x begins 40, 1, 2, 43, 4, 5: every third sample leaps ahead and the next one comes back. The
    // first x is therefore not the smallest, which is why the test searches the whole series for
    // its range.
    for (int i = 0; i < 3000; ++i) {
        backAndForth.x.push_back(i % 3 == 0 ? i + 40 : i);
        backAndForth.y.push_back(std::cos(i / 50.0));
    }
    all.push_back(backAndForth);
    // The last column holds many points with its extremes inside: no line leaves it.
    Series lastColumn{"a busy last column", {}, {}};
    // From i = 450 on, x stays between 449.90045 and 449.9005, while y alternates in sign with a
    // growing swing: 0.02 at 451, -0.04 at 452, 0.98 at 499.
    for (int i = 0; i < 500; ++i) {
        lastColumn.x.push_back(i < 450 ? i : 449.9 + i * 1e-6);
        lastColumn.y.push_back(i < 450 ? 0.0 : (i % 2 ? 1.0 : -1.0) * (i - 450) / 50.0);
    }
    all.push_back(lastColumn);
    // The one different point added at the end gives the series an x range of 3 to 4; without it
    // the range would have no width.
    Series repeated{"the same point again and again", std::vector<double>(2000, 3.0), std::vector<double>(2000, 0.5)};
    repeated.x.push_back(4.0);
    repeated.y.push_back(0.7);
    all.push_back(repeated);
    return all;
}

// The curve as the chart draws it, and point by point through every sample.
QImage drawnCurve(const fm::PlotMap& map, const Series& s, bool wholePolyline)
{
    QImage image = fm::NewPicture(map.width, map.height);
    fm::TCanvas canvas(image);
    TSimpleData data{int32_t(s.x.size()), s.x, s.y};
    // With wholePolyline false the chart's own routine draws; with true the loop below joins every
    // sample and serves as the reference. Both swallow an ArithmeticError and return what was
    // painted so far, so the comparison also covers how far the curve gets before a sample that
    // fails.
    if (!wholePolyline) {
        fm::ChartOptions options;
        options.mode = TSCDrawing::ByMultiLine;
        try {
            fm::DrawModeCurve(canvas, map, data, options);
        } catch (const fm::ArithmeticError&) {
        }
        return image;
    }
    // The reference has to use the colour of the chart's curve, or no picture with a curve could
    // match.
    canvas.setPenColor(fm::colors::Red);
    try {
        for (size_t k = 0; k < s.x.size(); ++k) {
            // Row and column are both worked out before the canvas is touched, so a sample that
            // cannot be placed adds no pixel and the line ends at the sample before it.
            const int r = map.curveRow(s.y[k], map.yMin, map.yMax);
            const int c = fm::RoundEven(map.column(s.x[k]).value());
            if (k == 0)
                canvas.MoveTo(c, r);
            else
                canvas.LineTo(c, r);
        }
    } catch (const fm::ArithmeticError&) {
    }
    return image;
}

TEST(MultiLineCurve, PaintsThePixelsOfTheWholePolyline)
{
    std::vector<Series> all = adversarialSeries();
    Series broken = ramp(3000);
    broken.name = "a sample that cannot be placed halfway";
    broken.x[1700] = std::numeric_limits<double>::infinity();
    all.push_back(broken);
    // The densest series has 10000 samples: about 5 for each picture column at width 1920 and more
    // than 160 at width 60.
    const QSize sizes[] = {{1920, 1000}, {450, 220}, {60, 30}};
    for (const Series& s : all) {
        for (const QSize& size : sizes) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(size.width()));
            // The y scale is fixed whatever the data, so that several series overshoot it. The x
            // range starts as the single first sample, which is finite in every series here, and
            // is widened by the loop below.
            fm::PlotMap map{size.width(), size.height(), s.x.front(), s.x.front(), -1.0, 1.0};
            for (double x : s.x) {
                // The infinite abscissa must stay out of the range. Otherwise xMax would be
                // infinite and the samples before the broken one could not be placed either.
                if (std::isfinite(x)) {
                    map.xMin = std::min(map.xMin, x);
                    map.xMax = std::max(map.xMax, x);
                }
            }
            const QImage chart = drawnCurve(map, s, false);
            const QImage whole = drawnCurve(map, s, true);
            EXPECT_TRUE(chart == whole) << firstDifference(chart, whole);
        }
    }
}

// ---- the repaint of changed columns ----

// The chart as the main window sets it up: times on x, fixed-point masses, the multi-line curve.
void setUpLikeTheMainWindow(TSimpleChart& chart)
{
    chart.setSCXDrawingMode(TSCXDrawing::ByTime);
    chart.setSCYDrawingMode(TSCYDrawing::ByFixed);
    chart.setSCDrawingMode(TSCDrawing::ByMultiLine);
    chart.setSCDrawingDiff(true);
    chart.setSCXTitle(QStringLiteral("t, mm:ss"));
    chart.setSCYTitle(QStringLiteral("M, g"));
}

// A new chart with the same size, options, menu checks, typed scale and series, repainted once.
std::unique_ptr<TSimpleChart> freshCopy(const TSimpleChart& shown)
{
    // This chart has not painted before, so its Repaint has no earlier picture to start from and
    // gives the reference for the chart under test.
    auto fresh = std::make_unique<TSimpleChart>();
    fresh->resize(shown.size());
    setUpLikeTheMainWindow(*fresh);
    // These setters must follow the common setup, which would otherwise put the modes back. Smooth
    // value, time marks and titles are not copied from the shown chart: a step that changes one of
    // them needs a matching line here.
    fresh->setSCDrawingMode(shown.SCDrawingMode());
    fresh->setSCXDrawingMode(shown.SCXDrawingMode());
    fresh->setSCDrawPoints(shown.SCDrawPoints());
    fresh->setSCYDrawingMode(shown.SCYDrawingMode());
    for (auto [from, to] : {std::pair{shown.MstItem, fresh->MstItem}, {shown.GridLinesItem, fresh->GridLinesItem},
                            {shown.Diff1Item, fresh->Diff1Item}, {shown.Diff2Item, fresh->Diff2Item},
                            {shown.TimeLineItem, fresh->TimeLineItem}})
        to->setChecked(from->isChecked());
    // The typed bounds are copied even while the automatic scale is on; they count only when
    // MstItem is unchecked.
    fresh->MstWindow->EditMin->setText(shown.MstWindow->EditMin->text());
    fresh->MstWindow->EditMax->setText(shown.MstWindow->EditMax->text());
    const TSimpleData& data = shown.Data();
    fresh->SetData(data.N, data.X.data(), data.Y.data());
    fresh->Repaint();
    return fresh;
}

// The paint events the chart receives, by region.
class PaintRegions : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the event go on to the chart; true would swallow it and the chart
        // would not paint on the screen.
        return false;
    }
};

class ChartRepaint : public ::testing::TestWithParam<QSize> {
protected:
    void SetUp() override
    {
        setUpLikeTheMainWindow(chart);
        chart.resize(GetParam());
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        // The filter is installed only after the window is exposed, so the paint events of its
        // first appearance are not recorded. The assertion above ends the test early if there is
        // no window to grab.
        chart.installEventFilter(&paints);
    }
    // Shows the first n samples, as a poll tick does. Only raw pointers are passed, so both
    // vectors must hold at least n values.
    void show(int n)
    {
        chart.SetData(n, time.data(), mass.data());
        repaint();
    }
    void repaint()
    {
        // The region is emptied first so that it describes this repaint alone. Running the event
        // loop afterwards delivers the pending paint events, which both the recorded region and
        // the screen grab depend on.
        paints.painted = QRegion();
        chart.Repaint();
        QApplication::processEvents();
    }
    // The picture, its texts and mapping are a fresh chart's, and the screen shows the picture.
    void expectAsFresh(const char* step)
    {
        SCOPED_TRACE(step);
        const auto fresh = freshCopy(chart);
        // The const access keeps this a pure read: on a non-const chart, Picture() gives an image
        // that can be written to.
        const QImage& picture = std::as_const(chart).Picture();
        const QImage& expected = std::as_const(*fresh).Picture();
        // A failed assertion leaves this function only. The calling loop goes on with its next
        // step, so one run can report several broken steps.
        ASSERT_TRUE(picture == expected) << firstDifference(picture, expected);
        EXPECT_EQ(chart.DrawnTexts(), fresh->DrawnTexts());
        EXPECT_EQ(chart.XMax(), fresh->XMax());
        EXPECT_EQ(chart.YMax(), fresh->YMax());
        // The grab may come in another pixel format, and QImage equality would then fail on equal
        // pixels.
        const QImage onScreen = chart.screen()->grabWindow(chart.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(onScreen == picture) << firstDifference(onScreen, picture);
    }

    // Declared before the chart, so the scripted prompts exist before it is built and outlive it.
    fm::test::ScriptedPrompts prompts;
    TSimpleChart chart;
    PaintRegions paints;
    std::vector<double> time, mass;
};

// A sedimentation run: the mass rises ever more slowly, with a little noise and now and then a drop-out.
void sedimentationRun(std::vector<double>& time, std::vector<double>& mass, int n)
{
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.0004);
    // The curve nears 0.3 and has reached about 0.19 at i = 700. Every 97th sample drops by 0.01,
    // the first one included, so the mass starts near -0.01. Samples are appended, so the vectors
    // should come in empty.
    for (int i = 0; i < n; ++i) {
        time.push_back(i + 1);
        mass.push_back(0.3 * (1 - std::exp(-i / 700.0)) + noise(random) - (i % 97 == 0 ? 0.01 : 0.0));
    }
}

TEST_P(ChartRepaint, EveryTickOfAPollingRunShowsTheFreshPicture)
{
    sedimentationRun(time, mass, 2200);
    show(1800);
    expectAsFresh("the run so far");
    // Each tick adds a later time and so stretches the time axis, which can move columns drawn
    // long before.
    for (int n = 1801; n <= 1830; ++n) {
        show(n);
        expectAsFresh(("tick " + std::to_string(n)).c_str());
    }
    // A sample within the scale and at the time of the last: only the curve's end may change.
    mass[1830] = mass[1700];
    // With the last time doubled and the mass taken from an earlier sample, neither range grows,
    // so the scale stays as it was.
    time[1830] = time[1829];
    show(1831);
    expectAsFresh("a sample within the scale");
    // The region check is limited to the wider charts. There, a repaint of the whole chart would
    // show that the column shortcut was not used.
    if (chart.width() >= 450) {
        EXPECT_NE(paints.painted, QRegion(chart.rect()));
    }
}

TEST_P(ChartRepaint, OperatorCommandsBetweenTicksShowTheFreshPicture)
{
    sedimentationRun(time, mass, 3000);
    show(2000);
    // The steps share one chart and build on each other, so their order matters: each one starts
    // from the picture, options and series that the one before left behind.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a tick", [&] { show(2001); }},
        {"grid lines", [&] { chart.GridLinesItem->setChecked(true); repaint(); }},
        {"a tick with grid lines", [&] { show(2002); }},
        {"a sampled mode", [&] { chart.setSCDrawingMode(TSCDrawing::ByLine); repaint(); }},
        {"a tick in the sampled mode", [&] { show(2003); }},
        {"histogram", [&] { chart.setSCDrawingMode(TSCDrawing::ByHistogram); repaint(); }},
        {"a tick of the histogram", [&] { show(2004); }},
        {"back to the multi-line", [&] { chart.setSCDrawingMode(TSCDrawing::ByMultiLine); repaint(); }},
        {"a host draws over the picture", [&] {
             fm::TCanvas& canvas = chart.Canvas();
             canvas.setPenColor(fm::colors::Blue);
             // The foreign line crosses the whole picture, so the next tick must remove it even
             // from columns whose curve did not change.
             canvas.setPenMode(fm::PenMode::NotXor);
             canvas.MoveTo(0, 0);
             canvas.LineTo(chart.width(), chart.height());
             canvas.setPenMode(fm::PenMode::Copy);
             show(2005);
         }},
        {"the series cut", [&] { show(700); }},
        {"another series opened", [&] {
             // The new series takes the first 900 times and the last 900 masses in reverse, so it
             // falls slowly from about 0.296. Both are copied out before the assignments because
             // they are read from the vectors being replaced. From here on only 900 samples exist,
             // which is why later ticks append one before showing it.
             std::vector<double> t(time.begin(), time.begin() + 900), m(mass.rbegin(), mass.rbegin() + 900);
             time = t;
             mass = m;
             show(900);
         }},
        {"a narrow typed scale", [&] {
             chart.MstItem->setChecked(false);
             // The bounds are typed as text, so they need the decimal separator of the regional
             // settings. The series lies wholly above 0.1 to 0.2; the next tick, at 0.15, is the
             // first sample inside.
             const QChar sep = QLatin1Char(fm::RegionalDecimalSeparator());
             chart.MstWindow->EditMin->setText(QStringLiteral("0") + sep + QStringLiteral("1"));
             chart.MstWindow->EditMax->setText(QStringLiteral("0") + sep + QStringLiteral("2"));
             repaint();
         }},
        {"a tick under the typed scale", [&] { time.push_back(time.back() + 1); mass.push_back(0.15); show(901); }},
        {"the automatic scale again", [&] { chart.MstItem->setChecked(true); repaint(); }},
        {"points drawn", [&] { chart.setSCDrawPoints(true); repaint(); }},
        {"a tick with points", [&] { time.push_back(time.back() + 1); mass.push_back(0.16); show(902); }},
        {"no points", [&] { chart.setSCDrawPoints(false); repaint(); }},
        {"the other label style", [&] { chart.setSCYDrawingMode(TSCYDrawing::ByExponent); repaint(); }},
        {"resized", [&] { chart.resize(chart.width() - 7, chart.height() + 5); repaint(); }},
        {"a tick after the resize", [&] { time.push_back(time.back() + 1); mass.push_back(0.17); show(903); }},
        {"a new start: no samples", [&] { chart.ClearData(); repaint(); }},
        {"the first sample", [&] { show(1); }},
        {"the second sample", [&] { show(2); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        expectAsFresh(name);
    }
}

// A level series keeps its line on the bottom border whatever its span: only the labels of the time axis
// change, to longer and to shorter texts.
TEST_P(ChartRepaint, LabelsThatChangeOverAnUnchangedCurveAreRedrawn)
{
    chart.setSCXDrawingMode(TSCXDrawing::ByNormal);
    // The loop makes 1001 samples, so show(1000) ends at time 999 and show(1001) at time 1000.
    for (int i = 0; i <= 1000; ++i) {
        time.push_back(i);
        mass.push_back(0.25);
    }
    show(1000);
    expectAsFresh("up to 999");
    show(1001);
    expectAsFresh("up to 1000: longer labels");
    // Going back checks the other direction: the ends of the longer labels must be wiped, not only
    // covered by the shorter ones.
    show(1000);
    expectAsFresh("up to 999 again: shorter labels");
}

// At 450 x 220 the margins take 100 columns and 70 rows. By that measure 103 x 73 leaves a plot of
// 3 x 3 pixels and 60 x 30 leaves none.
INSTANTIATE_TEST_SUITE_P(Sizes, ChartRepaint,
                         ::testing::Values(QSize(1920, 1000), QSize(450, 220), QSize(103, 73), QSize(60, 30)),
                         [](const auto& info) {
                             // Googletest accepts only letters, digits and underscores in these
                             // names, hence the form 450x220.
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
