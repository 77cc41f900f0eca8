// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/DriverFiles.h"

#include "files/RegularFile.h"
#include "files/SafeWrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pondset {

namespace {

// The finished copy waits under ".<driver name><suffix>" beside the active driver until it is renamed over it.
constexpr char kStagedSuffix[] = ".pondset-new";

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

InstallResult Failed(InstallFailure failure, const QString& detail = {})
{
    return {failure, detail};
}

// A failure of the system while reading the build or writing the driver folder.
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

// The build's bytes and permission bits, or why they could not be read.
struct BuildFile {
    InstallResult result;
    std::string bytes;
    mode_t mode = 0;
};

// Only a regular file is read (files/RegularFile.h): a FIFO put in place of the build would otherwise hold
// Pondset for ever.
BuildFile ReadBuild(const QByteArray& path)
{
    BuildFile build;
    const fm::RegularFileOpen opened = fm::OpenRegularFile(path.constData());
    if (opened.fd < 0) {
        if (opened.error == ENOENT || opened.error == ENOTDIR)
            build.result = Failed(InstallFailure::MissingBuild);
        else if (opened.error != 0)
            build.result = SystemFailure(opened.error);
        else
            build.result = Failed(InstallFailure::BrokenBuild, QStringLiteral("это не обычный файл"));
        return build;
    }
    const int fd = opened.fd;
    build.mode = opened.mode & 0777;
    int error = 0;
    char chunk[1 << 16];
    while (error == 0) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno != EINTR)
                error = errno;
            continue;
        }
        build.bytes.append(chunk, std::size_t(n));
    }
    ::close(fd);
    if (error != 0)
        build.result = SystemFailure(error);
    return build;
}

// A library cut short (an interrupted copy, a full disk while it was built) names in its program headers
// more bytes than the file holds. Only 64-bit ELF files are looked at; anything else is left to the loader.
bool CutShort(const std::string& bytes)
{
    Elf64_Ehdr header;
    if (bytes.size() < sizeof header || bytes.compare(0, SELFMAG, ELFMAG) != 0 || bytes[EI_CLASS] != ELFCLASS64)
        return false;
    std::memcpy(&header, bytes.data(), sizeof header);
    const std::uint64_t tableEnd = std::uint64_t(header.e_phoff) + std::uint64_t(header.e_phnum) * sizeof(Elf64_Phdr);
    if (header.e_phentsize != sizeof(Elf64_Phdr))
        return false;
    if (header.e_phoff > bytes.size() || tableEnd > bytes.size())
        return true;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD && (segment.p_offset > bytes.size() ||
                                          segment.p_filesz > bytes.size() - segment.p_offset))
            return true;
    }
    return false;
}

// What the trial load found, as the child process reports it: "" when the library loaded with all four
// functions, "L<loader's text>" when it did not load, "M<name> <name>..." for the functions it lacks.
std::string TrialLoad(const char* path)
{
    ::dlerror();
    void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = ::dlerror();
        return std::string("L") + (reason ? reason : "");
    }
    std::string missing;
    for (const char* function : kDriverFunctions) {
        if (!::dlsym(library, function)) {
            missing += missing.empty() ? 'M' : ' ';
            missing += function;
        }
    }
    return missing;
}

// Loads the library as Fallmass's loader will (every symbol resolved at once) and looks up the four functions,
// in a child process: a damaged build can crash the loader itself (a file cut short faults while it is being
// mapped), and its constructors run on loading; neither may take Pondset down or linger in it.
InstallResult CheckLoadable(const QByteArray& path)
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return SystemFailure(errno);
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        return SystemFailure(error);
    }
    if (child == 0) {
        ::close(channel[0]);
        (void)fm::WriteAll(channel[1], TrialLoad(path.constData()), std::nullopt);
        ::_exit(0);  // nothing of this process (atexit handlers, Qt's objects) runs a second time
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n > 0)
            report.append(buffer, std::size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    if (WIFSIGNALED(status)) {
        return Failed(InstallFailure::BrokenBuild,
                      QStringLiteral("загрузка библиотеки оборвалась сигналом %1 (%2)")
                          .arg(WTERMSIG(status))
                          .arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(status)))));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Failed(InstallFailure::BrokenBuild, QStringLiteral("загрузка библиотеки не завершилась"));
    if (report.empty())
        return {};
    const QString text = QString::fromLocal8Bit(report.substr(1));
    if (report[0] == 'L')
        return Failed(InstallFailure::BrokenBuild, QStringLiteral("библиотека не загружается (%1)").arg(text));
    const QString functions = QString(text).replace(u' ', QStringLiteral(", "));
    return Failed(InstallFailure::BrokenBuild, text.contains(u' ')
                                                   ? QStringLiteral("в библиотеке нет функций %1").arg(functions)
                                                   : QStringLiteral("в библиотеке нет функции %1").arg(functions));
}

}  // namespace

DriverFolders FoldersOf(const QString& programFolder)
{
    const QString program = WithTrailingSlash(programFolder);
    return {program, program};
}

DriverFolders InstalledFolders()
{
    // canonicalPath resolves the bin/pondset symlink to the program folder that holds the builds.
    return FoldersOf(QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
}

InstallResult InstallDriver(const QString& source, const QString& target)
{
    // An absolute path: dlopen searches the library path for a name without a slash.
    const QByteArray sourcePath = QFile::encodeName(QFileInfo(source).absoluteFilePath());
    const BuildFile build = ReadBuild(sourcePath);
    if (!build.result.succeeded())
        return build.result;
    if (build.bytes.empty())
        return Failed(InstallFailure::BrokenBuild, QStringLiteral("файл пуст"));
    if (CutShort(build.bytes))
        return Failed(InstallFailure::BrokenBuild, QStringLiteral("файл обрезан, в нем нет всей библиотеки"));
    if (InstallResult loadable = CheckLoadable(sourcePath); !loadable.succeeded())
        return loadable;

    // The copy is written whole under a name of its own and only then renamed over the active driver. Written
    // straight to the target's name, it would go through a symlink into the build it points to, or, where
    // the folder takes no new files, overwrite in place the library a running Fallmass has mapped.
    const QFileInfo targetInfo(target);
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
    const QByteArray targetPath = QFile::encodeName(targetInfo.absoluteFilePath());
    const QByteArray staged = folder + "/." + QFile::encodeName(targetInfo.fileName()) + kStagedSuffix;
    // A copy left by an interrupted run is removed itself; were it a symlink, it is not followed.
    if (::unlink(staged.constData()) != 0 && errno != ENOENT)
        return SystemFailure(errno);
    try {
        fm::WriteFileWhole(staged.toStdString(), build.bytes);
    } catch (const fm::FileWriteError& e) {
        return SystemFailure(e.error());
    }
    int error = ::chmod(staged.constData(), build.mode) == 0 ? 0 : errno;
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
