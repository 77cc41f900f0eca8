// SPDX-License-Identifier: GPL-3.0-or-later
// A broken driver build for the loader test: libpondlink.so without GetWRes.
#include "drivers/pondlink.h"

extern "C" {
PONDLINK_API void InitPondlink(void) {}
PONDLINK_API void DonePondlink(void) {}
PONDLINK_API double GetStatusWindow(void) { return 0; }
}
