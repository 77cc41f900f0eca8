// SPDX-License-Identifier: GPL-3.0-or-later
// The report pondset-check gives Pondset on one descriptor, a line each: the words both sides read and
// write, and the functions the check looks for. Included by the checker and by Pondset's trial load; plain
// C++, since the checker links nothing but the loader. The words are a protocol that only Pondset reads, the
// same in every language; Pondset tells the operator what they mean in the program's language (TrialLoad).
#pragma once

namespace pondset::check {

// The descriptor the checker writes its report to; Pondset hands it the write end of a pipe there.
inline constexpr int ReportFd = 3;

// The first word of each line; the words that name something are followed by a blank and that text.
inline constexpr char Loaded[] = "loaded";      // dlopen returned
inline constexpr char LoadError[] = "error";    // dlopen failed: the loader's text follows
inline constexpr char NoMemory[] = "nomem";     // ... for lack of memory
inline constexpr char Function[] = "function";  // the name that follows resolves to a function
inline constexpr char Data[] = "data";          // ... to something else (a variable)
inline constexpr char Missing[] = "missing";    // ... does not resolve
inline constexpr char Finished[] = "ok";        // the check ran to its end; counts only as the last line
// Written by Pondset's child, not by the checker, when the checker cannot be started: the errno follows.
inline constexpr char ExecFailed[] = "exec";

// The four functions Fallmass binds when it starts; a build without one of them would stop it from starting.
inline constexpr const char* DriverFunctions[] = {"InitPondlink", "DonePondlink", "GetWRes", "GetStatusWindow"};

}  // namespace pondset::check
