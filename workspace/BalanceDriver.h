// SPDX-License-Identifier: GPL-3.0-or-later
// The four functions of the balance driver library as the polling session calls them. The program binds
// them at load time (see LinkedDriver.h); the session only holds the pointers, so the workspace library
// itself never depends on a particular driver build.
#pragma once

#include "drivers/pondlink.h"

namespace fm {

struct BalanceDriver {
    void (*init)() = nullptr;                     // InitPondlink
    void (*done)() = nullptr;                     // DonePondlink
    void(PONDLINK_CALL* readWeight)(double*) = nullptr;  // GetWRes
    double (*statusWindow)() = nullptr;           // GetStatusWindow
    bool simulated = false;  // the simulated balance: its readings are not real, and the window says so

    bool bound() const { return init && done && readWeight && statusWindow; }
};

// Whether the loaded library that holds `driverFunction` is the simulated balance build, known by the
// mark it alone exports (drivers/simulated/SimulationMarker.h). False for an address in no library.
bool IsSimulatedBuild(const void* driverFunction);

}  // namespace fm
