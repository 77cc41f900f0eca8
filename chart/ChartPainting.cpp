// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartPainting.h"

#include "numeric/NumberText.h"
#include "numeric/SeriesHelpers.h"
#include "numeric/Splines.h"

#include <QPoint>

#include <algorithm>
#include <functional>
#include <vector>

namespace fm {

namespace {

// The five ticks bound four equal intervals. XTickValues and YTickValues return arrays with a
// fixed size of 5, so a larger count here would write past their ends.
constexpr int TickCount = 5;
constexpr int TickIntervals = TickCount - 1;
constexpr int XLabelOffset = 40;      // X labels: rows above the picture's bottom edge
constexpr int TitleBottomOffset = 20;  // X title: rows above the picture's bottom edge
constexpr int LabelFontPoints = 8;
// Rectangle leaves out the larger of its corner coordinates, so corners at -2 and +2 give the span
// -2 .. +1.
constexpr int PointHalfOuter = 2;      // point squares span column - 2 .. column + 1
constexpr int TimeMarkTextColumn = 2;  // columns right of the mark line
constexpr int TimeMarkValueRow = 50;
constexpr int TimeMarkLabelRow = 70;
// Passed both to the construction and to the evaluators of the strain spline, which must work with
// the same tension.
constexpr double StrainTension = 1.0;
constexpr double SecondDiffHeadroom = 1.5;

const QString LabelFace = QStringLiteral("Times New Roman");

QString text(const std::string& s) { return QString::fromStdString(s); }

// Work storage of one construction: the coefficient arrays the routines fill, N elements each.
struct Coefficients {
    // Each array starts with n zeros. n becomes the size of the vectors, so it must not be
    // negative.
    explicit Coefficients(int32_t n) : a(n), b(n), c(n), d(n) {}
    std::vector<double> a, b, c, d;
    double intercept = 0.0;
    double slope = 0.0;
};

// A sampled mode: its construction (run once per repaint) and its value (or derivative) at x.
struct SampledCurve {
    // May be empty: Lagrange has nothing to prepare. When set, it must run before `value`, which
    // reads the coefficients it fills.
    std::function<void()> build;
    std::function<double(double)> value;
};

// The one place that maps a drawing mode (and a derivative order, for the two spline modes) to its
// construction and evaluator.
SampledCurve sampledCurveOf(TSCDrawing mode, int derivative, const TSimpleData& data, double smooth,
                            Coefficients& k)
{
    // The returned functions hold these raw pointers and a reference to `k`, so the series must
    // not be resized and both objects must outlive the curve.
    const int32_t n = data.N;
    const double* X = data.X.data();
    const double* Y = data.Y.data();
    switch (mode) {
    case TSCDrawing::ByLine:
        return {[&k, n, X, Y] { LineFit(n, X, Y, k.intercept, k.slope); },
                [&k](double x) { return LineValue(x, k.intercept, k.slope); }};
    case TSCDrawing::BySplineStrain: {
        using Eval = double (*)(double, int32_t, const double*, const double*, double, const double*);
        // Any order other than 0 and 1 selects the second derivative. All three evaluators read
        // the same coefficients, so the construction does not depend on the order.
        const Eval eval = derivative == 0 ? SplineStrainValue : derivative == 1 ? SplineStrainDiff1 : SplineStrainDiff2;
        return {[&k, n, X, Y] { SplineStrain(n, X, Y, StrainTension, k.a.data()); },
                [&k, n, X, Y, eval](double x) { return eval(x, n, X, Y, StrainTension, k.a.data()); }};
    }
    case TSCDrawing::BySplineSmooth: {
        using Eval = double (*)(double, int32_t, const double*, const double*, const double*, const double*,
                                const double*, const double*);
        const Eval eval = derivative == 0 ? SplineSmoothValue : derivative == 1 ? SplineSmoothDiff1 : SplineSmoothDiff2;
        // The arrays go in the order d, c, b, a, here and in the evaluator below. Changing the
        // order in one place only would mix up the coefficients.
        return {[&k, n, X, Y, smooth] { SplineSmooth(n, X, Y, smooth, k.d.data(), k.c.data(), k.b.data(), k.a.data()); },
                [&k, n, X, Y, eval](double x) {
                    return eval(x, n, X, Y, k.d.data(), k.c.data(), k.b.data(), k.a.data());
                }};
    }
    case TSCDrawing::BySpline2P:
        return {[&k, n, X, Y] { Spline2P(n, X, Y, k.a.data()); },
                [&k, n, X, Y](double x) { return Spline2PValue(x, n, X, Y, k.a.data()); }};
    case TSCDrawing::BySpline3P:
        return {[&k, n, X, Y] { Spline3P(n, X, Y, k.b.data(), k.c.data(), k.d.data()); },
                [&k, n, X, Y](double x) { return Spline3PValue(x, n, X, Y, k.b.data(), k.c.data(), k.d.data()); }};
    case TSCDrawing::ByLagrang:
        return {{}, [n, X, Y](double x) { return LagrangValue(x, n, X, Y); }};
    case TSCDrawing::ByMultiLine:
    case TSCDrawing::ByHistogram:
        break;
    }
    // No construction and no value: calling `value` would throw std::bad_function_call.
    // DrawModeCurve sends these two modes to their own functions before it gets here.
    return {};
}

// One vertex per pixel column from 51 to Width - 50 (column 50, x = XMin, is not evaluated), on the vertical
// scale lo..hi, clamped to the plot area. Nothing when the plot is 0 or fewer columns wide.
void drawSampled(TCanvas& canvas, const PlotMap& map, double lo, double hi, const std::function<double(double)>& value)
{
    const int columns = map.plotWidth();
    const Real xMin = map.xMin;
    const Real span = Real(map.xMax) - map.xMin;
    // Starting at 1 makes i == columns land on xMax: for 0..10 over 100 columns, i = 1 gives x =
    // 0.1 and i = 100 gives 10. With no columns the loop does not run, so there is no division by
    // zero. A line leaves out its end, so the last vertex itself stays unpainted.
    for (int i = 1; i <= columns; ++i) {
        const double x = (xMin + span * double(i) / double(columns)).value();
        const int r = map.curveRow(value(x), lo, hi);
        if (i == 1)
            canvas.MoveTo(PlotLeft + 1, r);
        else
            canvas.LineTo(PlotLeft + i, r);
    }
}

// Sets colour, style and mode together because the canvas keeps them between steps:
// DrawTimeMarkLines, for one, leaves a dotted pen behind.
void setSolidPen(TCanvas& canvas, const QColor& colour)
{
    canvas.setPenColor(colour);
    canvas.setPenStyle(PenStyle::Solid);
    canvas.setPenMode(PenMode::Copy);
}

// The pixels of the series, joined in order. Within one pixel column a polyline of 1-pixel lines in one colour
// paints exactly the rows from the lowest to the highest of the points there, whatever their order, provided
// a line leaves the column from its last point: so a run of points in one column is drawn as its first, lowest,
// highest and last point, with the same pixels. The last run, which no line leaves, is drawn whole.
void drawMultiLine(TCanvas& canvas, const PlotMap& map, const TSimpleData& data)
{
    setSolidPen(canvas, colors::Red);
    std::vector<QPoint> points;
    points.reserve(size_t(data.N));
    auto drawn = [&canvas](const QPoint* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (i == 0)
                canvas.MoveTo(p[i].x(), p[i].y());
            else
                canvas.LineTo(p[i].x(), p[i].y());
        }
    };
    // Mapping a value may throw. The points mapped so far are then drawn and the error goes on to
    // the caller, so the picture keeps the part of the curve before the bad point.
    try {
        for (int32_t k = 0; k < data.N; ++k) {
            const int r = map.curveRow(data.Y[k], map.yMin, map.yMax);
            const int c = RoundEven(map.column(data.X[k]).value());
            points.emplace_back(c, r);
        }
    } catch (...) {
        // As far as the points could be mapped, as the series would have been drawn point by point.
        drawn(points.data(), points.size());
        throw;
    }
    std::vector<QPoint> path;
    // Room for four points per pixel column, and never more than the series has. It is only an
    // estimate: a series that runs back and forth over the same columns can need more, and the
    // vector then grows.
    path.reserve(std::min(points.size(), size_t(4) * size_t(std::max(map.width, 1)) + 4));
    size_t start = 0;
    while (start < points.size()) {
        // A run is made of consecutive points only. If the series comes back to a column later,
        // that starts a new run, since the lines between must be drawn too.
        size_t end = start + 1;
        while (end < points.size() && points[end].x() == points[start].x())
            ++end;
        // Why the last run stays whole: rows 10, 20, 15, 12, 20 paint row 20 when the line to 15
        // leaves it. Shortened to 10, 10, 20, 20, no line would start at 20 and go elsewhere, and
        // row 20 would be missing.
        if (end == points.size() || end - start <= 4) {
            path.insert(path.end(), points.begin() + qsizetype(start), points.begin() + qsizetype(end));
        } else {
            // Indices of the smallest and largest row number, the first one when several are
            // equal. Rows 10, 14, 7, 12, 11 give low = 2 and high = 1, and the path 10, 14, 7, 11:
            // the two extremes keep their order in the series.
            size_t low = start, high = start;
            for (size_t i = start; i < end; ++i) {
                if (points[i].y() < points[low].y())
                    low = i;
                if (points[i].y() > points[high].y())
                    high = i;
            }
            path.push_back(points[start]);
            path.push_back(points[std::min(low, high)]);
            path.push_back(points[std::max(low, high)]);
            path.push_back(points[end - 1]);
        }
        start = end;
    }
    drawn(path.data(), path.size());
}

// One bar per interval, standing on the bottom border, as high as the value at its left end.
void drawHistogram(TCanvas& canvas, const PlotMap& map, const TSimpleData& data)
{
    canvas.setPenColor(colors::Green);
    // N points make N - 1 bars; the last point only closes the last bar, and a single point draws
    // nothing. Rectangle leaves out its right corner, so points at columns 60 and 80 give a bar
    // over 60..79 and the next one starts at 80 without overlap.
    for (int32_t k = 0; k + 1 < data.N; ++k) {
        const int left = RoundEven(map.column(data.X[k]).value());
        const int right = RoundEven(map.column(data.X[k + 1]).value());
        const int top = RoundEven(map.row(data.Y[k]).value());
        canvas.Rectangle(left, map.bottomRow(), right, top);
    }
}

}  // namespace

