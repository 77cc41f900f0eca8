// SPDX-License-Identifier: GPL-3.0-or-later
// The four functions of the balance driver library as the polling session calls them. The program binds
// them at load time (see LinkedDriver.h); the session only holds the pointers, so the workspace library
// itself never depends on a particular driver build.
#pragma once

#include "drivers/pondlink.h"

#include <QString>

#include <optional>

namespace fm {

struct BalanceDriver {
    void (*init)() = nullptr;                     // InitPondlink
    void (*done)() = nullptr;                     // DonePondlink
    void(PONDLINK_CALL* readWeight)(double*) = nullptr;  // GetWRes
    double (*statusWindow)() = nullptr;           // GetStatusWindow
    bool simulated = false;  // the simulated balance: its readings are not real, and the window says so
    // GetPondlinkFault, when the build exports it (optional: looked up, never bound at load time).
    PondlinkFaultFunction readFault = nullptr;

    bool bound() const { return init && done && readWeight && statusWindow; }
};

// What one GetWRes call gave: the reading, or none; with none, why, when the balance answered the call but
// not with a weight and the driver says so (a unit that cannot be read, say); empty when it gave no
// answer, or the driver does not tell.
struct BalanceReading {
    std::optional<double> grams;
    QString answerFault;
};

// One GetWRes call: the slot is set to a quiet NaN first, so a driver that writes nothing (no fresh, whole
// reading this call) leaves it NaN. A slot still NaN, or holding anything not finite, afterwards means no
// reading, and then GetPondlinkFault, when the driver has it, says why. Any thread may call it; the
// driver's contract (pondlink.h) says which.
BalanceReading ReadBalance(const BalanceDriver& driver);

// GetPondlinkFault of the loaded library that holds `driverFunction`, or null when that build does not
// export it (or the address is in no library).
PondlinkFaultFunction FaultFunctionOf(const void* driverFunction);

// Whether the loaded library that holds `driverFunction` is the simulated balance build, known by the
// mark it alone exports (drivers/simulated/SimulationMarker.h). False for an address in no library.
bool IsSimulatedBuild(const void* driverFunction);

}  // namespace fm
