// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/CurveFitPlot.h"

#include "chart/Canvas.h"
#include "numeric/Checked.h"
#include "numeric/NumberText.h"
#include "record/MeasureData.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cmath>

namespace fm {

namespace {

constexpr int Ticks = 4;  // intervals between the labelled ticks of each axis
constexpr int TickLength = 4;
constexpr double MinResidualReachMg = 1.0;
const QColor Grey(128, 128, 128);

// A linear mapping of [lo, hi] onto the pixels [first, last] (rows run downwards: first > last).
struct Axis {
    double lo = 0.0;
    double hi = 1.0;
    int first = 0;
    int last = 1;

    int pixel(double v) const
    {
        const Real p = Real(first) + (Real(v) - Real(lo)) / (Real(hi) - Real(lo)) * Real(last - first);
        return static_cast<int>(RoundEven(p.value()));
    }
};

// Widens an empty range so that it can be mapped.
void widen(double& lo, double& hi)
{
    if (hi > lo)
        return;
    const double pad = lo == 0.0 ? 1.0 : std::abs(lo) * 0.05;
    lo -= pad;
    hi += pad;
}

QString label(double v, char sep) { return QString::fromStdString(FormatSignificant(v, 3, sep)); }

void drawFrame(TCanvas& canvas, int top, int bottom)
{
    canvas.setPenColor(colors::Black);
    canvas.setBrushColor(colors::White);
    canvas.Rectangle(CurveFitPlotLeft, top, CurveFitPlotRight + 1, bottom + 1);
}

void drawXTicks(TCanvas& canvas, const Axis& x, int bottom, char sep)
{
    canvas.setPenColor(colors::Black);
    for (int i = 0; i <= Ticks; ++i) {
        const double v = x.lo + (x.hi - x.lo) * i / Ticks;
        const int c = x.pixel(v);
        canvas.MoveTo(c, bottom);
        canvas.LineTo(c, bottom + TickLength);
        canvas.TextOut(c - 10, bottom + TickLength + 1, label(v, sep));
    }
}

void drawYTicks(TCanvas& canvas, const Axis& y, char sep)
{
    canvas.setPenColor(colors::Black);
    for (int i = 0; i <= Ticks; ++i) {
        const double v = y.lo + (y.hi - y.lo) * i / Ticks;
        const int r = y.pixel(v);
        canvas.MoveTo(CurveFitPlotLeft - TickLength, r);
        canvas.LineTo(CurveFitPlotLeft, r);
        canvas.TextOut(2, r - 6, label(v, sep));
    }
}

// A 3 x 3 square centred on a point.
void dot(TCanvas& canvas, int x, int y)
{
    canvas.Rectangle(x - 1, y - 1, x + 2, y + 2);
}

}  // namespace

double FittedMass(const LawCurveFit& law, const SettlingColumn& column, double seconds)
{
    const Real share = Real(SettledShare(law.Law, law.Parameters, ClearingDiameter(seconds, column)));
    return (Real(law.Offset) + Real(law.TotalMass) * share).value();
}

void DrawCurveFit(TCanvas& canvas, const TMeasureData& record, const CurveFitResult& fit, char sep)
{
    canvas.setPenStyle(PenStyle::Solid);
    canvas.setPenMode(PenMode::Copy);
    canvas.setPenColor(colors::White);
    canvas.setBrushColor(colors::White);
    canvas.Rectangle(0, 0, CurveFitPictureWidth, CurveFitPictureHeight);
    canvas.setFont(QStringLiteral("MS Sans Serif"), 8, colors::Black);
    canvas.TextOut(CurveFitPlotLeft, CurveFitResidualTop - 17,
                   QCoreApplication::translate("fm::CurveFitPlot", "Остатки, мг"));
    canvas.TextOut(CurveFitPlotRight - 30, CurveFitResidualBottom + 16,
                   QCoreApplication::translate("fm::CurveFitPlot", "t, с"));
    drawFrame(canvas, CurveFitCurveTop, CurveFitCurveBottom);
    drawFrame(canvas, CurveFitResidualTop, CurveFitResidualBottom);

    const int32_t n = std::clamp(record.Count, 0, MaxSamples);
    if (!fit.Best || n < 2)
        return;
    const LawCurveFit& best = fit.Laws[static_cast<size_t>(*fit.Best)];
    canvas.TextOut(CurveFitPlotLeft, 3,
                   QCoreApplication::translate("fm::CurveFitPlot", "M, г: измерения и кривая закона %1")
                       .arg(QString::fromUtf8(CurveLawName(best.Law))));
    const SettlingColumn column{record.Viscosity, record.LiquidDensity, record.SubstanceDensity, record.Height};
    const double* time = TimeSeries(record);
    const double* mass = MassSeries(record);

    std::vector<double> fitted(static_cast<size_t>(n));
    std::vector<double> residualMg(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        fitted[static_cast<size_t>(k)] = FittedMass(best, column, time[k]);
        residualMg[static_cast<size_t>(k)] = ((Real(mass[k]) - Real(fitted[static_cast<size_t>(k)])) * Real(1000)).value();
    }

    Axis x{time[0], time[n - 1], CurveFitPlotLeft, CurveFitPlotRight};
    widen(x.lo, x.hi);
    const auto [lightest, heaviest] = std::minmax_element(mass, mass + n);
    const auto [lowFit, highFit] = std::minmax_element(fitted.begin(), fitted.end());
    Axis y{std::min(*lightest, *lowFit), std::max(*heaviest, *highFit), CurveFitCurveBottom, CurveFitCurveTop};
    widen(y.lo, y.hi);
    const double reach = std::max(std::abs(*std::min_element(residualMg.begin(), residualMg.end())),
                                  std::abs(*std::max_element(residualMg.begin(), residualMg.end())));
    // At least the balance's milligram either way, so that an exact fit's rounding does not fill the panel.
    const double residualReach = std::max(reach, MinResidualReachMg);
    const Axis r{-residualReach, residualReach, CurveFitResidualBottom, CurveFitResidualTop};

    drawXTicks(canvas, x, CurveFitResidualBottom, sep);
    drawYTicks(canvas, y, sep);
    drawYTicks(canvas, r, sep);

    // The samples, at most one per column of each panel: 10000 samples on 520 columns would only repaint.
    canvas.setPenColor(Grey);
    canvas.setBrushColor(Grey);
    int lastColumn = -1;
    for (int32_t k = 0; k < n; ++k) {
        const int c = x.pixel(time[k]);
        if (c == lastColumn && k != n - 1)
            continue;
        lastColumn = c;
        dot(canvas, c, y.pixel(mass[k]));
        dot(canvas, c, r.pixel(residualMg[static_cast<size_t>(k)]));
    }

    canvas.setPenColor(colors::Blue);
    canvas.MoveTo(CurveFitPlotLeft, r.pixel(0.0));
    canvas.LineTo(CurveFitPlotRight, r.pixel(0.0));

    // The fitted curve, one vertex per column.
    canvas.setPenColor(colors::Red);
    for (int c = CurveFitPlotLeft; c <= CurveFitPlotRight; ++c) {
        const double t = x.lo + (x.hi - x.lo) * (c - CurveFitPlotLeft) / (CurveFitPlotRight - CurveFitPlotLeft);
        const int row = std::clamp(y.pixel(t > 0.0 ? FittedMass(best, column, t) : best.Offset), CurveFitCurveTop,
                                   CurveFitCurveBottom);
        if (c == CurveFitPlotLeft)
            canvas.MoveTo(c, row);
        else
            canvas.LineTo(c, row);
    }
}

}  // namespace fm
