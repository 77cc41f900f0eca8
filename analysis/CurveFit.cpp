// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/CurveFit.h"

#include "numeric/Checked.h"
#include "record/MeasureData.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_sf_gamma.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace fm {

namespace {

constexpr double InvSqrt2 = 0.70710678118654752440;
constexpr double InvSqrt2Pi = 0.39894228040143267794;

double Phi(double z) { return 0.5 * std::erfc(-z * InvSqrt2); }
double phi(double z) { return InvSqrt2Pi * std::exp(-0.5 * z * z); }

// The fit's own parameters: {q0, q1, M, offset}. q0 is ln d50 (ln mu for the normal law) and q1 the log of
// the spread, so every value of q0 and q1 is a valid law and ln d50, whose interval is wanted, is a parameter
// itself (the normal law's d50 follows from mu and sd).
constexpr size_t FitParameters = 4;
// Sizes from 10 nm to 10 cm and spreads whose log lies in [-6, 4] are tried; outside, a step is refused.
constexpr double LowestLnSize = -4.60517;  // ln 0.01
constexpr double HighestLnSize = 11.5129;  // ln 1e5
constexpr double LowestLnSpread = -6.0;
constexpr double HighestLnSpread = 4.0;
// What a refused step's residuals are: far worse than any curve, finite.
constexpr double RefusedResidual = 1e10;

LawParameters natural(CurveLaw law, double q0, double q1)
{
    const double spread = std::exp(q1);
    const double d50 = std::exp(q0);
    switch (law) {
    case CurveLaw::Gaudin: return {d50 * std::pow(2.0, 1.0 / spread), spread};
    case CurveLaw::RosinRammler: return {d50 / std::pow(std::log(2.0), 1.0 / spread), spread};
    case CurveLaw::Normal: return {d50, spread};
    case CurveLaw::LogNormal: return {d50, std::exp(spread)};
    }
    return {};
}

double lnD50(CurveLaw law, double q0, double q1)
{
    if (law != CurveLaw::Normal)
        return q0;
    return std::log(LawQuantile(law, natural(law, q0, q1), 0.5));
}

// The model is evaluated at nodes and carried to the samples by a linear map W (sample i's value is
// sum_j W_ij a_j). A long series has NodeCount nodes evenly spaced in ln t and W is a 4-point Lagrange cubic
// in ln t: the settled share is smooth in ln t (Gaudin's law included: its slope has no kink), so the
// interpolation costs well under a microgram on grams. A series of up to NodeCount samples has a node at
// every sample and W = I.
//
// With A = W' Omega W = L L' (Omega the weights) and b = L^-1 W' Omega y, the sum of weighted squares is
// |L' a - b|^2 + (y' Omega y - |b|^2): the solver works on the NodeCount residuals L' a - b, whose Jacobian
// has the same J'J as the full one, so each step costs the same for 10000 samples as for 256.
constexpr int32_t NodeCount = 256;
constexpr int Band = 4;  // A and L have three diagonals beside the main one

class Problem {
public:
    explicit Problem(const CurveData& data) : m_data(data)
    {
        const int32_t n = data.Count;
        const auto size = static_cast<size_t>(n);
        // The masses are taken about their weighted mean, so that the reduced sums lose no digits.
        double sw = 0;
        double swy = 0;
        for (int32_t i = 0; i < n; ++i) {
            sw += weightOf(i);
            swy += weightOf(i) * data.Mass[i];
        }
        m_meanMass = swy / sw;
        m_direct = n <= NodeCount;
        const int32_t k = m_direct ? n : NodeCount;
        const auto nodes = static_cast<size_t>(k);
        m_first.assign(size, 0);
        m_weight.assign(size, {1.0, 0.0, 0.0, 0.0});
        if (m_direct) {
            for (int32_t i = 0; i < n; ++i) {
                m_nodeDiameter.push_back(ClearingDiameter(data.Time[i], data.Column));
                m_first[static_cast<size_t>(i)] = i;
            }
        } else {
            const double lo = std::log(data.Time[0]);
            const double h = (std::log(data.Time[n - 1]) - lo) / (NodeCount - 1);
            for (int32_t j = 0; j < NodeCount; ++j)
                m_nodeDiameter.push_back(ClearingDiameter(std::exp(lo + h * j), data.Column));
            for (int32_t i = 0; i < n; ++i) {
                const double pos = (std::log(data.Time[i]) - lo) / h;
                const int32_t j = std::clamp(static_cast<int32_t>(std::floor(pos)), 1, NodeCount - 3);
                const double s = pos - j;
                m_first[static_cast<size_t>(i)] = j - 1;
                m_weight[static_cast<size_t>(i)] = {-s * (s - 1) * (s - 2) / 6, (s + 1) * (s - 1) * (s - 2) / 2,
                                                    -(s + 1) * s * (s - 2) / 2, (s + 1) * s * (s - 1) / 6};
            }
        }
        // A = W' Omega W in band form (m_band[j * Band + d] = A(j, j - d)) and W' Omega y.
        m_band.assign(nodes * Band, 0.0);
        std::vector<double> z(nodes, 0.0);
        for (int32_t i = 0; i < n; ++i) {
            const auto& w = m_weight[static_cast<size_t>(i)];
            const int32_t f = m_first[static_cast<size_t>(i)];
            const int width = m_direct ? 1 : 4;
            for (int a = 0; a < width; ++a) {
                z[static_cast<size_t>(f + a)] += weightOf(i) * w[a] * (data.Mass[i] - m_meanMass);
                for (int c = 0; c <= a; ++c)
                    m_band[static_cast<size_t>(f + a) * Band + static_cast<size_t>(a - c)] += weightOf(i) * w[a] * w[c];
            }
        }
        // Nodes that no sample leans on keep a tiny ridge, so the factor exists; they carry no weight.
        double largest = 0;
        for (size_t j = 0; j < nodes; ++j)
            largest = std::max(largest, m_band[j * Band]);
        for (size_t j = 0; j < nodes; ++j)
            m_band[j * Band] += 1e-13 * largest;
        // Cholesky factor in place: m_band[i * Band + d] = L(i, i - d).
        for (size_t i = 0; i < nodes; ++i) {
            for (size_t d = std::min<size_t>(Band - 1, i); d >= 1; --d) {
                const size_t j = i - d;
                double v = m_band[i * Band + d];
                for (size_t e = d + 1; e < Band && e <= i; ++e)  // L(i, i - e) L(j, i - e)
                    v -= m_band[i * Band + e] * m_band[j * Band + (e - d)];
                m_band[i * Band + d] = v / m_band[j * Band];
            }
            double v = m_band[i * Band];
            for (size_t e = 1; e < Band && e <= i; ++e)
                v -= m_band[i * Band + e] * m_band[i * Band + e];
            if (!(v > 0))
                RaiseInvalidOperation();
            m_band[i * Band] = std::sqrt(v);
        }
        // b = L^-1 z.
        m_b.assign(nodes, 0.0);
        for (size_t i = 0; i < nodes; ++i) {
            double v = z[i];
            for (size_t e = 1; e < Band && e <= i; ++e)
                v -= m_band[i * Band + e] * m_b[i - e];
            m_b[i] = v / m_band[i * Band];
        }
        m_share.resize(nodes);
        m_shifted.resize(nodes);
        m_derivative[0].resize(nodes);
        m_derivative[1].resize(nodes);
        m_column.resize(nodes);
    }

