// SPDX-License-Identifier: GPL-3.0-or-later
// The driver functions of the libpondlink.so the executable was linked against. Include it only in a
// program's main or a test: taking their addresses is what makes the loader bind them at start.
#pragma once

#include "workspace/BalanceDriver.h"

namespace fm {

inline BalanceDriver LinkedBalanceDriver()
{
    BalanceDriver driver{&InitPondlink, &DonePondlink, &GetWRes, &GetStatusWindow};
    driver.simulated = IsSimulatedBuild(reinterpret_cast<const void*>(&GetWRes));
    driver.readFault = FaultFunctionOf(reinterpret_cast<const void*>(&GetWRes));
    return driver;
}

}  // namespace fm
