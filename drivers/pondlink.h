// SPDX-License-Identifier: GPL-3.0-or-later
/* The balance driver interface. Fallmass binds these four functions at load time from libpondlink.so;
   every driver build (simulated, recording, Ohaus, Vibra) exports them. Nothing thrown ever leaves them. */
#ifndef FALLMASS_PONDLINK_H
#define FALLMASS_PONDLINK_H

#if defined(_WIN32)
#  define PONDLINK_CALL __stdcall
#  if defined(PONDLINK_BUILD)
#    define PONDLINK_API __declspec(dllexport)
#  else
#    define PONDLINK_API __declspec(dllimport)
#  endif
#else
#  define PONDLINK_CALL
#  define PONDLINK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the connection to the balance, so that later GetWRes calls return readings. */
PONDLINK_API void InitPondlink(void);
/* Closes the connection opened by InitPondlink. */
PONDLINK_API void DonePondlink(void);
/* Writes the current balance reading, in grams, at *weight before returning. */
PONDLINK_API void PONDLINK_CALL GetWRes(double* weight);
/* Shows the driver's own status and taring window (modal); returns the current reading. */
PONDLINK_API double GetStatusWindow(void);

#ifdef __cplusplus
}
#endif

#endif
