// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/DriverFiles.h"

#include "files/RegularFile.h"
#include "files/SafeWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pondset {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Beside the active driver: ".<driver name>.lock", held while one Pondset installs, and the finished copy
// ".<driver name>.pondset-<pid>-<n>" until it is renamed over the active driver.
constexpr char kLockSuffix[] = ".lock";
constexpr char kStagedInfix[] = ".pondset-";
// What a trial load may say before the rest is dropped: a build that prints without end cannot fill Pondset.
constexpr std::size_t kReportLimit = 64 * 1024;
constexpr auto kPollSlice = 20ms;
constexpr int kCheckerReportFd = 3;

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

InstallResult Failed(InstallFailure failure, const QString& detail = {})
{
    return {failure, detail};
}

InstallResult Broken(const QString& detail)
{
    return Failed(InstallFailure::BrokenBuild, detail);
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

// The checker's report, line by line.
struct CheckReport {
    bool loaded = false, finished = false, noMemory = false;
    int execError = 0;
    QString loaderError;
    QStringList notFunctions;
    int functions = 0;
};

CheckReport Parse(const std::string& text)
{
    CheckReport report;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            break;  // a line cut short by the end of the process counts for nothing
        const std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        const auto word = line.substr(0, line.find(' '));
        const auto rest = line.size() > word.size() ? line.substr(word.size() + 1) : std::string();
        if (word == "loaded")
            report.loaded = true;
        else if (word == "ok")
            report.finished = true;
        else if (word == "nomem")
            report.noMemory = true;
        else if (word == "exec")
            report.execError = std::atoi(rest.c_str());
        else if (word == "error")
            report.loaderError = QString::fromLocal8Bit(rest);
        else if (word == "function")
            ++report.functions;
        else if (word == "data" || word == "missing")
            report.notFunctions << QString::fromLocal8Bit(rest);
        report.finished = report.finished && word == "ok";  // "ok" counts only as the last line
    }
    return report;
}

// The digits of a non-negative number, written without the allocator (between fork and exec).
void WriteExecFailure(int fd, int error)
{
    char text[32] = "exec ";
    char digits[16];
    int n = 0;
    do {
        digits[n++] = char('0' + error % 10);
        error /= 10;
    } while (error > 0 && n < int(sizeof digits));
    std::size_t length = 5;
    while (n > 0)
        text[length++] = digits[--n];
    text[length++] = '\n';
    (void)!::write(fd, text, length);
}

// One process as /proc shows it: its parent and when it started (clock ticks after boot; with the id, it tells
// a process from a later one that got the same id).
struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    unsigned long long start = 0;
};

// The fields of /proc/<pid>/stat that the sweep needs. False when the process is gone.
bool ReadProcess(pid_t pid, ProcessEntry& entry)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces and ')' itself: the fields follow the last ')'.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // fields[0] is the state (field 3 of stat), fields[1] the parent, fields[19] the start time (field 22).
    if (fields.size() < 20)
        return false;
    entry.pid = pid;
    entry.parent = pid_t(fields[1].toInt());
    entry.start = fields[19].toULongLong();
    return true;
}

std::vector<ProcessEntry> AllProcesses()
{
    std::vector<ProcessEntry> all;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool number = false;
        const int pid = name.toInt(&number);
        ProcessEntry entry;
        if (number && pid > 0 && ReadProcess(pid_t(pid), entry))
            all.push_back(entry);
    }
    return all;
}

// How many processes the kernel's out-of-memory killer has ended since boot (the system's or a memory
// cgroup's limit reached); -1 where the kernel does not count them.
long long OutOfMemoryKills()
{
    QFile vmstat(QStringLiteral("/proc/vmstat"));
    if (!vmstat.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : vmstat.readAll().split('\n')) {
        if (line.startsWith("oom_kill "))
            return line.mid(9).trimmed().toLongLong();
    }
    return -1;
}

// Kills a process found in /proc that is not a child of Pondset: its parent may reap it at any moment and
// its id be reused. A pidfd pins the process; it is killed only when what the id names after the pidfd was
// taken is still the process that was found (same parent, same start).
void KillFound(const ProcessEntry& found)
{
    // Called through syscall: the C library's header of these two lacks C linkage in Debian 12.
    const int fd = int(::syscall(SYS_pidfd_open, found.pid, 0));
    if (fd < 0)
        return;  // gone (or a kernel without pidfds: it is killed once Pondset has adopted it)
    ProcessEntry now;
    if (ReadProcess(found.pid, now) && now.parent == found.parent && now.start == found.start)
        ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
    ::close(fd);
}

