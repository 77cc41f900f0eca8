// SPDX-License-Identifier: GPL-3.0-or-later
// State of the simulated balance driver: the balance physics, its clock on the wall time since InitPondlink
// and the status window. One instance per loaded library, behind the four exported functions. Any thread
// may call it: GetWRes comes from Fallmass's balance thread while the status window runs on the GUI thread.
#pragma once

#include "drivers/simulated/SimulatedBalance.h"

#include <chrono>
#include <mutex>

namespace fm {

class SimulatedDriver {
public:
    void init();           // starts a new sedimentation
    void done();           // closes the (simulated) connection; the powder keeps settling
    double reading();      // net reading now, g; an empty pan before the first init()
    void tare();
    void setSpeed(double factor);
    double speed() const;
    bool started() const;
    bool connected() const;
    double simulatedSeconds() const;
    void getWRes(double* weight);  // writes reading() at *weight unless weight is null
    double statusWindow();  // modal window when a QApplication exists; returns the reading

private:
    double wallSeconds() const;
    mutable std::mutex m_mutex;  // guards everything below
    std::chrono::steady_clock::time_point m_epoch = std::chrono::steady_clock::now();
    SimulatedBalance m_balance;
    SimulationClock m_clock;
    bool m_connected = false;
};

}  // namespace fm