QString XLabelText(double value, TSCXDrawing style, char sep)
{
    // The separator matters only for the fixed format. The two numbers are significant digits and
    // decimals, in that order.
    return style == TSCXDrawing::ByTime ? text(SecToMinSec(value)) : text(FormatFixed(value, 3, 3, sep));
}

QString YLabelText(double value, TSCYDrawing style, char sep)
{
    return style == TSCYDrawing::ByFixed ? text(FormatFixed(value, 4, 3, sep)) : text(FormatExponent(value, sep));
}

// DrawTicks and XTickValues both take their values from here, so labels and reported values agree.
// A range 0..10 gives 0, 2.5, 5, 7.5, 10.
static double xTickValue(const PlotMap& map, int i)
{
    return (Real(map.xMin) + (Real(map.xMax) - map.xMin) * double(i) / double(TickIntervals)).value();
}

// Counts from the top down, as the rows in DrawTicks do: a range 0..8 gives 8, 6, 4, 2, 0 for i =
// 0..4.
static double yTickValue(const PlotMap& map, int i)
{
    return (Real(map.yMin) + (Real(map.yMax) - map.yMin) * (1.0 - double(i) / double(TickIntervals))).value();
}

std::array<double, 5> XTickValues(const PlotMap& map)
{
    std::array<double, 5> v{};
    for (int i = 0; i < TickCount; ++i)
        v[i] = xTickValue(map, i);
    return v;
}

