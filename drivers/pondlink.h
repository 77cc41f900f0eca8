// SPDX-License-Identifier: GPL-3.0-or-later
/* The balance driver interface. Fallmass binds these four functions at load time from libpondlink.so;
   every driver build (simulated, recording, the five serial makes) exports them. Nothing thrown ever leaves them.

   No reading, no sample: before each GetWRes call Fallmass sets the slot to a quiet NaN. A driver writes
   the slot only when the balance sent a fresh, whole reading for that call (fresh: its first byte came at
   most 1.1 s before GetWRes returns, so its time is the tick's); otherwise it leaves the slot alone (and
   shows the failure in its own window). It never writes an earlier reading again as a new one.
   A slot still NaN, or holding anything not finite, after the call is no reading: Fallmass adds no sample
   for that tick, its time still passes, and the operator is told that the balance gives no readings.

   Threads: Fallmass calls InitPondlink, GetWRes and DonePondlink on one thread of its own (not the GUI
   thread), one call at a time and in the order of the operator's commands, so a slow balance never holds
   up the window; GetStatusWindow is called on the GUI thread, and may run while a GetWRes call is under way
   on the other thread. A driver must therefore accept calls from any thread. GetWRes returns within about
   one second whatever the balance does. */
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
/* Writes the current balance reading, in grams, at *weight before returning; writes nothing when the
   balance gave no fresh, whole reading during this call. */
PONDLINK_API void PONDLINK_CALL GetWRes(double* weight);
/* Shows the driver's own status and taring window (modal); returns the current reading. */
PONDLINK_API double GetStatusWindow(void);

/* Optional: a build may export this one beside the four (the serial builds do); Fallmass looks it up by
   name in the library its GetWRes came from and never binds it at load time, so a build without it works
   as before. Why the latest GetWRes call wrote no reading, when the balance did answer that call but its
   answer is no weight (a unit that cannot be read, an overload, an error code, a refusal): writes that
   reason in plain words, UTF-8, at text, cut at a character boundary to fit size bytes with its closing
   NUL, and returns the whole reason's length in bytes (more than size - 1: it was cut). Returns 0, writing
   an empty text when size > 0, when the latest call gave a reading, when the balance gave no answer to it
   (silent, too late, a line that is no answer, no port), or before the first call. text may be null when
   size is 0 (only the length is asked). Any thread may call it, also while a GetWRes call is under way on
   another one (it then tells about the call before). */
#define PONDLINK_FAULT_FUNCTION "GetPondlinkFault"
typedef int(PONDLINK_CALL* PondlinkFaultFunction)(char* text, int size);
PONDLINK_API int PONDLINK_CALL GetPondlinkFault(char* text, int size);

#ifdef __cplusplus
}
#endif

#endif
