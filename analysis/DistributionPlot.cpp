// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/DistributionPlot.h"

#include "analysis/CalcTexts.h"
#include "chart/Canvas.h"
#include "numeric/Checked.h"
#include "numeric/NumberText.h"

#include <QColor>
#include <QCoreApplication>
#include <QString>

namespace fm {

namespace {

// Draws a fitted size distribution as two stacked panels, the integral function above and the
// density below, with bars for the measured classes and a curve for the law.
// DrawFittedDistribution picks the best law's pair of functions and hands them to
// DrawDistribution, which paints the background, finds the density scale and then adds frames,
// labels, bars and curves. The diameter axis starts at LowerClassEdge for labels, bars and curves
// alike, so they line up. ClampBar keeps the heights inside a panel.
constexpr int PanelLeft = 100;
constexpr int PanelRight = 500;
constexpr int PanelWidth = PanelRight - PanelLeft;  // pixels over the diameter range
constexpr int IntegralTop = 15;
constexpr int IntegralBase = 145;
constexpr int DensityTop = 195;
constexpr int DensityBase = 325;
// One pixel less than the panel height, so a fraction of 1 ends at row 145 - 129 = 16, just under
// the frame at row 15.
constexpr double FullBar = 129.0;   // height of fraction 1 (or of the density scale's top)
// The full panel height, equal to IntegralBase - IntegralTop and to DensityBase - DensityTop; it
// has to follow if either panel is resized.
constexpr double MaxBar = 130.0;
constexpr int TickLength = 5;
constexpr int LabelColumn = 50;
constexpr int TickCount = 5;
constexpr double IntegralLabelStep = 32.5;
constexpr int DensityLabelStep = 32;
constexpr double DensityTickStep = 32.5;
// A quarter of PanelWidth, so the five ticks run from the left edge to the right edge.
constexpr int ColumnStep = 100;
constexpr int ScaleSamples = 499;      // diameters sampled for the density scale ...
constexpr double ScaleDivisor = 450.0; // ... at range * j / 450, measured from 0
constexpr double ScaleHeadroom = 1.05;
// Equal to PanelWidth, because the curves put step i at column PanelLeft + i; changing one without
// the other would stretch the curve against the bars.
constexpr int CurveSteps = 400;


QString fmt(double v, char sep) { return QString::fromStdString(FormatFixed(v, 3, 3, sep)); }

}  // namespace

// The first class has no lower bound of its own, so it is given the width of the second: edges 10
// and 15 yield 5. Edges 10 and 30 would yield -10, which becomes 0 because a diameter cannot be
// negative. With a single class the result is its own edge.
double LowerClassEdge(const TSizeClasses& classes)
{
    const Real x1 = classes.Radius[0];
    const Real x2 = classes.ClassCount > 1 ? Real(classes.Radius[1]) : x1;
    const Real edge = Real(2) * x1 - x2;
    return edge > Real(0) ? edge.value() : 0.0;
}

// Needed because a law's integral may exceed 1: a fraction of 1.2 asks for 154.8 pixels and gets
// 130.
double ClampBar(double height)
{
    if (height > MaxBar)
        return MaxBar;
    if (height < 0.0)
        return 0.0;
    return height;
}

// Also sets the brush, pen style and pen mode that DrawDistribution relies on afterwards, as it
// changes only the pen colour and the font itself.
void DrawDistributionBackground(TCanvas& canvas)
{
    canvas.setBrushColor(colors::White);
    canvas.setPenColor(colors::Black);
    canvas.setPenStyle(PenStyle::Solid);
    canvas.setPenMode(PenMode::Copy);
    canvas.Rectangle(0, 0, DistributionPictureWidth, DistributionPictureHeight);
}

// F and G are read at indexes 0 to ClassCount - 1, and at least one class is required. G must be
// in the same unit as the values of `density`, since bars and curve share one scale.
void DrawDistribution(TCanvas& canvas, const TSizeClasses& classes, const double* F, const double* G,
                      TLawFunction density, TLawFunction integral, double first, double second, bool drawBars,
                      bool drawCurves, char sep)
{
    DrawDistributionBackground(canvas);
    canvas.setFont(QStringLiteral("MS Sans Serif"), 8, colors::Black);

    const int n = classes.ClassCount;
    const Real xLo = LowerClassEdge(classes);
    const Real xHi = classes.Radius[n - 1];
    const Real range = xHi - xLo;
    // Maps a diameter to a pixel column: xLo lands on 100, xHi on 500.
    auto column = [&](Real d) { return RoundEven(((d - xLo) * Real(PanelWidth) / range + Real(PanelLeft)).value()); };

    // The scale is the larger of the highest bar and the highest sampled density, so neither
    // outgrows the panel. With the headroom of 1.05 that maximum is drawn about 123 pixels high.
    Real yMax = 0;
    for (int i = 0; i < n; ++i)
        if (Real(G[i]) > yMax)
            yMax = G[i];
    // Starts at j = 1 because d = 0 would make the laws that take ln d or divide by d fail.
    for (int j = 1; j <= ScaleSamples; ++j) {
        const Real d = range * Real(j) / Real(ScaleDivisor);
        const Real v = density(first, second, d.value());
        if (v > yMax)
            yMax = v;
    }
    yMax = yMax * Real(ScaleHeadroom);

    canvas.setPenColor(colors::Black);
    canvas.TextOut(120, 1, QCoreApplication::translate("fm::DistributionPlot", "Интегральная кривая распределения"));
    canvas.TextOut(50, 1, QStringLiteral("D(d) , %"));
    canvas.TextOut(550, 155, QCoreApplication::translate("fm::DistributionPlot", "d , мкм"));
    canvas.Rectangle(PanelLeft, IntegralTop, PanelRight, IntegralBase);
    canvas.TextOut(120, 181,
                   QCoreApplication::translate("fm::DistributionPlot", "Дифференциальная кривая распределения"));
    canvas.TextOut(20, 181, QCoreApplication::translate("fm::DistributionPlot", "P(d) , %/мкм"));
    canvas.TextOut(550, 335, QCoreApplication::translate("fm::DistributionPlot", "d , мкм"));
    canvas.Rectangle(PanelLeft, DensityTop, PanelRight, DensityBase);

    // Labels are in percent and fall by a quarter of the scale: a yMax of 0.02 gives 2, 1.5, 1,
    // 0.5 and 0.
    Real scaleLabel = Real(100) * yMax;
    for (int i = 0; i < TickCount; ++i) {
        const int integralRow = RoundEven(IntegralLabelStep * i + IntegralTop);
        canvas.TextOut(LabelColumn, integralRow, fmt(100.0 - 25.0 * i, sep));
        canvas.MoveTo(PanelLeft - TickLength, integralRow);
        canvas.LineTo(PanelLeft, integralRow);

        canvas.TextOut(LabelColumn, DensityLabelStep * i + DensityTop, fmt(scaleLabel.value(), sep));
        scaleLabel = scaleLabel - Real(25) * yMax;
        const int densityRow = RoundEven(DensityTickStep * i + DensityTop);
        canvas.MoveTo(PanelLeft - TickLength, densityRow);
        canvas.LineTo(PanelLeft, densityRow);
    }

    Real diameterLabel = xLo;
    for (int i = 0; i < TickCount; ++i) {
        const int c = ColumnStep * i + PanelLeft;
        canvas.TextOut(c, IntegralBase + TickLength, fmt(diameterLabel.value(), sep));
        canvas.TextOut(c, DensityBase + TickLength, fmt(diameterLabel.value(), sep));
        canvas.MoveTo(c, IntegralBase);
        canvas.LineTo(c, IntegralBase + TickLength);
        canvas.MoveTo(c, DensityBase);
        canvas.LineTo(c, DensityBase + TickLength);
        diameterLabel = diameterLabel + Real(0.25) * range;
    }

    // Bars go first so that the green curves lie over them.
    if (drawBars) {
        canvas.setPenColor(colors::Red);
        Real left = xLo;
        for (int i = 0; i < n; ++i) {
            const Real h = ClampBar((Real(FullBar) * Real(F[i])).value());
            canvas.Rectangle(column(left), RoundEven((Real(IntegralBase) - h).value()), column(classes.Radius[i]),
                             IntegralBase);
            left = classes.Radius[i];
        }
        // The first loop left this at the last class edge; without the reset the first density bar
        // would start at the right end of the panel.
        left = xLo;
        for (int i = 0; i < n; ++i) {
            const Real h = ClampBar((Real(FullBar) * Real(G[i]) / yMax).value());
            canvas.Rectangle(column(left), RoundEven((Real(DensityBase) - h).value()), column(classes.Radius[i]),
                             DensityBase);
            left = classes.Radius[i];
        }
    }

    if (drawCurves) {
        canvas.setPenColor(colors::Green);
        // The curve begins on the base line and the law is first evaluated one step in, so xLo
        // itself, which may be 0, never reaches a logarithm.
        canvas.MoveTo(PanelLeft, IntegralBase);
        for (int i = 1; i <= CurveSteps; ++i) {
            const Real d = xLo + range * Real(i) / Real(CurveSteps);
            const Real h = ClampBar((Real(FullBar) * Real(integral(first, second, d.value()))).value());
            canvas.LineTo(PanelLeft + i, RoundEven((Real(IntegralBase) - h).value()));
        }
        canvas.MoveTo(PanelLeft, DensityBase);
        for (int i = 1; i <= CurveSteps; ++i) {
            const Real d = xLo + range * Real(i) / Real(CurveSteps);
            // The scale was sampled at other diameters than these, so a sharp peak can still
            // exceed yMax; the clamp cuts it off at the frame.
            const Real h = ClampBar((Real(FullBar) * Real(density(first, second, d.value())) / yMax).value());
            canvas.LineTo(PanelLeft + i, RoundEven((Real(DensityBase) - h).value()));
        }
    }
}

// Returns an empty list on success and otherwise the message to show.
std::vector<std::string> DrawFittedDistribution(TCanvas& canvas, const DistributionFit& fit, char sep)
{
    // Both tables must follow the order of the Law values after None, as one index selects from
    // them and from fit.Laws.
    static constexpr TLawFunction integrals[LawCount] = {GaudinIntegral, RosinRammlerIntegral, NormalIntegral,
                                                         LogNormalIntegral};
    static constexpr TLawFunction densities[LawCount] = {GaudinDensity, RosinRammlerDensity, NormalDensity,
                                                         LogNormalDensity};
    if (fit.Best == Law::None) {
        // Repaints the picture area, so an earlier distribution does not stay visible beside the
        // message.
        DrawDistributionBackground(canvas);
        return {CalcMessageText(CannotFinishMessage)};
    }
    const int k = static_cast<int>(fit.Best) - 1;
    // A fault part way through ends the drawing but does not erase it: what was painted before the
    // exception stays on the canvas.
    try {
        DrawDistribution(canvas, fit.Classes, fit.F.data(), fit.G.data(), densities[k], integrals[k],
                         fit.Laws[k].First, fit.Laws[k].Second, true, true, sep);
    } catch (const std::exception&) {
        return {CalcMessageText(CannotFinishMessage)};
    }
    return {};
}

}  // namespace fm