std::array<double, 5> YTickValues(const PlotMap& map)
{
    std::array<double, 5> v{};
    for (int i = 0; i < TickCount; ++i)
        v[i] = yTickValue(map, i);
    return v;
}

QString ReadoutText(const QString& title, double value, char sep)
{
    return title + QLatin1Char('=') + text(FormatFixed(value, 4, 2, sep));
}

void SeriesXRange(const TSimpleData& data, double& lo, double& hi)
{
    // An empty series has no minimum to look up, so it starts as 0..0. Widening equal bounds
    // matters because the drawing steps divide by the width of the range.
    lo = data.N > 0 ? ArrayMin(data.N, data.X.data()) : 0.0;
    hi = data.N > 0 ? ArrayMax(data.N, data.X.data()) : 0.0;
    WidenEqualRange(lo, hi);
}

void SeriesYRange(const TSimpleData& data, double& lo, double& hi)
{
    lo = data.N > 0 ? ArrayMin(data.N, data.Y.data()) : 0.0;
    hi = data.N > 0 ? ArrayMax(data.N, data.Y.data()) : 0.0;
    WidenEqualRange(lo, hi);
}

void TypedYRange(const QString& minText, const QString& maxText, char sep, double& lo, double& hi)
{
    // `lo` and `hi` must hold a range on entry, as they may be kept. With 1..9 on entry, "2" and
    // "x" give 2..9, while "x" and "5" leave 1..9, since the maximum is read only after a valid
    // minimum.
    if (const auto min = ParseNumber(minText.toStdString(), sep)) {
        lo = *min;
        if (const auto max = ParseNumber(maxText.toStdString(), sep))
            hi = *max;
    }
    WidenEqualRange(lo, hi);
}

