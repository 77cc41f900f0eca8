// SPDX-License-Identifier: GPL-3.0-or-later
// The Ohaus driver build: the serial driver speaking the Ohaus protocol.
#include "drivers/serial/SerialDriver.h"

std::unique_ptr<fm::BalanceProtocol> fm::DriverProtocol() { return MakeOhausProtocol(); }
