// SPDX-License-Identifier: GPL-3.0-or-later
// The one folder whose files no command of the program may replace: the archive of polled series, where a
// file is the only record of a measurement. Each program names it once at start (record/MeasureJournal.h);
// WriteFileWhole consults it, with the file it opened, before it touches an existing file, so every writer
// keeps to it without being told, also through a hard link or an in-place rewrite. New files may still be
// written there; the archive itself never writes through WriteFileWhole.
#pragma once

#include "files/FileError.h"

#include <optional>
#include <string>

#include <sys/stat.h>

namespace fm {

// A file that is refused because it lies in the protected folder. error() is EEXIST; what() reads
// "Файл "PATH" не перезаписан: ...", naming the file and what to do instead.
class ProtectedFileError : public FileWriteError {
public:
    explicit ProtectedFileError(const std::string& path);
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

// Makes `folder` the protected one for the whole process; an empty path protects nothing. The folder need
// not exist yet: it is looked up at every check and compared by device and inode, so every spelling of it
// (a symbolic link, "..", a bind mount) names the same folder.
void SetProtectedFolder(std::string folder);

// When `path` names an existing file (a symbolic link is followed) that is one of the protected folder's
// files: the message refusing it. A file is one when its folder, links followed, is the protected one, or when
// it is a file of that folder under another name (a hard link elsewhere: the same device and inode as one of
// the folder's entries). Otherwise nothing, also when the protected folder does not exist.
std::optional<std::string> ProtectedFileRefusal(const std::string& path);
// The same for the file already open for writing under `path`, `opened` being fstat of its descriptor: what
// is refused is the file that would be written, whatever the name reaches by now.
std::optional<std::string> ProtectedFileRefusal(const std::string& path, const struct stat& opened);

// Throws ProtectedFileError when ProtectedFileRefusal(path, opened) has a message.
void RefuseProtectedFile(const std::string& path, const struct stat& opened);

}  // namespace fm
