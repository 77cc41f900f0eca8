// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/SafeWrite.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fm {

namespace {

std::string writeErrorText(const std::string& path, int error)
{
    return "Не удалось записать файл \"" + path + "\": " + DescribeFileError(error) + ".";
}

// Closes the descriptor and removes the named file (the temporary one) unless kept: every early exit cleans
// up. With no name it only closes.
class ScopedFile {
public:
    ScopedFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~ScopedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;

    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    // close() reports the last deferred write errors on some file systems (NFS), so it is checked too.
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }
    void keep() { m_path.clear(); }

private:
    int m_fd;
    std::string m_path;
};

// The process umask without changing it (umask() can only be read by setting it, which would race with
// other threads creating files).
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
    }
    return 022;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A symbolic link names the file to replace; the link itself stays. A dangling link is replaced itself.
std::string resolveLinks(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

// Devices and the like (/dev/null, /dev/stdout, a terminal) cannot be replaced by a rename, and renaming a
// regular file over a device node would destroy the node: they are written directly. O_NONBLOCK keeps a
// FIFO without a reader from blocking forever (it fails with ENXIO instead).
void writeToSpecialFile(const std::string& target, const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw FileWriteError(target, errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int error = WriteAll(fd, bytes, std::nullopt);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        throw FileWriteError(target, error);
}

// The folder refuses new files but the file itself may be written, so a rename cannot work: the file is
// rewritten in place. Space for the new length is reserved before the first byte is overwritten, so a full
// disk or a file-size limit fails while the old contents are still whole; only a fault of the device in the
// middle of the write could leave a mixture.
bool writeInPlace(const std::string& target, const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ScopedFile file(fd, {});
    int error = 0;
    if (!bytes.empty()) {
        error = ::posix_fallocate(fd, 0, off_t(bytes.size()));
        // File systems without preallocation: the write below still checks every byte.
        if (error == EOPNOTSUPP || error == EINVAL)
            error = 0;
    }
    if (error == 0)
        error = WriteAll(fd, bytes, 0);
    if (error == 0 && ::ftruncate(fd, off_t(bytes.size())) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    const int closeError = file.close();
    if (error == 0)
        error = closeError;
    if (error != 0)
        throw FileWriteError(target, error);
    return true;
}

}  // namespace

int WriteAll(int fd, std::string_view bytes, std::optional<off_t> at)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const char* from = bytes.data() + done;
        const std::size_t left = bytes.size() - done;
        const ssize_t n = at ? ::pwrite(fd, from, left, *at + off_t(done)) : ::write(fd, from, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        done += std::size_t(n);
    }
    return 0;
}

void SyncFolder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

FileWriteError::FileWriteError(std::string path, int error)
    : std::runtime_error(writeErrorText(path, error)), m_path(std::move(path)), m_error(error)
{
}

std::string DescribeFileError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "на диске нет свободного места";
    case EACCES:
    case EPERM:
        return "нет прав на запись";
    case EROFS:
        return "файловая система доступна только для чтения";
    case ENOENT:
    case ENOTDIR:
        return "папка не существует";
    case EFBIG:
        return "файл слишком большой (превышен допустимый размер файла)";
    case EISDIR:
        return "под этим именем находится папка";
    case ENAMETOOLONG:
        return "слишком длинное имя файла";
    case EIO:
        return "ошибка ввода-вывода устройства";
    case ENXIO:
        return "у канала или устройства нет получателя";
    case EPIPE:
        return "получатель закрыл канал";
    default:
        break;
    }
    char buffer[256] = {};
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    if (text == nullptr || *text == '\0' || std::strncmp(text, "Unknown error", 13) == 0)
        return "ошибка " + std::to_string(error);
    return text;
}

void WriteFileWhole(const std::string& target, std::string_view bytes)
{
    const std::string path = resolveLinks(target);
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        throw FileWriteError(target, EISDIR);
    if (exists && !S_ISREG(old.st_mode)) {
        writeToSpecialFile(target, path, bytes);
        return;
    }

    const std::string folder = folderOf(path);
    // The name stays within the usual 255-byte limit however long the target's own name is.
    std::string pattern = (folder == "/" ? std::string() : folder) + "/." + baseOf(path).substr(0, 200) + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM) && writeInPlace(target, path, bytes))
            return;
        throw FileWriteError(target, error);
    }
    ScopedFile temp(fd, pattern);

    if (exists) {
        // Keeps the owner where the process may (it runs as root); otherwise the new file is the user's own.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)::fchown(fd, old.st_uid, old.st_gid);
    }
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (error == 0)
        error = WriteAll(fd, bytes, 0);
    // The sync is where a delayed allocation or a network file system reports that the data did not fit.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    const int closeError = temp.close();
    if (error == 0)
        error = closeError;
    if (error == 0 && ::rename(temp.path().c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        throw FileWriteError(target, error);
    temp.keep();
    SyncFolder(folder);
}

}  // namespace fm
