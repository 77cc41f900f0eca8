// SPDX-License-Identifier: GPL-3.0-or-later
// What SIGTERM, SIGINT and SIGHUP do while WriteFileWhole is writing: the temporary file beside the target is
// removed and the program ends, so a logout, a shutdown or Ctrl+C in the middle of a long write leaves the old
// file and nothing else. Fallmass's own handlers and fallmass-analyze's call into this; WriteFileWhole keeps
// the record of what is being written. Plain POSIX, async-signal-safe where it says so.
#pragma once

namespace fm {

// For a signal handler, first thing. Returns false when no write is in progress: the caller goes on as it
// would. Otherwise the temporary files of the writes in progress are removed and the process ends with the
// signal's default action; only an in-place rewrite, which cannot be undone once started, is let finish, and
// the process ends as soon as it has (true is returned at once then). Async-signal-safe.
bool EndIfWriting(int signal) noexcept;

// Removes the temporary files of the writes in progress and ends the process with the signal's default
// action. Whatever thread it runs on, no temporary file is created from then on, and one whose creation is
// under way on another thread is waited for and removed too. Async-signal-safe; does not return.
[[noreturn]] void EndBySignal(int signal) noexcept;

// For programs without an event loop (fallmass-analyze): SIGTERM, SIGINT and SIGHUP end the program with their
// default action, after the temporary file of a write in progress is removed.
void EndOnTerminationSignals();

// The record WriteFileWhole keeps for the handlers.
namespace writes {

// Marks one WriteFileWhole call in progress for its lifetime.
class InProgress {
public:
    InProgress();
    ~InProgress();
    InProgress(const InProgress&) = delete;
    InProgress& operator=(const InProgress&) = delete;
};

// Marks an in-place rewrite: a termination signal that arrives meanwhile ends the process when it is over.
// Once the process is ending on another thread, no rewrite starts: the constructor waits for the end, the
// file untouched.
class InPlace {
public:
    InPlace();
    ~InPlace();
    InPlace(const InPlace&) = delete;
    InPlace& operator=(const InPlace&) = delete;
};

// Creates the temporary file `name` in `folder` (O_EXCL, mode 0600) and puts it on record, with the
// termination signals blocked in this thread meanwhile, so a handler on this thread cannot come between the
// creation and the record. A handler on another thread waits until the file is on record before it removes
// what the record holds, and a creation that comes after the process began to end waits for the end instead.
// Returns the descriptor and sets `slot`, or -1 with errno set (EMFILE when the record is full: a file that
// could not be removed by the handlers is not made).
int CreateTemporary(int folder, const char* name, int& slot);
// The temporary file of `slot` was renamed or removed: off the record.
void ForgetTemporary(int slot);

// For a write that failed: when the process is ending by a signal taken on another thread, whose handler may
// have removed this write's temporary file under it, the failure is moot and this thread waits for the end
// instead of reporting it. Otherwise returns at once.
void WaitIfEnding() noexcept;

}  // namespace writes

}  // namespace fm
