// SPDX-License-Identifier: GPL-3.0-or-later
// The Vibra driver build: the serial driver speaking the Shinko standard protocol of Vibra balances.
#include "drivers/serial/SerialDriver.h"

std::unique_ptr<fm::BalanceProtocol> fm::DriverProtocol() { return MakeVibraProtocol(); }
