// SPDX-License-Identifier: GPL-3.0-or-later
// The exported functions of a serial balance driver build, over one SerialDriver of the build's make: the
// four of pondlink.h and the optional GetPondlinkFault.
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

extern "C" PONDLINK_API int PONDLINK_CALL GetPondlinkFault(char* text, int size)
{
    int length = 0;
    fm::NoThrow([&] { length = driver().fault(text, size); },
                [&] {
                    length = 0;
                    if (text && size > 0)
                        text[0] = '\0';
                });
    return length;
}