    CurveLaw law = CurveLaw::Gaudin;

    const CurveData& data() const { return m_data; }
    size_t nodeCount() const { return m_nodeDiameter.size(); }
    double meanMass() const { return m_meanMass; }
    double weightOf(int32_t i) const { return m_data.Weight ? m_data.Weight[i] : 1.0; }

    // The settled share at every sample for the fit parameters q0, q1; false when the law gives no finite
    // share there.
    bool sampleShares(double q0, double q1, std::vector<double>& out)
    {
        if (!nodeShares(q0, q1, m_share))
            return false;
        out.resize(static_cast<size_t>(m_data.Count));
        for (size_t i = 0; i < out.size(); ++i) {
            const double* v = m_share.data() + m_first[i];
            const auto& w = m_weight[i];
            out[i] = m_direct ? v[0] : w[0] * v[0] + w[1] * v[1] + w[2] * v[2] + w[3] * v[3];
        }
        return true;
    }

    // The reduced residuals L' a - b, a_j = offset + M S_j.
    int residuals(const gsl_vector* x, gsl_vector* f)
    {
        const double mass = gsl_vector_get(x, 2);
        const double offset = gsl_vector_get(x, 3);
        const bool ok = std::isfinite(mass) && std::isfinite(offset) &&
                        nodeShares(gsl_vector_get(x, 0), gsl_vector_get(x, 1), m_share);
        for (size_t j = 0; j < m_share.size(); ++j)
            m_column[j] = offset + mass * m_share[j];
        for (size_t j = 0; j < m_share.size(); ++j) {
            const double r = lTransposed(m_column, j) - m_b[j];
            gsl_vector_set(f, j, ok && std::isfinite(r) ? r : RefusedResidual);
        }
        return GSL_SUCCESS;
    }

