// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/SettlingLaws.h"

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_gamma.h>

#include <cmath>

namespace fm {

namespace {

constexpr double InvSqrt2 = 0.70710678118654752440;
constexpr double InvSqrt2Pi = 0.39894228040143267794;

double Phi(double z) { return 0.5 * std::erfc(-z * InvSqrt2); }
double phi(double z) { return InvSqrt2Pi * std::exp(-0.5 * z * z); }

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

}  // namespace fm
