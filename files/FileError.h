// SPDX-License-Identifier: GPL-3.0-or-later
// What a failed write says: the error every writer throws and the reason behind an errno value, in the
// user's words. Thrown by WriteFileWhole and the archive's writers; the installer and the command-line tool
// name a system error with DescribeFileError too.
#pragma once

#include <stdexcept>
#include <string>

namespace fm {

// A file that could not be written. what() reads "Не удалось записать файл "PATH": REASON.", the reason
// from DescribeFileError(error()).
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(std::string path, int error);

    const std::string& path() const { return m_path; }
    int error() const { return m_error; }

private:
    std::string m_path;
    int m_error;
};

// The reason behind an errno value in plain words, in the program's language: no space left (ENOSPC,
// EDQUOT), no permission (EACCES, EPERM), read-only file system (EROFS), folder missing (ENOENT, ENOTDIR),
// file too large (EFBIG, which is also what a file-size limit gives once SIGXFSZ is ignored); other values
// the system's own text, and a plain "ошибка N" where the system has none. Never "Unknown error".
std::string DescribeFileError(int error);

}  // namespace fm