void ClearOutsideFrame(QImage& picture, const ClipRects* clip)
{
    const int w = picture.width(), h = picture.height();
    const ClipRects whole{picture.rect()};
    const ClipRects& rects = clip ? *clip : whole;
    // The frame of DrawFrameAndTitles: columns PlotLeft..right, rows PlotTop..bottom.
    const int right = w - PlotLeft, bottom = h - PlotBottomMargin;
    // `right` and `bottom` are the frame's own last column and row. With PlotLeft at 50, a width
    // of 102 puts the right border at 52 and leaves column 51 inside; a width of 101 leaves none.
    const bool noInside = right - PlotLeft < 2 || bottom - PlotTop < 2;
    const QRgb white = colors::White.rgb() | 0xff000000u;
    for (const QRect& r : rects) {
        // QRect's right() and bottom() are inclusive. Clip rectangles may reach beyond the
        // picture, so they are cut to it before rows are written through raw pointers.
        const int left = std::max(r.left(), 0), last = std::min(r.right(), w - 1);
        auto whiten = [&](QRgb* row, int from, int to) {
            const int a = std::max(from, left), b = std::min(to, last);
            if (a <= b)
                std::fill(row + a, row + b + 1, white);
        };
        for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), h - 1); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            if (noInside || y < PlotTop || y > bottom) {
                whiten(row, 0, w - 1);
            } else {
                // Beside the plot only the two margins are whitened; the frame's border and inside
                // are left to DrawFrameAndTitles, which must therefore paint the same columns and
                // rows.
                whiten(row, 0, PlotLeft - 1);
                whiten(row, right + 1, w - 1);
            }
        }
    }
}

void DrawFrameAndTitles(TCanvas& canvas, const ChartOptions& options)
{
    const int w = canvas.width(), h = canvas.height();
    canvas.setBrushColor(colors::White);
    setSolidPen(canvas, colors::Blue);
    // The + 1 makes up for the outline stopping one short of its larger corner: the border lies on
    // column w - PlotLeft and row h - PlotBottomMargin, as ClearOutsideFrame assumes.
    canvas.Rectangle(PlotLeft, PlotTop, w - PlotLeft + 1, h - PlotBottomMargin + 1);
    canvas.setFont(LabelFace, LabelFontPoints, colors::Blue);
    canvas.TextOut(w - PlotLeft, h - TitleBottomOffset, options.xTitle);
    canvas.TextOut(1, 1, options.yTitle);
}

void DrawTicks(TCanvas& canvas, const PlotMap& map, const ChartOptions& options, char sep)
{
    // Pen, font and brush are not set here; ticks and labels use what the canvas holds, which
    // after DrawFrameAndTitles is solid blue on white.
    const bool grid = options.gridLines;
    for (int i = 0; i < TickCount; ++i) {
        // Multiplying before dividing keeps the last tick on the plot's edge: a width of 402 gives
        // offsets 0, 100, 201, 301, 402, where dividing first would end at 400.
        const int xi = PlotLeft + (map.plotWidth() * i) / TickIntervals;
        canvas.MoveTo(xi, map.bottomRow() + 1);
        // The end of a line is not painted, so without the grid the tick is a single pixel just
        // below bottomRow(). With it, the line stops one row short of PlotTop.
        canvas.LineTo(xi, grid ? PlotTop : map.bottomRow());
        canvas.TextOut(xi, map.height - XLabelOffset, XLabelText(xTickValue(map, i), options.xDrawing, sep));
        const int yi = PlotTop + (map.plotHeight() * i) / TickIntervals;
        canvas.MoveTo(PlotLeft - 1, yi);
        canvas.LineTo(grid ? map.rightColumn() : PlotLeft, yi);
        canvas.TextOut(0, yi, YLabelText(yTickValue(map, i), options.yDrawing, sep));
    }
}

void DrawModeCurve(TCanvas& canvas, const PlotMap& map, const TSimpleData& data, const ChartOptions& options)
{
    if (data.N == 0)
        return;
    switch (options.mode) {
    case TSCDrawing::ByMultiLine:
        drawMultiLine(canvas, map, data);
        return;
    case TSCDrawing::ByHistogram:
        drawHistogram(canvas, map, data);
        return;
    default:
        break;
    }
    // Must be declared before the curve and live as long, since the curve's functions refer to it.
    Coefficients k(data.N);
    const SampledCurve curve = sampledCurveOf(options.mode, 0, data, options.smoothValue, k);
    if (curve.build)
        curve.build();
    setSolidPen(canvas, colors::Red);
    drawSampled(canvas, map, map.yMin, map.yMax, curve.value);
}