// The children Pondset has now.
std::vector<ProcessEntry> OwnChildren()
{
    std::vector<ProcessEntry> children;
    for (const ProcessEntry& p : AllProcesses()) {
        if (p.parent == ::getpid())
            children.push_back(p);
    }
    return children;
}

// The checkers running in this process (a test may run several installs at once): the sweep after one check
// leaves the others' checkers alone. Held from the list of Pondset's children before a check until its
// checker is registered, so no checker runs unregistered.
std::mutex g_checkersLock;
std::set<pid_t> g_checkers;

// Pondset is a child subreaper: a process the build detaches (fork, setsid, fork again) is adopted by Pondset
// when its parent ends, never by init. After the checker has ended, everything it left behind is therefore a
// child of Pondset that was not one before the checker started (`before`), or a descendant of one. Kills all
// of those, repeating until none is left (a killed process's children are adopted in turn), and reaps them.
// The children Pondset had before and the checkers of other installs are left alone.
void EndLeftProcesses(pid_t checker, const std::vector<ProcessEntry>& before)
{
    const auto older = [&before](const ProcessEntry& p) {
        return std::any_of(before.begin(), before.end(),
                           [&p](const ProcessEntry& b) { return b.pid == p.pid && b.start == p.start; });
    };
    const pid_t self = ::getpid();
    const pid_t ownSession = ::getsid(0);
    const auto deadline = Clock::now() + kCheckTimeLimit;
    for (;;) {
        std::vector<pid_t> adopted;
        {
            const std::lock_guard lock(g_checkersLock);
            const std::vector<ProcessEntry> all = AllProcesses();
            for (const ProcessEntry& p : all) {
                if (p.parent == self && p.pid != checker && !g_checkers.count(p.pid) && !older(p))
                    adopted.push_back(p.pid);
            }
            // Pondset's own children keep their ids until it reaps them: plain kill is safe for them. One in a
            // session a build's process made (setsid) takes its whole process group along, at once: nothing
            // outside the build can join a group there, and a process that forks and ends without end, its
            // id changing faster than /proc is read, stays in the group.
            for (const pid_t pid : adopted) {
                const pid_t group = ::getpgid(pid);
                if (group > 0 && ::getsid(pid) != ownSession)
                    ::kill(-group, SIGKILL);
                ::kill(pid, SIGKILL);
            }
            // Their descendants too, generation by generation, in the same pass: each one killed cannot fork
            // any more, so a build that forks without end cannot stay ahead of the sweep.
            std::vector<pid_t> parents = adopted;
            for (std::size_t i = 0; i < parents.size(); ++i) {
                for (const ProcessEntry& p : all) {
                    if (p.parent == parents[i] && std::find(parents.begin(), parents.end(), p.pid) == parents.end()) {
                        parents.push_back(p.pid);
                        KillFound(p);
                    }
                }
            }
        }
        if (adopted.empty() || Clock::now() >= deadline)
            return;
        for (const pid_t pid : adopted) {
            int status = 0;
            ::waitpid(pid, &status, WNOHANG);
        }
        std::this_thread::sleep_for(2ms);
    }
}

