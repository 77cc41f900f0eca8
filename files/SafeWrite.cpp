// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/SafeWrite.h"

#include "files/FileError.h"
#include "files/ProtectedFolder.h"
#include "files/WriteTermination.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <algorithm>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fm {

namespace {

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

// A descriptor closed at the end of the scope.
class ScopedDescriptor {
public:
    explicit ScopedDescriptor(int fd) : m_fd(fd) {}
    ~ScopedDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;

    int get() const { return m_fd; }
    // close() reports the last deferred write errors on some file systems (NFS), so it is checked.
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// The new contents' file beside the target, `.NAME.XXXXXX`, removed at the end of the scope unless renamed.
// It is on the record of the termination handlers while it exists.
class TemporaryFile {
public:
    TemporaryFile(int folder, const std::string& targetName) : m_folder(folder)
    {
        // The name stays within the usual 255-byte limit however long the target's own name is.
        std::string stem(1, '.');
        stem.append(targetName, 0, 200);
        stem.push_back('.');
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            unsigned char random[6] = {};
            if (::getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
                const auto mix = std::uint64_t(::getpid()) * 2654435761u ^ std::uint64_t(std::clock()) ^
                                 std::uint64_t(attempt) * 40503u;
                std::memcpy(random, &mix, sizeof random);
            }
            std::string name = stem;
            for (const unsigned char r : random)
                name += letters[r % (sizeof letters - 1)];
            const int fd = writes::CreateTemporary(folder, name.c_str(), m_slot);
            if (fd >= 0) {
                m_fd = fd;
                m_name = name;
                return;
            }
            if (errno != EEXIST)
                break;
        }
        m_error = errno;
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.empty())
            ::unlinkat(m_folder, m_name.c_str(), 0);
        writes::ForgetTemporary(m_slot);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // 0 when the file was created, otherwise the errno of the creation.
    int error() const { return m_fd >= 0 ? 0 : m_error; }
    int fd() const { return m_fd; }
    const std::string& name() const { return m_name; }
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }
    // Renamed to its final name: nothing to remove any more.
    void renamed()
    {
        m_name.clear();
        writes::ForgetTemporary(m_slot);
        m_slot = -1;
    }

private:
    int m_folder;
    int m_fd = -1;
    int m_slot = -1;
    int m_error = EIO;
    std::string m_name;
};

// Devices and the like (/dev/null, /dev/stdout, a terminal, a FIFO with a reader) cannot be replaced by a
// rename, and renaming a regular file over a device node would destroy the node: they are written directly
// through the descriptor the kernel opened for writing.
void writeToSpecialFile(const std::string& target, ScopedDescriptor& file, std::string_view bytes)
{
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    int error = WriteAll(file.get(), bytes, std::nullopt);
    const int closeError = file.close();
    if (error == 0)
        error = closeError;
    if (error != 0)
        throw FileWriteError(target, error);
}

// The file may be written but a new file cannot take its place (the folder refuses new files, or a sticky
// folder refuses to let another user's file be replaced): it is rewritten in place. Nothing of the old file is
// touched until the new bytes are known to fit: the file-size limit is checked against the new length, and
// the space for it is reserved (or, where a file system cannot reserve, counted against the free space).
// Then the bytes are written, the file cut to their length and synced; only a fault of the device in the
// middle of that write could leave a mixture. A termination signal meanwhile ends the program after it.
void writeInPlace(const std::string& target, int fd, std::string_view bytes)
{
    const writes::InPlace inPlace;
    const off_t size = off_t(bytes.size());
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(size) > limit.rlim_cur)
        throw FileWriteError(target, EFBIG);
    struct stat old {};
    if (::fstat(fd, &old) != 0)
        throw FileWriteError(target, errno);
    int error = size == 0 ? 0 : ::posix_fallocate(fd, 0, size);
    if (error == EOPNOTSUPP || error == EINVAL) {
        // No reservation here: the blocks the file does not have yet must be free now.
        error = 0;
        const off_t allocated = off_t(old.st_blocks) * 512;
        struct statvfs fs {};
        if (size > allocated && ::fstatvfs(fd, &fs) == 0 &&
            std::uintmax_t(size - allocated) > std::uintmax_t(fs.f_bavail) * fs.f_frsize)
            error = ENOSPC;
    }
    if (error == 0)
        error = WriteAll(fd, bytes, 0);
    if (error == 0 && ::ftruncate(fd, size) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error != 0)
        throw FileWriteError(target, error);
}

// Fills the temporary file: the mode (and owner, where the process may) of the file it replaces, the bytes,
// the sync where a delayed allocation or a network file system reports that the data did not fit, the close.
int fillTemporary(TemporaryFile& temp, const struct stat* old, std::string_view bytes)
{
    if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()))
        (void)::fchown(temp.fd(), old->st_uid, old->st_gid);
    const mode_t mode = old ? (old->st_mode & 07777) : (0666 & ~currentUmask());
    int error = ::fchmod(temp.fd(), mode) == 0 ? 0 : errno;
    if (error == 0)
        error = WriteAll(temp.fd(), bytes, 0);
    if (error == 0 && ::fsync(temp.fd()) != 0)
        error = errno;
    const int closeError = temp.close();
    return error != 0 ? error : closeError;
}

