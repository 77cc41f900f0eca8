// SPDX-License-Identifier: GPL-3.0-or-later
// Small driver builds for Pondset's tests: real shared libraries that load, one per make (their bytes
// differ), and a broken one without GetWRes. They are only loaded and copied, never called.
#include "drivers/pondlink.h"

// Makes the builds of the two makes differ in content and in length.
extern "C" PONDLINK_API const char PondsetTestMake[TEST_DRIVER_SIZE] = TEST_DRIVER_MAKE;

extern "C" {
PONDLINK_API void InitPondlink(void) {}
PONDLINK_API void DonePondlink(void) {}
#ifndef TEST_DRIVER_WITHOUT_GETWRES
PONDLINK_API void PONDLINK_CALL GetWRes(double* weight) { *weight = 0; }
#endif
PONDLINK_API double GetStatusWindow(void) { return 0; }
}
