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

    bool bound() const { return init && done && readWeight && statusWindow; }
};

}  // namespace fm