// The path the kernel reached for an open descriptor; realpath() of the given name where /proc is missing.
// Either way the caller checks that the name found is still the file that was opened.
std::string pathOf(int fd, const std::string& target)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::string path(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link, path.data(), path.size());
    if (n > 0 && std::size_t(n) < path.size() && path[0] == '/') {
        path.resize(std::size_t(n));
        return path;
    }
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(target.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// The folder of a renamed file is synced now, or at the end of the FolderSyncsAtEnd this thread has.
void syncFolderNowOrAtEnd(const std::string& folder)
{
    if (FolderSyncsAtEnd* later = FolderSyncsAtEnd::current())
        later->add(folder);
    else
        SyncFolder(folder);
}

// The existing regular file the kernel let this process open for writing is replaced: the new contents go to
// a temporary file in its folder and are renamed over exactly that file.
void replaceExisting(const std::string& target, ScopedDescriptor& file, const struct stat& old, std::string_view bytes)
{
    const std::string path = pathOf(file.get(), target);
    if (path.empty())
        throw FileWriteError(target, errno != 0 ? errno : ENOENT);
    const ScopedDescriptor folder(::open(folderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        throw FileWriteError(target, errno);
    const std::string base = baseOf(path);
    struct stat named {};
    if (::fstatat(folder.get(), base.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != old.st_dev ||
        named.st_ino != old.st_ino)
        throw FileWriteError(target, ESTALE);  // the name was moved meanwhile: nothing is written

    TemporaryFile temp(folder.get(), base);
    if (temp.error() == EACCES || temp.error() == EPERM)
        return writeInPlace(target, file.get(), bytes);
    if (temp.error() != 0)
        throw FileWriteError(target, temp.error());
    int error = fillTemporary(temp, &old, bytes);
    if (error == 0 && ::renameat(folder.get(), temp.name().c_str(), folder.get(), base.c_str()) != 0) {
        error = errno;
        // A sticky folder keeps another user's file from being replaced even where that user lets it be
        // written, as the shell's `>` would.
        if (error == EPERM || error == EACCES)
            return writeInPlace(target, file.get(), bytes);
    }
    if (error != 0)
        throw FileWriteError(target, error);
    temp.renamed();
    syncFolderNowOrAtEnd(folderOf(path));
}

// No file answers to the name. A dangling link is followed to the file it names, as open(O_CREAT) does, but
// only where the kernel lets this process follow it (the open with O_PATH says so: refused, or no file).
// The new file is created in the folder the kernel reaches and may not replace a file made meanwhile.
void createNew(const std::string& target, std::string_view bytes)
{
    std::string name = target;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        if (links == 40)
            throw FileWriteError(target, ELOOP);
        const int probe = ::open(name.c_str(), O_PATH | O_CLOEXEC);
        if (probe >= 0) {
            ::close(probe);
            throw FileWriteError(target, EEXIST);  // made meanwhile
        }
        if (errno != ENOENT)
            throw FileWriteError(target, errno);
        std::string body(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.c_str(), body.data(), body.size());
        if (n <= 0 || std::size_t(n) >= body.size())
            throw FileWriteError(target, n < 0 ? errno : ENAMETOOLONG);
        body.resize(std::size_t(n));
        name = body[0] == '/' ? body : folderOf(name) + "/" + body;
    }
    const std::string base = baseOf(name);
    if (base.empty() || base == "." || base == "..")
        throw FileWriteError(target, EISDIR);
    // "folder/." reaches the folder as the creation would: a link in its place is followed as a link inside
    // a path, not as the last name.
    const std::string folderPath = folderOf(name);
    const ScopedDescriptor folder(::open((folderPath + "/.").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        throw FileWriteError(target, errno);

    TemporaryFile temp(folder.get(), base);
    if (temp.error() != 0)
        throw FileWriteError(target, temp.error());
    int error = fillTemporary(temp, nullptr, bytes);
    if (error == 0 &&
        ::renameat2(folder.get(), temp.name().c_str(), folder.get(), base.c_str(), RENAME_NOREPLACE) != 0) {
        error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system without the no-replace rename.
            error = ::renameat(folder.get(), temp.name().c_str(), folder.get(), base.c_str()) == 0 ? 0 : errno;
        }
    }
    if (error != 0)
        throw FileWriteError(target, error);
    temp.renamed();
    syncFolderNowOrAtEnd(folderPath);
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

namespace {

thread_local FolderSyncsAtEnd* currentSyncs = nullptr;

}  // namespace

FolderSyncsAtEnd::FolderSyncsAtEnd() : m_outer(currentSyncs)
{
    currentSyncs = this;
}

FolderSyncsAtEnd::~FolderSyncsAtEnd()
{
    currentSyncs = m_outer;
    for (const std::string& folder : m_folders)
        SyncFolder(folder);
}

void FolderSyncsAtEnd::add(const std::string& folder)
{
    if (std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end())
        m_folders.push_back(folder);
}

FolderSyncsAtEnd* FolderSyncsAtEnd::current()
{
    return currentSyncs;
}

void SyncFolder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

namespace {

void writeWhole(const std::string& target, std::string_view bytes)
{
    // The kernel resolves the name, with its own rules for links (a link in a sticky world-writable folder
    // that belongs to someone else is refused when fs.protected_symlinks is on), and checks that this process
    // may write the file. Nothing is written where this open is refused. O_NONBLOCK: a FIFO without a reader
    // fails with ENXIO instead of waiting for ever.
    ScopedDescriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno != ENOENT)
            throw FileWriteError(target, errno);
        return createNew(target, bytes);
    }
    struct stat old {};
    if (::fstat(file.get(), &old) != 0)
        throw FileWriteError(target, errno);
    // By the file opened, not only by its name: a hard link elsewhere to an archived file is that file, and
    // an in-place rewrite would write it.
    RefuseProtectedFile(target, old);
    if (!S_ISREG(old.st_mode))
        return writeToSpecialFile(target, file, bytes);
    replaceExisting(target, file, old, bytes);
}

}  // namespace

void WriteFileWhole(const std::string& target, std::string_view bytes)
{
    const writes::InProgress busy;
    try {
        writeWhole(target, bytes);
    } catch (...) {
        writes::WaitIfEnding();
        throw;
    }
}

}  // namespace fm
