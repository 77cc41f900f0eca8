// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ProtectedFolder.h"

#include "texts/Texts.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fm {

namespace {

// Set once at start-up, read by any thread that writes a file.
std::mutex g_mutex;
std::string g_folder;

std::string protectedFolder()
{
    std::lock_guard lock(g_mutex);
    return g_folder;
}

std::string refusalText(const std::string& path)
{
    return FormatText(TranslateText("fm::ProtectedFolder",
                                    "Файл \"%1\" не перезаписан: он лежит в папке архива измерений, где ни один "
                                    "файл не заменяется. Сохраните под другим именем или в другую папку."),
                      {path});
}

// The folder that holds the file a path names, links in every part followed.
std::optional<std::string> realFolderOf(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return std::nullopt;
    const std::string file = real.get();
    const std::size_t slash = file.rfind('/');
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}

bool sameFolder(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Whether `file` is one of the folder's own files under another name: a hard link elsewhere to a file of the
// folder, which a folder check of the other name does not see. Only a regular file with more than one link on
// the folder's device can be one; then the folder's entries are compared by device and inode.
bool linkedIntoFolder(const struct stat& file, const std::string& folder)
{
    if (!S_ISREG(file.st_mode) || file.st_nlink < 2)
        return false;
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode) || dir.st_dev != file.st_dev)
        return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return false;
    }
    bool found = false;
    while (const dirent* e = ::readdir(entries)) {
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
            found = true;
            break;
        }
    }
    ::closedir(entries);
    return found;
}

}  // namespace

ProtectedFileError::ProtectedFileError(const std::string& path)
    : FileWriteError(path, EEXIST), m_text(refusalText(path))
{
}

void SetProtectedFolder(std::string folder)
{
    std::lock_guard lock(g_mutex);
    g_folder = std::move(folder);
}

std::optional<std::string> ProtectedFileRefusal(const std::string& path, const struct stat& opened)
{
    const std::string folder = protectedFolder();
    if (folder.empty())
        return std::nullopt;
    const std::optional<std::string> holder = realFolderOf(path);
    if ((holder && sameFolder(*holder, folder)) || linkedIntoFolder(opened, folder))
        return refusalText(path);
    return std::nullopt;
}

std::optional<std::string> ProtectedFileRefusal(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;  // no file to replace
    return ProtectedFileRefusal(path, st);
}

void RefuseProtectedFile(const std::string& path, const struct stat& opened)
{
    if (ProtectedFileRefusal(path, opened))
        throw ProtectedFileError(path);
}

}  // namespace fm
