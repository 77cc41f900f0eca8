// SPDX-License-Identifier: GPL-3.0-or-later
// The serial balance driver behind the four exported functions of the Ohaus and Vibra builds: one
// SerialBalance for the make of the build, and its window. Each build defines DriverProtocol().
#pragma once

#include "drivers/serial/BalanceProtocol.h"

#include <memory>

namespace fm {

class SerialBalance;

// The make of this build (defined once per driver build).
std::unique_ptr<BalanceProtocol> DriverProtocol();

class SerialDriver {
public:
    SerialDriver();
    ~SerialDriver();
    void init();
    void done();
    void getWRes(double* weight);
    double statusWindow();

private:
    std::unique_ptr<SerialBalance> m_balance;
};

}  // namespace fm
