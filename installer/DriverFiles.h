// SPDX-License-Identifier: GPL-3.0-or-later
// Where Pondset finds the driver builds and where it puts the active one, the check that a build can serve
// Fallmass, and the copy that puts it in place. Used by Pondset's window; tests call them with folders of
// their own.
#pragma once

#include <QString>

namespace pondset {

// The installed tree keeps everything in one private program folder:
//   <program>/fallmass, <program>/pondset, <program>/WOhaus/libpondlink.so, <program>/WVibra/libpondlink.so,
//   <program>/libpondlink.so  (the active driver: Fallmass's run path is $ORIGIN, its own folder)
// cmake/Install.cmake lays the tree out the same way.
inline constexpr char kDriverFileName[] = "libpondlink.so";
inline constexpr char kOhausFolder[] = "WOhaus/";
inline constexpr char kVibraFolder[] = "WVibra/";

// Both folders end with '/'.
struct DriverFolders {
    QString program;  // holds the builds of each make
    QString target;   // the folder from which Fallmass binds its driver
};

// The folders of the running Pondset: the folder of its own executable, resolved through symlinks, is both
// the program folder and the target (Fallmass sits beside Pondset). Valid only once a QCoreApplication exists.
DriverFolders InstalledFolders();
// The folders of an installed tree whose program folder is given (with or without a trailing '/').
DriverFolders FoldersOf(const QString& programFolder);

// Why a build was not put in place. The operator's remedy differs for each: run Pondset as administrator,
// free some space, or reinstall the package whose build is missing or damaged.
enum class InstallFailure {
    None,
    MissingBuild,  // no build of that make
    BrokenBuild,   // not a library that loads, or one without the driver's functions
    NoRights,      // the build may not be read or the driver folder not written
    NoSpace,       // the disk or the user's quota is full
    Other,         // anything else the system reports while writing (read-only file system, no folder, ...)
};

struct InstallResult {
    InstallFailure failure = InstallFailure::None;
    QString detail;  // what exactly went wrong, in the user's words (empty on success)

    bool succeeded() const { return failure == InstallFailure::None; }
};

// The four functions Fallmass binds when it starts; a build without one of them would stop it from starting.
inline constexpr const char* kDriverFunctions[] = {"InitPondlink", "DonePondlink", "GetWRes", "GetStatusWindow"};

// Checks that `source` is a driver Fallmass can bind: a regular, non-empty file that the dynamic loader loads
// with every symbol resolved (RTLD_NOW) and that exports the four functions. The trial load runs in a child
// process, so a build that crashes the loader or runs wild in its constructors cannot harm Pondset. Then
// replaces `target` with a byte-identical copy. The copy is written
// whole to a new file beside the target and renamed over it, so a Fallmass that has the old driver mapped
// keeps a whole old file, and on any failure the old target (or no target) stays with no partial file. The
// new file gets the source's permission bits, so the driver stays readable whatever the umask of an
// administrator's shell; a target that is a symlink is replaced by the file, never written through.
InstallResult InstallDriver(const QString& source, const QString& target);

}  // namespace pondset
