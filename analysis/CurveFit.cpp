// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/CurveFit.h"

#include "analysis/CurveFitProblem.h"

#include "numeric/Checked.h"
#include "record/MeasureData.h"
#include "texts/Texts.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace fm {

namespace {

using namespace curvefit;

struct GslWorkspace {
    gsl_multifit_nlinear_workspace* w = nullptr;
    ~GslWorkspace() { gsl_multifit_nlinear_free(w); }
};
struct GslMatrix {
    gsl_matrix* m = nullptr;
    ~GslMatrix() { gsl_matrix_free(m); }
};

// The offset and M that fit best for given shares: weighted linear least squares. False when the shares
// do not vary.
bool linearStart(const Problem& problem, const std::vector<double>& share, double& mass, double& offset)
{
    const CurveData& d = problem.data();
    double sw = 0, ss = 0, sy = 0, sss = 0, ssy = 0;
    for (int32_t i = 0; i < d.Count; ++i) {
        const double w = problem.weightOf(i);
        const double s = share[static_cast<size_t>(i)];
        sw += w;
        ss += w * s;
        sy += w * d.Mass[i];
        sss += w * s * s;
        ssy += w * s * d.Mass[i];
    }
    const double det = sw * sss - ss * ss;
    if (!(det > 1e-12 * sw * sw))
        return false;
    mass = (sw * ssy - ss * sy) / det;
    offset = (sy - mass * ss) / sw;
    return std::isfinite(mass) && std::isfinite(offset) && mass > 0;
}

// The d50 the curve suggests: the Stokes diameter at the time the mass first reaches half way from the
// lightest to the heaviest sample.
double curveMedianGuess(const CurveData& d)
{
    const auto [lo, hi] = std::minmax_element(d.Mass, d.Mass + d.Count);
    const double half = (*lo + *hi) / 2;
    int32_t i = 0;
    while (i < d.Count - 1 && d.Mass[i] < half)
        ++i;
    return ClearingDiameter(d.Time[std::max(i, 1)], d.Column);
}

// The starts tried for a law: the curve's d50 guess with two spreads, a narrow and a wide one.
std::array<std::array<double, 2>, 2> starts(CurveLaw law, double d50)
{
    const double q0 = std::log(d50);
    switch (law) {
    case CurveLaw::Gaudin: return {{{q0, std::log(1.0)}, {q0, std::log(3.0)}}};
    case CurveLaw::RosinRammler: return {{{q0, std::log(1.5)}, {q0, std::log(3.0)}}};
    case CurveLaw::Normal: return {{{q0, std::log(0.3 * d50)}, {q0, std::log(0.7 * d50)}}};
    case CurveLaw::LogNormal: return {{{q0, std::log(std::log(1.5))}, {q0, std::log(std::log(2.2))}}};
    }
    return {};
}

struct Attempt {
    double chi2 = 0;
    std::array<double, FitParameters> x{};
    std::array<double, 2 * 2> lawCovariance{};  // covariance of q0, q1 (unscaled)
    bool covarianceOk = false;
    int32_t iterations = 0;
};

// One run of the solver from `x0`; false when it failed.
bool solve(gsl_multifit_nlinear_workspace* w, gsl_multifit_nlinear_fdf& fdf,
           const std::array<double, FitParameters>& x0, Attempt& out)
{
    double start[FitParameters];
    std::copy(x0.begin(), x0.end(), start);
    gsl_vector_view x = gsl_vector_view_array(start, FitParameters);
    if (gsl_multifit_nlinear_init(&x.vector, &fdf, w) != GSL_SUCCESS)
        return false;
    int info = 0;
    const int status = gsl_multifit_nlinear_driver(200, 1e-10, 1e-12, 0.0, nullptr, nullptr, &info, w);
    if (status != GSL_SUCCESS && status != GSL_ENOPROG && status != GSL_EMAXITER)
        return false;
    const gsl_vector* f = gsl_multifit_nlinear_residual(w);
    double chi2 = 0;
    gsl_blas_ddot(f, f, &chi2);
    const gsl_vector* position = gsl_multifit_nlinear_position(w);
    for (size_t k = 0; k < FitParameters; ++k)
        out.x[k] = gsl_vector_get(position, k);
    // A position whose residuals were refused is no fit.
    if (!std::isfinite(chi2) || gsl_vector_get(f, 0) == RefusedResidual)
        return false;
    out.chi2 = chi2;
    out.iterations = static_cast<int32_t>(gsl_multifit_nlinear_niter(w));
    GslMatrix covariance{gsl_matrix_alloc(FitParameters, FitParameters)};
    out.covarianceOk = gsl_multifit_nlinear_covar(gsl_multifit_nlinear_jac(w), 0.0, covariance.m) == GSL_SUCCESS;
    for (size_t a = 0; a < 2; ++a)
        for (size_t b = 0; b < 2; ++b)
            out.lawCovariance[a * 2 + b] = gsl_matrix_get(covariance.m, a, b);
    return true;
}

// The results of a law from the best attempt, every value checked: a value that is not finite raises.
void describe(Problem& problem, const Attempt& best, LawCurveFit& law)
{
    const CurveData& d = problem.data();
    const int32_t n = d.Count;
    const double q0 = best.x[0];
    const double q1 = best.x[1];
    law.Parameters = natural(law.Law, q0, q1);
    law.TotalMass = Real(best.x[2]).value();
    law.Offset = (Real(best.x[3]) + Real(problem.meanMass())).value();
    for (double& p : law.Parameters)
        p = Real(p).value();
    law.D10 = Real(LawQuantile(law.Law, law.Parameters, 0.1)).value();
    law.D50 = Real(LawQuantile(law.Law, law.Parameters, 0.5)).value();
    law.D90 = Real(LawQuantile(law.Law, law.Parameters, 0.9)).value();

    // The residuals at every sample, for the RMS, the criterion and the variance.
    std::vector<double> share;
    if (!problem.sampleShares(q0, q1, share))
        RaiseInvalidOperation();
    Real squares = 0.0;
    Real chi2 = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const Real r = Sqr(Real(law.Offset + law.TotalMass * share[static_cast<size_t>(i)] - d.Mass[i]));
        squares += r;
        chi2 += Real(problem.weightOf(i)) * r;
    }
    law.RmsG = Sqrt(squares / Real(n)).value();
    // An exact curve leaves residuals of rounding size: the criterion's chi2 / n is held above (1 ng)^2 so
    // that it stays finite.
    const Real perSample = std::max(chi2 / Real(n), Real(1e-18));
    law.Aic = (Real(n) * Ln(perSample) + Real(2.0 * FitParameters)).value();
    law.Iterations = best.iterations;

