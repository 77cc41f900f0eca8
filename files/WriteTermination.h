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
// action. Async-signal-safe; does not return.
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
class InPlace {
public:
    InPlace();
    ~InPlace();
    InPlace(const InPlace&) = delete;
    InPlace& operator=(const InPlace&) = delete;
};

// Creates the temporary file `name` in `folder` (O_EXCL, mode 0600) with the termination signals blocked in
// this thread until it is on record, so a signal cannot slip between the creation and the record. Returns the
// descriptor and sets `slot` (-1 when the record is full: the file is then only removed on the usual paths),
// or -1 with errno set.
int CreateTemporary(int folder, const char* name, int& slot);
// The temporary file of `slot` was renamed or removed: off the record.
void ForgetTemporary(int slot);

}  // namespace writes

}  // namespace fm
