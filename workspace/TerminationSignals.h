// SPDX-License-Identifier: GPL-3.0-or-later
// Ends Fallmass cleanly when the desktop session or the system asks a program to stop (SIGTERM at logout or
// shutdown, SIGHUP when its terminal goes, SIGINT from Ctrl+C): the event loop quits as if the main window
// had been closed, so the windows are destroyed in order and the program exits with status 0. A polled series
// is already on disk sample by sample, so nothing is asked first.
#pragma once

class QCoreApplication;

namespace fm {

// Call once, after the application object exists. The signal handlers only write one byte to a pipe that the
// event loop watches (the only async-signal-safe way to reach Qt).
void QuitOnTerminationSignals(QCoreApplication& app);

}  // namespace fm
