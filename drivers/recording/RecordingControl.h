// SPDX-License-Identifier: GPL-3.0-or-later
/* Test controls of the recording balance driver (target pondlink_recording, build/drivers/recording/libpondlink.so).
   The recording driver counts the calls of the four driver functions, keeps their sequence and hands out
   scripted readings, so tests can check what Fallmass calls through the real load-time binding.

   Usage from a test that links pondlink_recording:
       RecordingReset();                          // counters, sequence, script and hook cleared
       RecordingQueueReading(1.5);                // next GetWRes writes 1.5
       RecordingQueueNoWrite();                   // the one after writes nothing
       RecordingSetDefaultReading(7.0);           // GetWRes writes this once the queue is empty (initially 0)
       ... drive Fallmass ...
       EXPECT_EQ(RecordingCallCount(RecordingGetWRes), 2);
       char seq[256]; RecordingSequenceText(seq, sizeof seq);
       EXPECT_STREQ(seq, "InitPondlink GetWRes GetWRes DonePondlink");
   A hook (RecordingSetCallHook) runs inside every recorded call after it was counted, e.g. to spin an event
   loop inside GetStatusWindow and so stand in for a modal driver window, or to hold GetWRes until the test
   releases it. Any thread may call every function here; the hook runs outside the recorder's lock. */
#ifndef FALLMASS_RECORDING_CONTROL_H
#define FALLMASS_RECORDING_CONTROL_H

#include "drivers/pondlink.h"

#ifdef __cplusplus
extern "C" {
#endif

enum RecordingFunction {
    RecordingInitPondlink = 0,
    RecordingDonePondlink = 1,
    RecordingGetWRes = 2,
    RecordingGetStatusWindow = 3
};

typedef void (*RecordingHook)(int function, void* context);

/* Clears counters, sequence, queued readings, the default reading (0), the status result and the hook. */
PONDLINK_API void RecordingReset(void);
/* Appends one reading to the queue that GetWRes consumes in order. */
PONDLINK_API void RecordingQueueReading(double grams);
/* Appends one GetWRes call that writes nothing to the queue. */
PONDLINK_API void RecordingQueueNoWrite(void);
/* What GetWRes writes once the queue is empty. */
PONDLINK_API void RecordingSetDefaultReading(double grams);
/* What GetStatusWindow returns (initially 0). */
PONDLINK_API void RecordingSetStatusResult(double value);
/* Hook called inside each of the four functions after the call was recorded; null removes it. */
PONDLINK_API void RecordingSetCallHook(RecordingHook hook, void* context);

/* Number of calls of one function (a RecordingFunction value) since the last reset; -1 for an unknown id. */
PONDLINK_API int RecordingCallCount(int function);
/* Number of recorded calls, and the function of call number index (0-based); -1 when out of range.
   The sequence keeps the first 1000000 calls; counters go on beyond. */
PONDLINK_API int RecordingSequenceLength(void);
PONDLINK_API int RecordingSequenceAt(int index);
/* The sequence as function names separated by single spaces, e.g. "InitPondlink GetWRes DonePondlink",
   cut to fit size - 1 characters and always terminated (when size > 0). Returns the full text length. */
PONDLINK_API int RecordingSequenceText(char* buffer, int size);
/* The sequence as one letter per call: I (Init), D (Done), G (GetWRes), S (GetStatusWindow); same rules. */
PONDLINK_API int RecordingSequenceLetters(char* buffer, int size);

#ifdef __cplusplus
}
#endif

#endif
