// SPDX-License-Identifier: GPL-3.0-or-later
// The least-squares problem of the fit of the whole settling curve for one law, as GSL's solver sees it: the
// fit's parameters, the model at nodes carried to the samples, and the reduction that makes a step cost the
// same for 10000 samples as for 256. Used by CurveFit.cpp only.
#pragma once

#include "analysis/CurveFit.h"
#include "numeric/Checked.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fm::curvefit {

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

inline LawParameters natural(CurveLaw law, double q0, double q1)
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

inline double lnD50(CurveLaw law, double q0, double q1)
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

}  // namespace fm::curvefit
