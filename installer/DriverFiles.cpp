// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/DriverFiles.h"

#include "files/FileError.h"
#include "files/RegularFile.h"
#include "files/SafeWrite.h"
#include "installer/TrialLoad.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include <elf.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pondset {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Beside the active driver: ".<driver name>.lock", held while one Pondset installs, and the finished copy
// ".<driver name>.pondset-<pid>-<n>" until it is renamed over the active driver.
constexpr char LockSuffix[] = ".lock";
constexpr char StagedInfix[] = ".pondset-";

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The reasons a build is refused, in the program's language (the message that shows them is in Messages).
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(pondset::DriverFiles)
};

InstallResult Failed(InstallFailure failure, const QString& detail = {})
{
    return {failure, detail};
}

InstallResult Broken(const QString& detail)
{
    return Failed(InstallFailure::BrokenBuild, detail);
}

// The driver folder taken by this run: a lock file there, held with flock and removed when the run ends.
// Removing it lets a run that opened the old file in the meantime find out (the name then names another file
// or none) and try again, so no file is left behind and no two runs ever hold "the" lock at once.
class FolderLock {
public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock()
    {
        if (m_fd >= 0) {
            ::unlink(m_path.constData());
            ::close(m_fd);
        }
    }

    InstallResult take(const QByteArray& path, const InstallControl& control)
    {
        const auto start = Clock::now();
        bool told = false;
        for (;;) {
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0)
                return SystemFailure(errno);
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                struct stat held {}, named {};
                if (::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
                    held.st_ino == named.st_ino) {
                    m_fd = fd;
                    m_path = path;
                    return {};
                }
                ::close(fd);  // the run before removed it as we took it: the next file is the lock
                continue;
            }
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK && error != EINTR)
                return SystemFailure(error);
            if (control.stop.stop_requested())
                return Failed(InstallFailure::Cancelled);
            const auto waited = Clock::now() - start;
            if (waited >= control.lockWait)
                return Failed(InstallFailure::Busy);
            if (!told && waited >= 1s && control.waiting) {
                told = true;
                control.waiting();
            }
            std::this_thread::sleep_for(50ms);
        }
    }

private:
    int m_fd = -1;
    QByteArray m_path;
};

// A library cut short (an interrupted copy, a full disk while it was built) names in its program headers
// more bytes than the file holds. Only 64-bit ELF files are looked at; anything else is left to the loader.
// Reads the headers alone, whatever the size of the file.
bool CutShort(int fd, std::uint64_t size)
{
    Elf64_Ehdr header;
    if (::pread(fd, &header, sizeof header, 0) != ssize_t(sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phentsize != sizeof(Elf64_Phdr))
        return false;
    const std::uint64_t tableEnd = std::uint64_t(header.e_phoff) + std::uint64_t(header.e_phnum) * sizeof(Elf64_Phdr);
    if (header.e_phoff > size || tableEnd > size)
        return true;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        const off_t at = off_t(header.e_phoff + i * sizeof segment);
        if (::pread(fd, &segment, sizeof segment, at) != ssize_t(sizeof segment))
            return true;
        if (segment.p_type == PT_LOAD && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset))
            return true;
    }
    return false;
}

// Reads the whole build from the open file.
int ReadWhole(int fd, std::string& bytes)
{
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.append(chunk, std::size_t(n));
    }
}

// Names of this run's copy: unique in the process, and the process id keeps them apart between runs.
QByteArray StagedName(const QByteArray& folder, const QByteArray& fileName)
{
    static std::atomic<unsigned> counter{0};
    return folder + "/." + fileName + StagedInfix + QByteArray::number(::getpid()) + '-' +
           QByteArray::number(counter++);
}

// Copies of runs that were killed before their rename. Only called with the folder's lock held, when no
// other run can be writing one.
void RemoveLeftCopies(const QByteArray& folder, const QByteArray& fileName)
{
    const QString prefix = u'.' + QFile::decodeName(fileName) + QLatin1String(StagedInfix);
    const QStringList left =
        QDir(QFile::decodeName(folder)).entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : left)
        ::unlink((folder + '/' + QFile::encodeName(name)).constData());
}

}  // namespace

InstallResult SystemFailure(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return Failed(InstallFailure::NoRights);
    case ENOSPC:
    case EDQUOT:
        return Failed(InstallFailure::NoSpace);
    default:
        return Failed(InstallFailure::Other, QString::fromStdString(fm::DescribeFileError(error)));
    }
}

