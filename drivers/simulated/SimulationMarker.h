// SPDX-License-Identifier: GPL-3.0-or-later
/* The mark of the simulated balance build: one function exported beside the four of pondlink.h, so that
   Fallmass can tell that the readings it gets are not real and say so. The real drivers never export it. */
#ifndef FALLMASS_SIMULATION_MARKER_H
#define FALLMASS_SIMULATION_MARKER_H

#include "drivers/pondlink.h"

#define PONDLINK_SIMULATION_MARKER "PondlinkSimulation"

#ifdef __cplusplus
extern "C" {
#endif

/* Returns 1. Only its presence in the loaded libpondlink.so matters. */
PONDLINK_API int PondlinkSimulation(void);

#ifdef __cplusplus
}
#endif

#endif
