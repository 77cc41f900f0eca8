// SPDX-License-Identifier: GPL-3.0-or-later
// The Mettler Toledo driver build: the serial driver speaking MT-SICS.
#include "drivers/serial/SerialDriver.h"

std::unique_ptr<fm::BalanceProtocol> fm::DriverProtocol() { return MakeMettlerProtocol(); }
