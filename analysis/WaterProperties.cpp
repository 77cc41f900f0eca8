// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/WaterProperties.h"

#include "numeric/Checked.h"
#include "texts/Texts.h"

#include <stdexcept>

namespace fm {

namespace {

Real checkedTemperature(double celsius)
{
    if (!(celsius >= MinWaterTemperature && celsius <= MaxWaterTemperature))
        throw std::invalid_argument(
            TranslateText("fm::WaterProperties", "Температура воды должна лежать в пределах от 5 до 40 °C"));
    return Real(celsius);
}

}  // namespace

double WaterViscosity(double celsius)
{
    const Real t = checkedTemperature(celsius);
    const Real below20 = Real(20.0) - t;
    const Real log10Ratio = below20 / (t + Real(96.0)) * (Real(1.2364) - Real(1.37e-3) * below20 + Real(5.7e-6) * Sqr(below20));
    return (Real(1.0016e-3) * Exp(log10Ratio * Ln(Real(10.0)))).value();
}

double WaterDensity(double celsius)
{
    const Real t = checkedTemperature(celsius);
    const Real a1 = -3.983035;   // °C
    const Real a2 = 301.797;     // °C
    const Real a3 = 522528.9;    // °C^2
    const Real a4 = 69.34881;    // °C
    const Real a5 = 999.974950;  // kg/m3
    return (a5 * (Real(1.0) - Sqr(t + a1) * (t + a2) / (a3 * (t + a4)))).value();
}

}  // namespace fm
