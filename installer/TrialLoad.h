// SPDX-License-Identifier: GPL-3.0-or-later
// The trial load of a driver build in pondset-check, the separate program that loads it the way Fallmass will:
// InstallDriver puts a build in place only when this passes. Its limits are here for the tests that hold a
// build against them.
#pragma once

#include "installer/DriverFiles.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <stop_token>

namespace pondset {

// The limits of one trial load: a build that takes longer is refused, and the address space it may use is
// capped (a real driver with Qt and its serial port needs a small part of it).
inline constexpr std::chrono::seconds CheckTimeLimit{5};
inline constexpr unsigned long long CheckMemoryLimit = 1ull << 30;
// Whether the memory limit is set in this build: a program built with AddressSanitizer reserves terabytes of
// address space for itself and cannot start under any such limit.
bool CheckMemoryLimited();

// Loads `build` (an absolute path) in the checker at `checker`, in a process group of its own, under both
// limits, with /dev/null for its standard input, output and error (a process the build leaves behind holds
// no descriptor of Pondset's caller), and reads its report
// (installer/check/CheckReport.h). When the checker ends, when the time runs out and on a stop request, the
// checker's group and every process descended from it are killed, so no process a build started outlives
// the check. Succeeds only when the four functions are there; otherwise BrokenBuild with the reason,
// Cancelled on a stop request, or Other when the checker cannot be started.
InstallResult TrialLoad(const QString& checker, const QByteArray& build, const std::stop_token& stop);

}  // namespace pondset
