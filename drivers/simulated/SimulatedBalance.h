// SPDX-License-Identifier: GPL-3.0-or-later
// The physics of the simulated balance: a powder settling out of a suspension onto the pan, weighed by a
// balance with noise and a fixed resolution. Plain C++ so tests run it without Qt; the simulated driver
// build feeds it the time since InitPondlink.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace fm {

// The suspension: a log-normal size population (by mass) in a column above the pan.
struct SuspensionParams {
    double totalMass = 3.0;            // g of powder that will finally lie on the pan
    double medianDiameter = 20e-6;     // m, mass median of the log-normal population
    double geometricSd = 2.0;          // geometric standard deviation of the diameter (> 1)
    double solidDensity = 2650.0;      // kg/m3, quartz
    double liquidDensity = 1000.0;     // kg/m3, water
    double viscosity = 0.001;          // Pa s, water at 20 C
    double height = 0.1;               // m, settling height above the pan
    double gravity = 9.81;             // m/s2
};

struct BalanceParams {
    double noiseSd = 0.002;    // g, standard deviation of the reading noise
    double resolution = 0.001; // g, readings are whole multiples of it
};

// Mass on the pan of a sedimenting suspension (Oden's equation for a suspension homogeneous at t = 0):
//   P(t) = M * sum_k w_k * min(1, t / T_k),   T_k = H / v_k,   v_k = (rho_s - rho_l) g d_k^2 / (18 mu)
// the Stokes velocity of class k (Allen, Particle Size Measurement, 5th ed., ch. 8). The log-normal population
// is cut at 4.5 geometric standard deviations either side of the median and split into equal steps of ln d.
class Sedimentation {
public:
    explicit Sedimentation(const SuspensionParams& params = {});
    // Mass in g on the pan t seconds after the start; 0 for t <= 0; rises monotonically to totalMass.
    double settledMass(double seconds) const;
    // Stokes settling velocity in m/s of a sphere of the given diameter in m.
    double stokesVelocity(double diameter) const;
    const SuspensionParams& params() const { return m_params; }

private:
    SuspensionParams m_params;
    std::vector<double> m_fraction;    // mass fraction of each class, summing to 1
    std::vector<double> m_settleTime;  // s for the class to clear the whole column
};

// The balance under the column: settled mass plus noise, quantised to the resolution, net of the tare.
class SimulatedBalance {
public:
    explicit SimulatedBalance(const SuspensionParams& suspension = {}, const BalanceParams& balance = {},
                              std::uint32_t seed = 20240601u);
    // The reading in g at `seconds` of sedimentation; seconds < 0 (not started) weighs an empty pan.
    double reading(double seconds);
    // Takes the current gross reading as tare: later readings are net of it.
    void tare(double seconds);
    double tareMass() const { return m_tare; }
    const Sedimentation& sedimentation() const { return m_sedimentation; }

private:
    double grossReading(double seconds);
    Sedimentation m_sedimentation;
    BalanceParams m_balance;
    std::mt19937 m_random;
    std::normal_distribution<double> m_noise;
    double m_tare = 0.0;
};

// The simulated clock: seconds of sedimentation from wall-clock seconds, run at a speed factor. Changing the
// speed keeps the simulated time continuous. Before start() the sedimentation has not begun (-1).
class SimulationClock {
public:
    void start(double wallSeconds);
    void setSpeed(double factor, double wallSeconds);
    double speed() const { return m_speed; }
    bool started() const { return m_started; }
    double simulatedSeconds(double wallSeconds) const;

private:
    bool m_started = false;
    double m_speed = 1.0;
    double m_wallAtChange = 0.0;
    double m_simulatedAtChange = 0.0;
};

}  // namespace fm
