// SPDX-License-Identifier: GPL-3.0-or-later
// fallmass-analyze as a function: the command line in, the outputs written, the exit status back.
// main() only prepares the Qt application the pictures need and calls it; tests call it directly too.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace fm::cli {

constexpr int ExitReport = 0;          // every input produced its report (a law chosen or not)
constexpr int ExitCalculationError = 1;  // a calculation ended with an error or one of its messages
constexpr int ExitUsage = 2;           // wrong command line; nothing was read or written
constexpr int ExitFileError = 3;       // a file could not be read (or was refused) or written

// `args` are argv[1..]. Needs a QGuiApplication: the pictures draw text.
int RunAnalyze(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Standard output that cannot be written (a full disk, /dev/full, a reader that went away) loses results like
// any other output: says so on err and returns the file-error status.
int StandardOutputFailed(std::ostream& err, int error);

}  // namespace fm::cli
