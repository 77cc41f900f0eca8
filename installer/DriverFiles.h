// SPDX-License-Identifier: GPL-3.0-or-later
// Where Pondset finds the driver builds and where it puts the active one, and the install that checks a build
// (its trial load in installer/TrialLoad.h) and puts it in place. Used by Pondset's window; tests call them
// with folders of their own.
#pragma once

#include <QString>

#include <chrono>
#include <iterator>
#include <functional>
#include <stop_token>

namespace pondset {

// The installed tree keeps everything in one private program folder:
//   <program>/fallmass, <program>/pondset, <program>/pondset-check,
//   <program>/W<make>/libpondlink.so      (one build per make, see Makes)
//   <program>/libpondlink.so              (the active driver: Fallmass's run path is $ORIGIN, its own folder)
// cmake/Install.cmake lays the tree out the same way.
inline constexpr char DriverFileName[] = "libpondlink.so";
inline constexpr char CheckerFileName[] = "pondset-check";

// The makes Pondset offers, in the order of its list: the name shown, the folder of the build under the
// program folder, and a one-line hint of the balances the build serves. Ohaus comes first and is selected
// at start; the simulated balance is last, so an operator can always go back to it. Names and hints are
// shown through MakeName and MakeHint: the words that are not names are translated (context
// "pondset::Makes"); the makes, models and protocols stay as written in every language.
struct Make {
    const char* name;
    const char* folder;
    const char* hint;
};
inline constexpr Make Makes[] = {
    {"Ohaus", "WOhaus", "Navigator, Adventurer, Explorer, Pioneer, Scout, Courier"},
    {"Vibra", "WVibra",
     QT_TRANSLATE_NOOP("pondset::Makes", "Shinko protocol: AJ, HT, HJR, HJ, CJ, SA/CA, ALE, LN, HG")},
    {"Mettler Toledo", "WMettler", "MT-SICS: New Classic (ML, MS), Excellence, JS, AL, AT, L"},
    {"Sartorius", "WSartorius", "SBI: Entris, Secura, Quintix, Practum, Cubis, CP, LE, ME"},
    {"A&D", "WAnd", "EK-i, EJ, FX-i, FZ-i, GX, GF, HR-AZ, FG, SW"},
    {QT_TRANSLATE_NOOP("pondset::Makes", "Simulated balance"), "WSimulated",
     QT_TRANSLATE_NOOP("pondset::Makes", "no balance: demonstration readings")},
};
inline constexpr int MakeCount = int(std::size(Makes));

// The name and the hint of make `index` (an index into Makes) in the program's language.
QString MakeName(int index);
QString MakeHint(int index);

// Folders end with '/'.
struct DriverFolders {
    QString program;  // holds the builds of each make
    QString target;   // the folder from which Fallmass binds its driver
    QString checker;  // the pondset-check program
};

// The folders of the running Pondset: the folder of its own executable, resolved through symlinks, is the
// program folder and the target (Fallmass sits beside Pondset), and holds the checker. Valid only once a
// QCoreApplication exists.
DriverFolders InstalledFolders();
// The folders of an installed tree whose program folder is given (with or without a trailing '/').
DriverFolders FoldersOf(const QString& programFolder);

// The build of make `index` (an index into Makes) and the active driver.
QString BuildPath(const DriverFolders& folders, int index);
QString ActiveDriverPath(const DriverFolders& folders);

// Which build the active driver is, by its bytes: an index into Makes, or one of these.
inline constexpr int NoActiveDriver = -1;     // no active driver
inline constexpr int UnknownActiveDriver = -2;  // a driver that is none of the builds (or cannot be read)
int ActiveMake(const DriverFolders& folders);

// Why a build was not put in place. The operator's remedy differs for each: run Pondset as administrator,
// free some space, reinstall the package whose build is missing or damaged, or try again later.
enum class InstallFailure {
    None,
    MissingBuild,  // no build of that make
    BrokenBuild,   // not a library that loads, one without the driver's functions, or one the check refuses
    NoRights,      // the build may not be read or the driver folder not written
    NoSpace,       // the disk or the user's quota is full
    Busy,          // another Pondset kept the driver folder for longer than this one waits
    Cancelled,     // stopped on request (the window was closed) before the driver was touched
    Other,         // anything else the system reports while writing (read-only file system, no folder, ...)
};

struct InstallResult {
    InstallFailure failure = InstallFailure::None;
    QString detail;  // what exactly went wrong, in the user's words (empty on success)

    bool succeeded() const { return failure == InstallFailure::None; }
};

// What a failure of the system (an errno value) while reading the build or writing the driver folder means for
// the operator: missing rights, no space, or anything else named in plain words.
InstallResult SystemFailure(int error);

// How one install is run: the checker, a stop request (a closed window), what to do when the driver folder
// is taken by another Pondset for longer than a second, and how long to wait for it at most.
struct InstallControl {
    QString checker;
    std::stop_token stop;
    std::function<void()> waiting;
    std::chrono::milliseconds lockWait{60000};
};

// Puts `source` in place as `target`. First takes the driver folder for itself: flock on a lock file there
// (".libpondlink.so.lock", removed again), so two Pondsets install one after the other and each reports its
// own result. Then checks that `source` is a driver Fallmass can bind: a regular, non-empty file, not cut
// short, that pondset-check loads (RTLD_NOW) within CheckTimeLimit and CheckMemoryLimit and in which the four
// names resolve to functions (TrialLoad). Then replaces `target` with a byte-identical copy, written whole
// under a name unique to the run beside the target and renamed over it, so a Fallmass that has the old driver
// mapped keeps a whole old file, and on any failure the old target (or no target) stays with no partial file.
// The new file gets the source's permission bits, so the driver stays readable whatever the umask of an
// administrator's shell; a target that is a symlink is replaced by the file, never written through.
// A stop request ends the wait for the folder and the trial load at once (the checker killed) and gives
// Cancelled, as long as the driver has not been replaced yet.
InstallResult InstallDriver(const QString& source, const QString& target, const InstallControl& control);

}  // namespace pondset
