// SPDX-License-Identifier: GPL-3.0-or-later
// The exit statuses of fallmass-analyze: how the analysis of one input ended, and the program's status,
// the largest over its inputs (and standard output). docs/cli.md and the man page describe them.
#pragma once

namespace fm::cli {

enum class ExitStatus {
    Report = 0,            // every input produced its report (a law chosen or not)
    CalculationError = 1,  // an analysis ended with an error or a message of the calculation, or the chart
                           // could not draw its curve; a picture or workbook that could not be made counts here
    Usage = 2,             // wrong command line; nothing was read or written
    FileError = 3,         // a file could not be read (or was refused) or written, or standard output failed
};

constexpr int StatusCode(ExitStatus status) { return static_cast<int>(status); }

}  // namespace fm::cli
