// SPDX-License-Identifier: GPL-3.0-or-later
// One way to write a file: the new contents land whole or not at all, and a failure names the file and the
// reason in plain words. Every writer of the system (measurement files, exports, report, pictures, workbook,
// the command-line tool's outputs) goes through WriteFileWhole.
#pragma once

#include "files/FileError.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace fm {

// Replaces `target` with `bytes`. The bytes go to a new hidden file beside the target, every write and the
// final sync are checked, the new file takes the old one's permission bits (a new file gets 0666 less the
// umask) and is renamed over the target, then the folder is synced. On any failure the old file is left as
// it was, no temporary file remains, and FileWriteError is thrown.
// The kernel resolves the name and checks the right to write: nothing is written where
// open(target, O_WRONLY) by this process is refused, so a link is followed (the file it points to is
// replaced, the link stays) only where the kernel follows it (fs.protected_symlinks), and a file without
// write permission is refused even in a writable folder. A link that leads nowhere creates the file it names.
// An existing target that is not a regular file (/dev/null, a terminal) is written directly; a folder is
// refused (EISDIR). Only when a new file cannot take the old one's place (the folder refuses new files, or a
// sticky folder refuses the rename) but the file is writable is it rewritten in place; the size limit and
// the space for the new length are checked first, so a full disk or a size limit still leaves it intact.
// A termination signal meanwhile removes the temporary file (files/WriteTermination.h).
// An existing file in the protected folder (files/ProtectedFolder.h) is refused with ProtectedFileError.
void WriteFileWhole(const std::string& target, std::string_view bytes);

// While an object of this class lives, WriteFileWhole on the thread that made it leaves the sync of the
// folder to the object, which syncs each folder once when it ends: for a run that writes several files one
// after another and needs them durable once all are written rather than each on its own. Every file is
// still written whole and synced before its rename; until the end a crash may undo a rename (the old file,
// or none, in its place), never leave a file partly written.
class FolderSyncsAtEnd {
public:
    FolderSyncsAtEnd();
    ~FolderSyncsAtEnd();
    FolderSyncsAtEnd(const FolderSyncsAtEnd&) = delete;
    FolderSyncsAtEnd& operator=(const FolderSyncsAtEnd&) = delete;

    // The folder is synced at the end (once, however often it is named).
    void add(const std::string& folder);
    // The object WriteFileWhole on this thread leaves its folder syncs to, or null.
    static FolderSyncsAtEnd* current();

private:
    FolderSyncsAtEnd* m_outer;
    std::vector<std::string> m_folders;
};

// The two steps below WriteFileWhole, for writers that keep a file open (the archive of polled series,
// standard output):
// Writes all of `bytes` to `fd`: at file position `at` (pwrite) when given, otherwise sequentially (devices,
// pipes). Retries after EINTR. 0 once everything is written, otherwise the errno of the failing write; a
// write that makes no progress without an error counts as ENOSPC.
int WriteAll(int fd, std::string_view bytes, std::optional<off_t> at);
// Makes a new or renamed name in `folder` durable. Best effort: a folder that cannot be synced (some file
// systems refuse fsync on folders) does not undo what was written.
void SyncFolder(const std::string& folder);

}  // namespace fm
