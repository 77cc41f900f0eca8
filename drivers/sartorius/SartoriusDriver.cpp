// SPDX-License-Identifier: GPL-3.0-or-later
// The Sartorius driver build: the serial driver speaking SBI.
#include "drivers/serial/SerialDriver.h"

std::unique_ptr<fm::BalanceProtocol> fm::DriverProtocol() { return MakeSartoriusProtocol(); }
