// Where Pondset finds the driver builds and where it puts the active one, and the copy that puts it there.
// Used by Pondset's window; tests call the copy with folders of their own.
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

// Replaces target with a byte-identical copy of source. The copy is written to a new file beside the target
// and renamed over it, so a program that has the old file mapped keeps a whole old file and a failed copy
// leaves the old target (or no target) and no partial file. The new file gets the source's permissions; a
// target that is a symlink is replaced by the file, never written through.
// False when the source cannot be read or the target folder cannot be written.
bool ReplaceFileWithCopy(const QString& source, const QString& target);

}  // namespace pondset
