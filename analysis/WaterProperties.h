// SPDX-License-Identifier: GPL-3.0-or-later
// Liquid water at a temperature: its viscosity and density between 5 and 40 °C, for a laboratory that
// measures the temperature of its suspension rather than the viscosity. Plain functions; the calculation's
// inputs are filled from them.
#pragma once

namespace fm {

constexpr double MinWaterTemperature = 5.0;   // °C
constexpr double MaxWaterTemperature = 40.0;  // °C

// Dynamic viscosity in Pa s at `celsius`: the ratio eta(t) / eta(20 °C) of Kestin, Sokolov and Wakeham
// (J. Phys. Chem. Ref. Data 7 (1978) 941; 0..40 °C, within 0.05 %) times eta(20 °C) = 1.0016 mPa s.
// std::invalid_argument (its text in Russian) outside MinWaterTemperature..MaxWaterTemperature.
double WaterViscosity(double celsius);

// Density in kg/m3 of air-free water at 101.325 kPa: Tanaka et al., Metrologia 38 (2001) 301 (0..40 °C,
// within 1 ppm of the recommended table). The same range check.
double WaterDensity(double celsius);

}  // namespace fm
