// SPDX-License-Identifier: GPL-3.0-or-later
// fallmass-analyze as a function: the command line in, the outputs written, the exit status back.
// main() only calls it, starting the Qt application when the first picture is drawn; tests call it too.
#pragma once

#include "cli/ExitStatus.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace fm::cli {

// `args` are argv[1..]; returns the exit status (ExitStatus). Drawing a picture needs a QGuiApplication (the pictures draw text): `beforeDrawing`
// makes sure there is one; it runs on the calling thread, which draws the pictures, for every input that
// will draw one, before that input's work starts other threads. Without it the caller must have made one.
// The help, the version, a wrong command line and inputs that stop before any picture never call it.
int RunAnalyze(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<void()>& beforeDrawing = {});

// Standard output that cannot be written (a full disk, /dev/full, a reader that went away) loses results like
// any other output: says so on err and returns the file-error status.
int StandardOutputFailed(std::ostream& err, int error);

}  // namespace fm::cli