// Trial-loads the build in pondset-check, a separate program in a process group of its own, under a time
// limit and an address-space limit, with /dev/null for its standard input, output and error: a process the
// build leaves behind holds no descriptor of Pondset's caller. When the checker ends, when the time runs out
// and on a stop request, the checker's group and every process descended from it are killed
// (EndLeftProcesses), so no process a build started outlives the check.
InstallResult TrialLoad(const QString& checker, const QByteArray& build, const std::stop_token& stop)
{
    QByteArray checkerPath = QFile::encodeName(checker);
    QByteArray buildPath = build;
    char* const argv[] = {checkerPath.data(), buildPath.data(), nullptr};
    rlimit memory{};
    const bool limitMemory = CheckMemoryLimited() && ::getrlimit(RLIMIT_AS, &memory) == 0;
    if (limitMemory) {
        memory.rlim_cur = std::min<rlim_t>(memory.rlim_cur, kCheckMemoryLimit);
        memory.rlim_max = std::min<rlim_t>(memory.rlim_max, kCheckMemoryLimit);
        memory.rlim_cur = std::min(memory.rlim_cur, memory.rlim_max);
    }

    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return SystemFailure(errno);
    // The checker's ends lie above the numbers they are moved to in the child (0 and 3), so neither move can
    // overwrite the other, whatever descriptors Pondset was started without.
    const auto above = [](int fd) {
        if (fd < 0 || fd > kCheckerReportFd)
            return fd;
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kCheckerReportFd + 1);
        ::close(fd);
        return moved;
    };
    channel[1] = above(channel[1]);
    const int nullDevice = above(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (channel[1] < 0) {
        const int error = errno;
        ::close(channel[0]);
        if (nullDevice >= 0)
            ::close(nullDevice);
        return SystemFailure(error);
    }
    // Processes the build detaches are adopted by Pondset, not by init, so the sweep below finds them.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const long long oomKillsBefore = OutOfMemoryKills();
    std::unique_lock registering(g_checkersLock);
    const std::vector<ProcessEntry> childrenBefore = OwnChildren();
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        registering.unlock();
        ::close(channel[0]);
        ::close(channel[1]);
        if (nullDevice >= 0)
            ::close(nullDevice);
        return SystemFailure(error);
    }
    if (child == 0) {
        // Only async-signal-safe calls until exec: Pondset's other threads do not exist in this process.
        ::setpgid(0, 0);
        if (limitMemory)
            ::setrlimit(RLIMIT_AS, &memory);
        ::dup2(channel[1], kCheckerReportFd);
        for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            if (nullDevice >= 0)
                ::dup2(nullDevice, standard);
            else
                ::close(standard);
        }
        ::close_range(kCheckerReportFd + 1, ~0U, 0);
        ::execv(argv[0], argv);
        WriteExecFailure(kCheckerReportFd, errno);
        ::_exit(127);
    }
    g_checkers.insert(child);
    registering.unlock();
    ::setpgid(child, child);  // also here, so the group exists before anything is killed
    ::close(channel[1]);
    if (nullDevice >= 0)
        ::close(nullDevice);
    ::fcntl(channel[0], F_SETFL, O_NONBLOCK);

    std::string text;
    const auto drain = [&] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
            if (n > 0) {
                if (text.size() < kReportLimit)
                    text.append(buffer, std::size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return n == 0;  // true at the end of the pipe
        }
    };
    enum class Outcome { Ended, TimedOut, Stopped } outcome = Outcome::Ended;
    const auto deadline = Clock::now() + kCheckTimeLimit;
    bool pipeOpen = true;
    for (;;) {
        siginfo_t info{};
        // WNOWAIT: the checker stays a zombie until the group has been killed, so its id cannot be reused.
        if (::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
            break;
        if (stop.stop_requested()) {
            outcome = Outcome::Stopped;
            break;
        }
        if (Clock::now() >= deadline) {
            outcome = Outcome::TimedOut;
            break;
        }
        if (pipeOpen) {
            pollfd ready{channel[0], POLLIN, 0};
            ::poll(&ready, 1, int(kPollSlice.count()));
            pipeOpen = !drain();
        } else {
            std::this_thread::sleep_for(kPollSlice);
        }
    }
    ::kill(-child, SIGKILL);
    ::kill(child, SIGKILL);
    {
        // Ended, but still a zombie: its id is not reused while the rest is swept.
        siginfo_t info{};
        while (::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
    }
    EndLeftProcesses(child, childrenBefore);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    {
        const std::lock_guard lock(g_checkersLock);
        g_checkers.erase(child);
    }
    drain();  // what the checker wrote before it ended is all in the pipe now
    ::close(channel[0]);

    if (outcome == Outcome::Stopped)
        return Failed(InstallFailure::Cancelled);
    if (outcome == Outcome::TimedOut)
        return Broken(QStringLiteral("сборка драйвера не загрузилась за %1 с").arg(kCheckTimeLimit.count()));
    const CheckReport report = Parse(text);
    if (report.execError == ENOENT)
        return Failed(InstallFailure::Other, QStringLiteral("программа проверки сборки %1 не найдена").arg(checker));
    if (report.execError != 0)
        return Failed(InstallFailure::Other,
                      QStringLiteral("программа проверки сборки %1 не запускается: %2")
                          .arg(checker, QString::fromStdString(fm::DescribeFileError(report.execError))));
    // Out of address space, the loader or the checker says so (the limit makes allocations fail, it never
    // kills). The out-of-memory killer ends a process with SIGKILL and counts it; a SIGKILL without that count
    // growing during the check came from elsewhere (the build itself, an operator) and is named as a signal.
    const bool killedForMemory = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && oomKillsBefore >= 0 &&
                                 OutOfMemoryKills() > oomKillsBefore;
    if (report.noMemory || killedForMemory)
        return Broken(QStringLiteral("недостаточно памяти для проверки сборки"));
    if (WIFSIGNALED(status)) {
        const int number = WTERMSIG(status);
        return Broken(QStringLiteral("загрузка сборки оборвалась сигналом %1 (%2)")
                          .arg(QString::number(number), QString::fromLocal8Bit(::strsignal(number))));
    }
    if (!report.finished) {
        // Ended (exit, _exit) while its constructors ran, or while its names were looked up.
        return Broken(QStringLiteral("сборка завершает процесс при загрузке"));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Broken(QStringLiteral("проверка сборки завершилась с кодом %1").arg(WEXITSTATUS(status)));
    if (!report.loaderError.isEmpty() || !report.loaded)
        return Broken(QStringLiteral("библиотека не загружается (%1)").arg(report.loaderError));
    if (!report.notFunctions.isEmpty()) {
        const QString names = report.notFunctions.join(QStringLiteral(", "));
        return Broken(report.notFunctions.size() == 1 ? QStringLiteral("в сборке нет функции %1").arg(names)
                                                      : QStringLiteral("в сборке нет функций %1").arg(names));
    }
    if (report.functions != int(std::size(kDriverFunctions)))
        return Broken(QStringLiteral("проверка сборки не назвала всех функций"));
    return {};
}

// Names of this run's copy: unique in the process, and the process id keeps them apart between runs.
QByteArray StagedName(const QByteArray& folder, const QByteArray& fileName)
{
    static std::atomic<unsigned> counter{0};
    return folder + "/." + fileName + kStagedInfix + QByteArray::number(::getpid()) + '-' +
           QByteArray::number(counter++);
}

// Copies of runs that were killed before their rename. Only called with the folder's lock held, when no
// other run can be writing one.
void RemoveLeftCopies(const QByteArray& folder, const QByteArray& fileName)
{
    const QString prefix = u'.' + QFile::decodeName(fileName) + QLatin1String(kStagedInfix);
    const QStringList left =
        QDir(QFile::decodeName(folder)).entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : left)
        ::unlink((folder + '/' + QFile::encodeName(name)).constData());
}

}  // namespace

