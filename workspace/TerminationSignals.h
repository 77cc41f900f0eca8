// SPDX-License-Identifier: GPL-3.0-or-later
// Ends Fallmass cleanly when the desktop session or the system asks a program to stop (SIGTERM at logout or
// shutdown, SIGHUP when its terminal goes, SIGINT from Ctrl+C): every event loop ends at once, a question or
// dialog that is open included, without asking anything ("Выход" is not asked), the windows are destroyed in
// order (polling stops and the balance thread ends after the call under way, within about a second) and the
// program exits with status 0. A polled series is already on disk sample by sample. A file being written when the signal comes
// is not waited for: its temporary file is removed and the program ends at once (files/WriteTermination.h),
// the old file kept.
#pragma once

class QCoreApplication;

namespace fm {

// Call once, after the application object exists. The signal handlers only write one byte to a pipe that the
// event loop watches (the only async-signal-safe way to reach Qt).
void QuitOnTerminationSignals(QCoreApplication& app);

// True once a termination signal has come: a command that lets events through while it works (the workbook
// export) stops early and quietly, as the program is about to end.
bool TerminationRequested();

}  // namespace fm