DriverFolders FoldersOf(const QString& programFolder)
{
    const QString program = WithTrailingSlash(programFolder);
    return {program, program, program + QLatin1String(CheckerFileName)};
}

DriverFolders InstalledFolders()
{
    // canonicalPath resolves the bin/pondset symlink to the program folder that holds the builds.
    return FoldersOf(QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
}

QString BuildPath(const DriverFolders& folders, int index)
{
    return folders.program + QLatin1String(Makes[index].folder) + u'/' + QLatin1String(DriverFileName);
}

QString MakeName(int index)
{
    return QCoreApplication::translate("pondset::Makes", Makes[index].name);
}

QString MakeHint(int index)
{
    return QCoreApplication::translate("pondset::Makes", Makes[index].hint);
}

QString ActiveDriverPath(const DriverFolders& folders)
{
    return folders.target + QLatin1String(DriverFileName);
}

int ActiveMake(const DriverFolders& folders)
{
    const QFileInfo active(ActiveDriverPath(folders));
    if (!active.exists())
        return NoActiveDriver;
    QFile activeFile(active.absoluteFilePath());
    if (!active.isFile() || !activeFile.open(QIODevice::ReadOnly))
        return UnknownActiveDriver;
    const QByteArray bytes = activeFile.readAll();
    for (int i = 0; i < MakeCount; ++i) {
        QFile build(BuildPath(folders, i));
        if (build.size() == bytes.size() && build.open(QIODevice::ReadOnly) && build.readAll() == bytes)
            return i;
    }
    return UnknownActiveDriver;
}

InstallResult InstallDriver(const QString& source, const QString& target, const InstallControl& control)
{
    const QFileInfo targetInfo(target);
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
    const QByteArray fileName = QFile::encodeName(targetInfo.fileName());
    const QByteArray targetPath = QFile::encodeName(targetInfo.absoluteFilePath());

    // An absolute path: dlopen searches the library path for a name without a slash.
    const QByteArray sourcePath = QFile::encodeName(QFileInfo(source).absoluteFilePath());
    // Only a regular file is read (files/RegularFile.h): a FIFO put in place of the build would otherwise
    // hold Pondset for ever.
    const fm::RegularFileOpen opened = fm::OpenRegularFile(sourcePath.constData());
    if (opened.fd < 0) {
        if (opened.error == ENOENT || opened.error == ENOTDIR)
            return Failed(InstallFailure::MissingBuild);
        if (opened.error != 0)
            return SystemFailure(opened.error);
        return Broken(Texts::tr("это не обычный файл"));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{opened.fd};
    struct stat info {};
    if (::fstat(opened.fd, &info) != 0)
        return SystemFailure(errno);
    if (info.st_size == 0)
        return Broken(Texts::tr("файл пуст"));
    if (CutShort(opened.fd, std::uint64_t(info.st_size)))
        return Broken(Texts::tr("файл обрезан, в нем нет всей библиотеки"));
    // One install at a time in the folder, from the check to the rename: the run reports what it did itself.
    // A build that is missing or plainly broken is refused before, without waiting for another run.
    FolderLock lock;
    if (InstallResult taken = lock.take(folder + "/." + fileName + LockSuffix, control); !taken.succeeded())
        return taken;
    if (InstallResult loadable = TrialLoad(control.checker, sourcePath, control.stop); !loadable.succeeded())
        return loadable;
    if (control.stop.stop_requested())
        return Failed(InstallFailure::Cancelled);

    std::string bytes;
    try {
        if (const int error = ReadWhole(opened.fd, bytes); error != 0)
            return SystemFailure(error);
    } catch (const std::bad_alloc&) {
        return Failed(InstallFailure::Other, Texts::tr("недостаточно памяти, чтобы прочитать сборку"));
    }

    // The copy is written whole under a name of its own and only then renamed over the active driver. Written
    // straight to the target's name, it would go through a symlink into the build it points to, or, where
    // the folder takes no new files, overwrite in place the library a running Fallmass has mapped.
    RemoveLeftCopies(folder, fileName);
    const QByteArray staged = StagedName(folder, fileName);
    try {
        fm::WriteFileWhole(staged.toStdString(), bytes);
    } catch (const fm::FileWriteError& e) {
        return SystemFailure(e.error());
    }
    int error = ::chmod(staged.constData(), opened.mode & 0777) == 0 ? 0 : errno;
    if (error == 0 && ::rename(staged.constData(), targetPath.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(staged.constData());
        return SystemFailure(error);
    }
    fm::SyncFolder(folder.toStdString());
    return {};
}

}  // namespace pondset