    // The interval of ln d50 by the delta method: its gradient over q0, q1 (central differences; exactly
    // (1, 0) where q0 is ln d50), the covariance scaled by the residual variance, Student's t.
    law.Interval = IntervalStatus::NotDetermined;
    if (!best.covarianceOk)
        return;
    const int dof = n - static_cast<int>(FitParameters);
    const double variance = chi2.value() / dof;
    double gradient[2] = {1.0, 0.0};
    if (law.Law == CurveLaw::Normal) {
        const double h = 1e-6;
        gradient[0] = (lnD50(law.Law, q0 + h, q1) - lnD50(law.Law, q0 - h, q1)) / (2 * h);
        gradient[1] = (lnD50(law.Law, q0, q1 + h) - lnD50(law.Law, q0, q1 - h)) / (2 * h);
    }
    double g = 0;
    for (size_t a = 0; a < 2; ++a)
        for (size_t b = 0; b < 2; ++b)
            g += gradient[a] * best.lawCovariance[a * 2 + b] * gradient[b];
    const double halfWidth = gsl_cdf_tdist_Pinv(0.975, dof) * std::sqrt(variance * g);
    if (!std::isfinite(halfWidth) || !(g >= 0) || halfWidth > std::log(10.0))
        return;
    const double low = law.D50 * std::exp(-halfWidth);
    const double high = law.D50 * std::exp(halfWidth);
    // The interval stands on the measured curve only when particles of its lower end have fallen the whole
    // height within the run; otherwise it stands on the law's shape beyond the run, which the data cannot tell.
    if (SettlingTime(low, d.Column) > d.Time[n - 1]) {
        law.Interval = IntervalStatus::RunTooShort;
        return;
    }
    law.Interval = IntervalStatus::Given;
    law.D50Low = Real(low).value();
    law.D50High = Real(high).value();
}

// Why the data cannot be fitted at all; empty when they can.
std::string dataFault(const CurveData& d)
{
    if (d.Count < MinCurveFitSamples || d.Count > 10000 || !d.Time || !d.Mass)
        return TranslateText("fm::CurveFit", "Слишком мало точек для подгонки кривой");
    for (int32_t i = 0; i < d.Count; ++i) {
        if (!std::isfinite(d.Time[i]) || !std::isfinite(d.Mass[i]) || !(d.Time[i] > 0) ||
            (i > 0 && !(d.Time[i] > d.Time[i - 1])) || (d.Weight && !(d.Weight[i] > 0 && std::isfinite(d.Weight[i]))))
            return TranslateText("fm::CurveFit", "Времена отсчетов должны быть положительны и возрастать");
    }
    const SettlingColumn& c = d.Column;
    if (!(c.Viscosity > 0 && c.Height > 0 && c.SubstanceDensity > c.LiquidDensity) || !std::isfinite(c.Viscosity) ||
        !std::isfinite(c.Height) || !std::isfinite(c.SubstanceDensity) || !std::isfinite(c.LiquidDensity))
        return TranslateText("fm::CurveFit", "Параметры расчета не дают стоксовых диаметров");
    return {};
}

}  // namespace