    // L' times the Jacobian of a: the law's two columns by forward differences at the nodes.
    int jacobian(const gsl_vector* x, gsl_matrix* jac)
    {
        const double q[2] = {gsl_vector_get(x, 0), gsl_vector_get(x, 1)};
        const double mass = gsl_vector_get(x, 2);
        if (!nodeShares(q[0], q[1], m_share))
            return GSL_EDOM;
        for (int k = 0; k < 2; ++k) {
            const double step = 1e-6;
            double moved[2] = {q[0], q[1]};
            moved[k] += step;
            if (!nodeShares(moved[0], moved[1], m_shifted)) {
                moved[k] = q[k] - step;
                if (!nodeShares(moved[0], moved[1], m_shifted))
                    return GSL_EDOM;
            }
            const double delta = moved[k] - q[k];
            for (size_t j = 0; j < m_share.size(); ++j)
                m_derivative[k][j] = mass * (m_shifted[j] - m_share[j]) / delta;
        }
        for (size_t j = 0; j < m_share.size(); ++j) {
            gsl_matrix_set(jac, j, 0, lTransposed(m_derivative[0], j));
            gsl_matrix_set(jac, j, 1, lTransposed(m_derivative[1], j));
            gsl_matrix_set(jac, j, 2, lTransposed(m_share, j));
            double ones = 0;
            for (size_t e = 0; e < Band && j + e < m_share.size(); ++e)
                ones += m_band[(j + e) * Band + e];
            gsl_matrix_set(jac, j, 3, ones);
        }
        return GSL_SUCCESS;
    }

    static int residualsCallback(const gsl_vector* x, void* problem, gsl_vector* f)
    {
        return static_cast<Problem*>(problem)->residuals(x, f);
    }
    static int jacobianCallback(const gsl_vector* x, void* problem, gsl_matrix* jac)
    {
        return static_cast<Problem*>(problem)->jacobian(x, jac);
    }

private:
    bool nodeShares(double q0, double q1, std::vector<double>& out) const
    {
        if (!(q0 >= LowestLnSize && q0 <= HighestLnSize && q1 >= LowestLnSpread && q1 <= HighestLnSpread))
            return false;
        const LawParameters p = natural(law, q0, q1);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]))
            return false;
        for (size_t j = 0; j < m_nodeDiameter.size(); ++j) {
            out[j] = SettledShare(law, p, m_nodeDiameter[j]);
            if (!std::isfinite(out[j]))
                return false;
        }
        return true;
    }

    // (L' v)_j = sum over i = j .. j + 3 of L(i, j) v_i.
    double lTransposed(const std::vector<double>& v, size_t j) const
    {
        double sum = 0;
        for (size_t e = 0; e < Band && j + e < v.size(); ++e)
            sum += m_band[(j + e) * Band + e] * v[j + e];
        return sum;
    }

    const CurveData& m_data;
    double m_meanMass = 0.0;
    bool m_direct = true;
    std::vector<double> m_nodeDiameter;
    std::vector<int32_t> m_first;                 // first node of sample i's stencil
    std::vector<std::array<double, 4>> m_weight;  // its four weights
    std::vector<double> m_band;                   // the Cholesky factor L of A, by rows of its band
    std::vector<double> m_b;
    std::vector<double> m_share, m_shifted, m_column;
    std::array<std::vector<double>, 2> m_derivative;
};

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
        return "Слишком мало точек для подгонки кривой";
    for (int32_t i = 0; i < d.Count; ++i) {
        if (!std::isfinite(d.Time[i]) || !std::isfinite(d.Mass[i]) || !(d.Time[i] > 0) ||
            (i > 0 && !(d.Time[i] > d.Time[i - 1])) || (d.Weight && !(d.Weight[i] > 0 && std::isfinite(d.Weight[i]))))
            return "Времена отсчетов должны быть положительны и возрастать";
    }
    const SettlingColumn& c = d.Column;
    if (!(c.Viscosity > 0 && c.Height > 0 && c.SubstanceDensity > c.LiquidDensity) || !std::isfinite(c.Viscosity) ||
        !std::isfinite(c.Height) || !std::isfinite(c.SubstanceDensity) || !std::isfinite(c.LiquidDensity))
        return "Параметры расчета не дают стоксовых диаметров";
    return {};
}

}  // namespace