bool CheckMemoryLimited()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

DriverFolders FoldersOf(const QString& programFolder)
{
    const QString program = WithTrailingSlash(programFolder);
    return {program, program, program + QLatin1String(kCheckerFileName)};
}

DriverFolders InstalledFolders()
{
    // canonicalPath resolves the bin/pondset symlink to the program folder that holds the builds.
    return FoldersOf(QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
}

QString BuildPath(const DriverFolders& folders, int index)
{
    return folders.program + QLatin1String(kMakes[index].folder) + u'/' + QLatin1String(kDriverFileName);
}

QString ActiveDriverPath(const DriverFolders& folders)
{
    return folders.target + QLatin1String(kDriverFileName);
}

int ActiveMake(const DriverFolders& folders)
{
    const QFileInfo active(ActiveDriverPath(folders));
    if (!active.exists())
        return kNoActiveDriver;
    QFile activeFile(active.absoluteFilePath());
    if (!active.isFile() || !activeFile.open(QIODevice::ReadOnly))
        return kUnknownActiveDriver;
    const QByteArray bytes = activeFile.readAll();
    for (int i = 0; i < kMakeCount; ++i) {
        QFile build(BuildPath(folders, i));
        if (build.size() == bytes.size() && build.open(QIODevice::ReadOnly) && build.readAll() == bytes)
            return i;
    }
    return kUnknownActiveDriver;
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
        return Broken(QStringLiteral("это не обычный файл"));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{opened.fd};
    struct stat info {};
    if (::fstat(opened.fd, &info) != 0)
        return SystemFailure(errno);
    if (info.st_size == 0)
        return Broken(QStringLiteral("файл пуст"));
    if (CutShort(opened.fd, std::uint64_t(info.st_size)))
        return Broken(QStringLiteral("файл обрезан, в нем нет всей библиотеки"));
    // One install at a time in the folder, from the check to the rename: the run reports what it did itself.
    // A build that is missing or plainly broken is refused before, without waiting for another run.
    FolderLock lock;
    if (InstallResult taken = lock.take(folder + "/." + fileName + kLockSuffix, control); !taken.succeeded())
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
        return Failed(InstallFailure::Other, QStringLiteral("недостаточно памяти, чтобы прочитать сборку"));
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