CurveFitResult FitSettlingCurve(const CurveData& data)
{
    // GSL reports its faults through status codes here, never by aborting the process; set once, before any
    // fit, so that fits on several threads never write it.
    static const bool gslAbortsNot = (gsl_set_error_handler_off(), true);
    (void)gslAbortsNot;
    CurveFitResult result;
    for (int k = 0; k < CurveLawCount; ++k)
        result.Laws[static_cast<size_t>(k)].Law = static_cast<CurveLaw>(k);
    result.Failure = dataFault(data);
    if (!result.Failure.empty())
        return result;

    try {
        result.FinestUm = ClearingDiameter(data.Time[data.Count - 1], data.Column);
        result.CoarsestUm = ClearingDiameter(data.Time[0], data.Column);
        Problem problem(data);
        const size_t nodes = problem.nodeCount();
        gsl_multifit_nlinear_parameters settings = gsl_multifit_nlinear_default_parameters();
        settings.trs = gsl_multifit_nlinear_trs_lmaccel;
        GslWorkspace workspace{gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &settings, nodes, FitParameters)};
        if (!workspace.w)
            throw std::bad_alloc();
        gsl_multifit_nlinear_fdf fdf{};
        fdf.f = &Problem::residualsCallback;
        fdf.df = &Problem::jacobianCallback;
        fdf.fvv = nullptr;
        fdf.n = nodes;
        fdf.p = FitParameters;
        fdf.params = &problem;

        const double guess = curveMedianGuess(data);
        std::vector<double> share;
        for (LawCurveFit& law : result.Laws) {
            problem.law = law.Law;
            std::optional<Attempt> best;
            for (const auto& start : starts(law.Law, guess)) {
                std::array<double, FitParameters> x0{start[0], start[1], 0.0, 0.0};
                if (!problem.sampleShares(start[0], start[1], share) || !linearStart(problem, share, x0[2], x0[3]))
                    continue;
                x0[3] -= problem.meanMass();
                Attempt attempt;
                if (solve(workspace.w, fdf, x0, attempt) && (!best || attempt.chi2 < best->chi2))
                    best = attempt;
            }
            if (!best) {
                law.Failure = TranslateText("fm::CurveFit", "Подгонка не сошлась");
                continue;
            }
            try {
                describe(problem, *best, law);
                law.Fitted = true;
            } catch (const std::exception& e) {
                const CurveLaw which = law.Law;
                law = LawCurveFit{};
                law.Law = which;
                law.Failure = UserText(e);
            }
        }
    } catch (const std::exception& e) {
        result.Failure = UserText(e);
        return result;
    }
    for (const LawCurveFit& law : result.Laws)
        if (law.Fitted && (!result.Best || law.Aic < result.Laws[static_cast<size_t>(*result.Best)].Aic))
            result.Best = law.Law;
    // The run is judged once more by the law that fits best: when its median particle, or the lower end of
    // its interval, had not fallen the height by the end, a worse law that reads a coarser median does not
    // make the run long enough.
    if (result.Best) {
        const LawCurveFit& best = result.Laws[static_cast<size_t>(*result.Best)];
        const double end = data.Time[data.Count - 1];
        bool tooShort = best.Interval == IntervalStatus::RunTooShort;
        try {
            tooShort = tooShort || SettlingTime(best.D50, data.Column) > end;
        } catch (const std::exception&) {
            tooShort = true;  // a median too fine for a settling time of its own
        }
        if (tooShort)
            for (LawCurveFit& law : result.Laws)
                if (law.Fitted) {
                    law.Interval = IntervalStatus::RunTooShort;
                    law.D50Low.reset();
                    law.D50High.reset();
                }
    }
    return result;
}

std::vector<std::string> CurveFitWarnings(const CurveFitResult& fit, const SettlingColumn& column, char sep)
{
    if (!fit.Best)
        return {};
    const LawCurveFit& best = fit.Laws[static_cast<size_t>(*fit.Best)];
    try {
        return StokesWarnings(best.D10, best.D90, column, sep);
    } catch (const std::exception&) {
        return {};  // a column without Stokes diameters fitted nothing
    }
}

CurveFitResult FitSettlingCurve(const TMeasureData& record)
{
    CurveData data;
    data.Count = std::clamp(record.Count, 0, MaxSamples);
    data.Time = TimeSeries(record);
    data.Mass = MassSeries(record);
    data.Column = {record.Viscosity, record.LiquidDensity, record.SubstanceDensity, record.Height};
    return FitSettlingCurve(data);
}

}  // namespace fm
