// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ProtectedFolder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <sys/stat.h>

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
    return "Файл \"" + path + "\" не перезаписан: он лежит в папке архива измерений, где ни один файл не "
           "заменяется. Сохраните под другим именем или в другую папку.";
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

std::optional<std::string> ProtectedFileRefusal(const std::string& path)
{
    const std::string folder = protectedFolder();
    if (folder.empty())
        return std::nullopt;
    const std::optional<std::string> holder = realFolderOf(path);  // nothing for a file that does not exist
    if (!holder || !sameFolder(*holder, folder))
        return std::nullopt;
    return refusalText(path);
}

void RefuseProtectedFile(const std::string& path)
{
    if (ProtectedFileRefusal(path))
        throw ProtectedFileError(path);
}

}  // namespace fm
