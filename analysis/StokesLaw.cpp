// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/StokesLaw.h"

#include "analysis/Sedimentation.h"
#include "numeric/Checked.h"
#include "numeric/NumberText.h"
#include "texts/Texts.h"

namespace fm {

namespace {

constexpr double MetresToMicrometres = 1000000.0;

// (rho_s - rho_l) g / (18 mu): the Stokes velocity over d^2, 1/(m s).
Real velocityFactor(const SettlingColumn& c)
{
    const Real excess = Real(c.SubstanceDensity) - Real(c.LiquidDensity);
    if (excess.value() <= 0.0)
        RaiseInvalidOperation();
    return excess * Real(GravityAcceleration) / (Real(18.0) * Real(c.Viscosity));
}

}  // namespace

double ClearingDiameter(double seconds, const SettlingColumn& c)
{
    if (!(seconds > 0))
        RaiseInvalidOperation();
    return (Sqrt(Real(c.Height) / (velocityFactor(c) * Real(seconds))) * Real(MetresToMicrometres)).value();
}

double SettlingTime(double diameterUm, const SettlingColumn& c)
{
    if (!(diameterUm > 0))
        RaiseInvalidOperation();
    const Real d = Real(diameterUm) / Real(MetresToMicrometres);
    return (Real(c.Height) / (velocityFactor(c) * d * d)).value();
}

double ParticleReynolds(double diameterUm, const SettlingColumn& c)
{
    const Real d = Real(diameterUm) / Real(MetresToMicrometres);
    const Real velocity = velocityFactor(c) * d * d;
    return (Real(c.LiquidDensity) * velocity * d / Real(c.Viscosity)).value();
}

std::vector<std::string> StokesWarnings(double smallestUm, double largestUm, const SettlingColumn& c, char sep)
{
    std::vector<std::string> warnings;
    const double re = ParticleReynolds(largestUm, c);
    if (re >= ReynoldsLimit)
        warnings.push_back(FormatText(TranslateText("fm::StokesLaw", "Re = %1 при d = %2 мкм: закон Стокса неприменим"),
                                      {FormatSignificant(re, 2, sep), FormatSignificant(largestUm, 3, sep)}));
    if (smallestUm < BrownianLimitUm)
        warnings.push_back(FormatText(TranslateText("fm::StokesLaw", "d = %1 мкм: частицы мельче 1 мкм смещает "
                                                                     "броуновское движение, закон Стокса неточен"),
                                      {FormatSignificant(smallestUm, 3, sep)}));
    return warnings;
}

}  // namespace fm
