// SPDX-License-Identifier: GPL-3.0-or-later
// The A&D driver build: the serial driver speaking the A&D standard format.
#include "drivers/serial/SerialDriver.h"

std::unique_ptr<fm::BalanceProtocol> fm::DriverProtocol() { return MakeAndProtocol(); }
