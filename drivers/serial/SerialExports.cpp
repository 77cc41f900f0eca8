// SPDX-License-Identifier: GPL-3.0-or-later
// The four exported functions of a serial balance driver build, over one SerialDriver of the build's make.
#include "drivers/common/PondlinkExports.h"
#include "drivers/serial/SerialDriver.h"

namespace {

fm::SerialDriver& driver()
{
    static fm::SerialDriver instance;
    return instance;
}

}  // namespace

FALLMASS_PONDLINK_EXPORTS(driver())