const char* CurveLawName(CurveLaw law)
{
    static const char* const names[CurveLawCount] = {"Gaudin", "Rosin-Rammler", "Normal", "LogNormal"};
    return names[static_cast<int>(law)];
}

double SettledShare(CurveLaw law, const LawParameters& p, double x)
{
    switch (law) {
    case CurveLaw::Gaudin: {
        const double k = p[0];
        const double m = p[1];
        const double y = x / k;
        return y <= 1.0 ? 1.0 - 2.0 / (m + 2.0) * std::pow(y, m) : m / (m + 2.0) / (y * y);
    }
    case CurveLaw::RosinRammler: {
        const double b = p[0];
        const double n = p[1];
        const double y = std::pow(x / b, n);
        const double a = 1.0 + 2.0 / n;
        gsl_sf_result gamma{};
        gsl_sf_result lower{};
        if (gsl_sf_gamma_e(a, &gamma) != GSL_SUCCESS || gsl_sf_gamma_inc_P_e(a, y, &lower) != GSL_SUCCESS)
            return NAN;
        return std::exp(-y) + (b / x) * (b / x) * gamma.val * lower.val;
    }
    case CurveLaw::Normal: {
        const double mu = p[0];
        const double sd = p[1];
        const double a = -mu / sd;
        const double b = (x - mu) / sd;
        const double z = Phi(-a);
        const double inside = Phi(b) - Phi(a);
        const double moment = (mu * mu + sd * sd) * inside - 2 * mu * sd * (phi(b) - phi(a)) -
                              sd * sd * (b * phi(b) - a * phi(a));
        return (Phi(-b) + moment / (x * x)) / z;
    }
    case CurveLaw::LogNormal: {
        const double s = std::log(p[1]);
        const double z = std::log(x / p[0]) / s;
        return Phi(-z) + std::exp(2 * std::log(p[0] / x) + 2 * s * s) * Phi(z - 2 * s);
    }
    }
    return NAN;
}

double LawUndersize(CurveLaw law, const LawParameters& p, double d)
{
    switch (law) {
    case CurveLaw::Gaudin: return d >= p[0] ? 1.0 : std::pow(d / p[0], p[1]);
    case CurveLaw::RosinRammler: return -std::expm1(-std::pow(d / p[0], p[1]));
    case CurveLaw::Normal: {
        const double below = Phi(-p[0] / p[1]);
        return (Phi((d - p[0]) / p[1]) - below) / (1.0 - below);
    }
    case CurveLaw::LogNormal: return Phi(std::log(d / p[0]) / std::log(p[1]));
    }
    return NAN;
}

double LawQuantile(CurveLaw law, const LawParameters& p, double q)
{
    switch (law) {
    case CurveLaw::Gaudin: return p[0] * std::pow(q, 1.0 / p[1]);
    case CurveLaw::RosinRammler: return p[0] * std::pow(-std::log1p(-q), 1.0 / p[1]);
    case CurveLaw::Normal: {
        const double below = Phi(-p[0] / p[1]);
        return p[0] + p[1] * gsl_cdf_ugaussian_Pinv(below + q * (1.0 - below));
    }
    case CurveLaw::LogNormal: return p[0] * std::pow(p[1], gsl_cdf_ugaussian_Pinv(q));
    }
    return NAN;
}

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
                law.Failure = "Подгонка не сошлась";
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