void DrawDerivativeCurve(TCanvas& canvas, const PlotMap& map, const TSimpleData& data, const ChartOptions& options,
                         int order)
{
    // Besides limiting the modes, this guarantees that the curve has a construction, which is why
    // build() is called below without a test.
    if ((options.mode != TSCDrawing::BySplineStrain && options.mode != TSCDrawing::BySplineSmooth) ||
        data.N == 0)
        return;
    Coefficients k(data.N);
    const SampledCurve curve = sampledCurveOf(options.mode, order, data, options.smoothValue, k);
    curve.build();
    std::vector<double> slopes(data.N);
    // The scale comes from the derivative at the series' points only. Between them the curve can
    // go beyond it, and drawSampled then holds it at the edge of the plot area.
    for (int32_t i = 0; i < data.N; ++i)
        slopes[i] = curve.value(data.X[i]);
    double lo = ArrayMin(data.N, slopes.data());
    double hi = ArrayMax(data.N, slopes.data());
    // Slopes from 0 to 4 get the scale 0..6, so the highest of them stands at two thirds of the
    // plot's height.
    if (order == 2)
        hi = (Real(hi) * SecondDiffHeadroom).value();
    // A constant derivative, such as the first derivative of a straight line, gives equal bounds,
    // which would leave no height to scale by.
    WidenEqualRange(lo, hi);
    setSolidPen(canvas, order == 1 ? colors::Green : colors::Blue);
    drawSampled(canvas, map, lo, hi, curve.value);
}

void DrawPointSquares(TCanvas& canvas, const PlotMap& map, const TSimpleData& data)
{
    setSolidPen(canvas, colors::Purple);
    const Real xSpan = Real(map.xMax) - map.xMin;
    const Real ySpan = Real(map.yMax) - map.yMin;
    for (int32_t k = 0; k < data.N; ++k) {
        const Real cx = (Real(data.X[k]) - map.xMin) / xSpan * double(map.plotWidth());
        const Real cy = (Real(data.Y[k]) - map.yMin) / ySpan * double(map.plotHeight());
        // The offsets are added before rounding. Both corners then round alike and the square
        // stays 4 wide: with PlotLeft at 50, cx = 0.5 gives 48.5 and 52.5, rounded to even as 48
        // and 52.
        const Real left = cx + double(PlotLeft - PointHalfOuter);
        const Real right = cx + double(PlotLeft + PointHalfOuter);
        const Real lower = Real(map.height - PlotBottomMargin + PointHalfOuter) - cy;
        const Real upper = Real(map.height - PlotBottomMargin - PointHalfOuter) - cy;
        canvas.Rectangle(RoundEven(left.value()), RoundEven(lower.value()), RoundEven(right.value()),
                         RoundEven(upper.value()));
    }
}

void DrawTimeMarkLines(TCanvas& canvas, const PlotMap& map, const TSimpleData& data, const TSCTimeMarks& marks,
                       TSCXDrawing style, char sep)
{
    if (marks.MarkCount < 1 || data.N == 0)
        return;
    // Marks are placed by the series' own span, not by the map's range.
    const double lo = ArrayMin(data.N, data.X.data());
    const double hi = ArrayMax(data.N, data.X.data());
    canvas.setPenColor(colors::Green);
    canvas.setPenStyle(PenStyle::Dot);
    canvas.setPenMode(PenMode::Copy);
    canvas.setFont(LabelFace, LabelFontPoints, colors::Green);
    // MarkCount may exceed the table's 100 entries; the count is cut so that no index runs past
    // them.
    const int count = std::min<int32_t>(marks.MarkCount, int32_t(marks.Times.size()));
    for (int k = 0; k < count; ++k) {
        const double t = marks.Times[k];
        // Written as a negation so that a NaN time is skipped too. When all X are equal no mark
        // can lie strictly between the bounds, so the division below never has a zero span.
        if (!(lo < t && t < hi))
            continue;
        const Real column = Real(PlotLeft) + (Real(t) - lo) / (Real(hi) - lo) * double(map.plotWidth());
        const int c = RoundEven(column.value());
        canvas.MoveTo(c, PlotTop);
        canvas.LineTo(c, map.bottomRow());
        // The time style matches the X tick labels; otherwise the mark uses the general format,
        // not the ticks' fixed one.
        const QString value = style == TSCXDrawing::ByTime ? text(SecToMinSec(t)) : text(FormatGeneral(t, sep));
        canvas.TextOut(c + TimeMarkTextColumn, TimeMarkValueRow, value);
        canvas.TextOut(c + TimeMarkTextColumn, TimeMarkLabelRow, marks.Labels[k]);
    }
}

}  // namespace fm
