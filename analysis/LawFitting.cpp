// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/LawFitting.h"

#include "analysis/CalcTexts.h"
#include "analysis/DistributionPlot.h"
#include "numeric/Checked.h"
#include "numeric/SeriesHelpers.h"

#include <exception>
#include <utility>

namespace fm {

namespace {

constexpr double LastFraction = 0.9999;  // the last class as the fits see it (1 would make ln(1 - F) fail)
constexpr double NoLawError = 1E34;

// Deviate search of the log-normal fit.
constexpr double SearchStart = -4.99;
constexpr double SearchStartIntegral = 0.00001;
constexpr double SearchTolerance = 0.001;
constexpr int SearchSteps = 50;
constexpr double TwoPiApprox = 6.2832;

// Least-squares slope and intercept of v against u from the four sums.
struct LineSums {
    Real su = 0, suu = 0, sv = 0, suv = 0;
    void add(Real u, Real v)
    {
        su += u;
        suu += u * u;
        sv += v;
        suv += u * v;
    }
};

void fitClasses(const TSizeClasses& classes, std::vector<double>& F, std::vector<double>& G)
{
    const int n = classes.ClassCount;
    Real total = 0;
    for (int i = 0; i < n; ++i)
        total += Real(classes.Weight[i]);
    Real cumulative = 0;
    Real previous = LowerClassEdge(classes);
    F.assign(static_cast<size_t>(n), 0.0);
    G.assign(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        const Real w = classes.Weight[i];
        const Real x = classes.Radius[i];
        cumulative += w;
        F[static_cast<size_t>(i)] = (cumulative / total).value();
        G[static_cast<size_t>(i)] = (w / ((x - previous) * total)).value();
        previous = x;
    }
    F[static_cast<size_t>(n - 1)] = LastFraction;
}

void trimZeroEnds(TSizeClasses& c)
{
    while (c.ClassCount > 0 && c.Weight[c.ClassCount - 1] == 0)
        --c.ClassCount;
    while (c.ClassCount > 0 && c.Weight[0] == 0) {
        for (int i = 1; i < c.ClassCount; ++i) {
            c.Radius[i - 1] = c.Radius[i];
            c.Weight[i - 1] = c.Weight[i];
        }
        --c.ClassCount;
    }
}

}  // namespace

void SortByRadius(int32_t n, double* R, double* P)
{
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            if (R[i] < R[j]) {
                std::swap(R[i], R[j]);
                std::swap(P[i], P[j]);
            }
}

void FitGaudin(const TSizeClasses& classes, const double* F, double& l, double& a, double& q)
{
    const int n = classes.ClassCount;
    LineSums s;
    for (int i = 0; i < n; ++i)
        s.add(Ln(classes.Radius[i]), Ln(F[i]));
    const Real count = n;
    const Real slope = (count * s.suv - s.su * s.sv) / (count * s.suu - s.su * s.su);
    const Real intercept = (s.sv - slope * s.su) / count;
    l = slope.value();
    a = Exp(Ln(Real(0.8) / Exp(intercept)) / slope).value();
    Real error = 0;
    for (int i = 0; i < n; ++i)
        error += Sqr(Real(F[i]) - Real(GaudinIntegral(l, a, classes.Radius[i])));
    q = error.value();
}

void FitRosinRammler(const TSizeClasses& classes, const double* F, double& a, double& b, double& q)
{
    const int n = classes.ClassCount;
    LineSums s;
    for (int i = 0; i < n; ++i)
        s.add(Ln(classes.Radius[i]), Ln(-Ln(Real(1) - Real(F[i]))));
    const Real count = n;
    const Real slope = (count * s.suv - s.su * s.sv) / (count * s.suu - s.su * s.su);
    const Real intercept = (s.sv - slope * s.su) / count;
    a = slope.value();
    b = Exp(intercept / (-slope)).value();
    Real error = 0;
    for (int i = 0; i < n; ++i)
        error += Sqr(Real(F[i]) - Real(RosinRammlerIntegral(a, b, classes.Radius[i])));
    q = error.value();
}

void FitNormal(const TSizeClasses& classes, const double* F, double& s, double& d50, double& q)
{
    const int n = classes.ClassCount;
    const Real count = n;
    Real sumX = 0;
    for (int i = 0; i < n; ++i)
        sumX += Real(classes.Radius[i]);
    const Real mean = sumX / count;
    // The centre is the plain mean of the radii; the spread is weighted by the class weights.
    Real spread = 0;
    Real sumW = 0;
    for (int i = 0; i < n; ++i) {
        spread += Real(classes.Weight[i]) * Sqr(Real(classes.Radius[i]) - mean);
        sumW += Real(classes.Weight[i]);
    }
    d50 = mean.value();
    s = Sqrt(spread * (count / (count - Real(1))) / sumW).value();
    Real error = 0;
    for (int i = 0; i < n; ++i)
        error += Sqr(Real(F[i]) - Real(NormalIntegral(s, d50, classes.Radius[i])));
    q = error.value();
}

void FitLogNormal(const TSizeClasses& classes, const double* F, double& lnS, double& lnD50, double& q)
{
    const int n = classes.ClassCount;
    const Real count = n;
    const Real norm = Sqrt(Real(TwoPiApprox));
    // Normal deviates z_i with Phi(z_i) ~ F_i: the integral of the density is stepped by the midpoint rule
    // from z = -4.99, halving the step and turning back whenever it passes F_i.
    Real z = SearchStart;
    Real e = SearchStartIntegral;
    LineSums s;
    for (int i = 0; i < n; ++i) {
        const Real target = F[i];
        Real h = Real(2) / count;
        bool turned = false;
        for (int step = 0; step < SearchSteps; ++step) {
            if (Abs(e - target) < Real(SearchTolerance))
                break;
            if (e > target) {
                h = -Abs(h) / Real(2);
                turned = true;
            } else if (turned) {
                h = Abs(h) / Real(2);
            }
            z += h;
            const Real mid = z - h / Real(2);
            e += h * Exp(-(mid * mid) / Real(2)) / norm;
        }
        s.add(Ln(classes.Radius[i]), z);
    }
    // ln S from the sums as the method defines it: (n Suu - Su Su) / (n Suz - Su Sz).
    const Real slope = (count * s.suu - s.su * s.su) / (count * s.suv - s.su * s.sv);
    lnS = slope.value();
    lnD50 = ((s.su - slope * s.sv) / count).value();
    Real error = 0;
    for (int i = 0; i < n; ++i)
        error += Sqr(Real(F[i]) - Real(LogNormalIntegral(lnS, lnD50, classes.Radius[i])));
    q = error.value();
}

Law ChooseLaw(const std::array<LawEstimate, LawCount>& laws)
{
    Real smallest = NoLawError;
    Law best = Law::None;
    for (int k = 0; k < LawCount; ++k)
        if (Real(laws[k].Q) < smallest) {
            best = static_cast<Law>(k + 1);
            smallest = laws[k].Q;
        }
    return best;
}

LawFittingStage FitDistribution(int32_t n, double* R, double* P)
{
    LawFittingStage stage;
    stage.Fit = std::make_unique<DistributionFit>();
    DistributionFit& fit = *stage.Fit;
    if (n <= 0) {
        stage.NoData = true;
        return stage;
    }
    if (n > MaxSizeClasses)
        n = MaxSizeClasses;

    SortByRadius(n, R, P);
    const Real largest = ArrayMax(n, P);
    TSizeClasses& classes = fit.Classes;
    classes.ClassCount = static_cast<uint16_t>(n);
    for (int32_t i = 0; i < n; ++i) {
        classes.Radius[i] = R[i];
        const Real percent = Real(100) * Real(P[i]) / largest;
        // A class cannot hold negative mass: a falling tangent intercept (noise) weighs nothing.
        classes.Weight[i] = P[i] < 0.0 ? uint16_t{0} : static_cast<uint16_t>(RoundEven(percent.value()));
    }

    try {
        trimZeroEnds(classes);
        if (classes.ClassCount == 0)
            RaiseInvalidOperation();  // every increment negative: nothing to fit
        fitClasses(classes, fit.F, fit.G);
        auto& laws = fit.Laws;
        FitGaudin(classes, fit.F.data(), laws[0].First, laws[0].Second, laws[0].Q);
        FitRosinRammler(classes, fit.F.data(), laws[1].First, laws[1].Second, laws[1].Q);
        FitNormal(classes, fit.F.data(), laws[2].First, laws[2].Second, laws[2].Q);
        FitLogNormal(classes, fit.F.data(), laws[3].First, laws[3].Second, laws[3].Q);
        fit.Best = ChooseLaw(laws);
    } catch (const std::exception&) {
        fit.Best = Law::None;
        stage.Messages.emplace_back(CalcMessageText(CannotFinishMessage));
    }
    return stage;
}

}  // namespace fm
