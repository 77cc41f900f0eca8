// SPDX-License-Identifier: GPL-3.0-or-later
// The one folder whose files no command of the program may replace: the archive of polled series, where a
// file is the only record of a measurement. Each program names it once at start (record/MeasureJournal.h);
// WriteFileWhole consults it before it touches an existing file, so every writer keeps to it without being
// told. New files may still be written there; the archive itself never writes through WriteFileWhole.
#pragma once

#include "files/SafeWrite.h"

#include <optional>
#include <string>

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

// When `path` names an existing file (a symbolic link is followed) whose folder is the protected one: the
// message refusing it. Otherwise nothing, also when the protected folder does not exist.
std::optional<std::string> ProtectedFileRefusal(const std::string& path);

// Throws ProtectedFileError when ProtectedFileRefusal(path) has a message.
void RefuseProtectedFile(const std::string& path);

}  // namespace fm
