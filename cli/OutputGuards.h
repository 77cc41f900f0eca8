// SPDX-License-Identifier: GPL-3.0-or-later
// The checks fallmass-analyze makes on its output names before it reads or writes anything: no output may
// be one of the inputs or another output, and inputs that share a base name cannot share "%f" outputs.
// Refusing at the start keeps a slip such as `--summary *.dat` from writing over a measurement.
#pragma once

#include "cli/AnalyzeOptions.h"

#include <string>

namespace fm::cli {

// The input's name without folder and last extension ("run" for "data/run.dat"); what "%f" stands for.
std::string InputBaseName(const std::string& file);

// Throws UsageError naming both files when an output is the same file as an input or as another output
// (the same device and inode for files that exist; for new ones the same name in the same folder, the folder
// found by taking every link and ".." in the kernel's order, a link that leads nowhere counting as the file it
// names, and compared by device and inode, so a bind mount of it is the same folder), or
// when two inputs with the same base name would write the same "%f" outputs. Outputs that exist and are
// not regular files (/dev/null, a terminal) may be named more than once. An output other than --dat named
// *.dat (any case) is refused too: that is the name of a measurement file. So is every output that names
// an existing file of Fallmass's series archive (files/ProtectedFolder.h), also under another name (a hard link).
void CheckOutputNames(const AnalyzeOptions& options);

}  // namespace fm::cli
