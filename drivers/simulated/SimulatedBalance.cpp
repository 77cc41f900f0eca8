// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/simulated/SimulatedBalance.h"

#include "numeric/Checked.h"

#include <algorithm>

namespace fm {

namespace {
constexpr int ClassCount = 400;
constexpr double CutSd = 4.5;  // population cut at median * sd^(+-4.5): less than 1e-5 of the mass outside
}  // namespace

Sedimentation::Sedimentation(const SuspensionParams& params) : m_params(params)
{
    const Real lnSd = Ln(Real(params.geometricSd));
    const Real lnMedian = Ln(Real(params.medianDiameter));
    const Real step = Real(2 * CutSd) * lnSd / Real(ClassCount);
    Real sum = 0.0;
    m_fraction.reserve(ClassCount);
    m_settleTime.reserve(ClassCount);
    for (int k = 0; k < ClassCount; ++k) {
        const Real z = (Real(-CutSd) * lnSd + (Real(k) + Real(0.5)) * step) / lnSd;  // standard normal abscissa
        const Real weight = Exp(Real(-0.5) * z * z);
        const Real diameter = Exp(lnMedian + z * lnSd);
        m_fraction.push_back(weight.value());
        m_settleTime.push_back((Real(params.height) / Real(stokesVelocity(diameter.value()))).value());
        sum += weight;
    }
    for (double& f : m_fraction)
        f = (Real(f) / sum).value();
}

double Sedimentation::stokesVelocity(double diameter) const
{
    const Real d = diameter;
    return ((Real(m_params.solidDensity) - Real(m_params.liquidDensity)) * Real(m_params.gravity) * d * d
            / (Real(18.0) * Real(m_params.viscosity))).value();
}

double Sedimentation::settledMass(double seconds) const
{
    if (!(seconds > 0.0))
        return 0.0;
    const Real t = seconds;
    Real settled = 0.0;
    for (std::size_t k = 0; k < m_fraction.size(); ++k)
        settled += Real(m_fraction[k]) * std::min(Real(1.0), t / Real(m_settleTime[k]));
    return (Real(m_params.totalMass) * settled).value();
}

SimulatedBalance::SimulatedBalance(const SuspensionParams& suspension, const BalanceParams& balance,
                                   std::uint32_t seed)
    : m_sedimentation(suspension), m_balance(balance), m_random(seed), m_noise(0.0, balance.noiseSd)
{
}

double SimulatedBalance::grossReading(double seconds)
{
    const Real raw = Real(m_sedimentation.settledMass(seconds)) + Real(m_noise(m_random));
    const Real steps = raw / Real(m_balance.resolution);
    return (Real(static_cast<double>(RoundEven64(steps.value()))) * Real(m_balance.resolution)).value();
}

double SimulatedBalance::reading(double seconds)
{
    const Real net = Real(grossReading(seconds)) - Real(m_tare);
    // Keep the net reading on the resolution grid: subtracting two grid values can leave a rounding tail.
    const Real steps = net / Real(m_balance.resolution);
    return (Real(static_cast<double>(RoundEven64(steps.value()))) * Real(m_balance.resolution)).value();
}

void SimulatedBalance::tare(double seconds)
{
    m_tare = grossReading(seconds);
}

void SimulationClock::start(double wallSeconds)
{
    m_started = true;
    m_wallAtChange = wallSeconds;
    m_simulatedAtChange = 0.0;
}

void SimulationClock::setSpeed(double factor, double wallSeconds)
{
    if (m_started) {
        m_simulatedAtChange = simulatedSeconds(wallSeconds);
        m_wallAtChange = wallSeconds;
    }
    m_speed = factor;
}

double SimulationClock::simulatedSeconds(double wallSeconds) const
{
    if (!m_started)
        return -1.0;
    return (Real(m_simulatedAtChange) + (Real(wallSeconds) - Real(m_wallAtChange)) * Real(m_speed)).value();
}

}  // namespace fm
