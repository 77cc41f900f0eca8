// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/TrialLoad.h"

#include "files/FileError.h"
#include "installer/check/CheckReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pondset {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What a trial load may say before the rest is dropped: a build that prints without end cannot fill Pondset.
constexpr std::size_t ReportLimit = 64 * 1024;
constexpr auto PollSlice = 20ms;

// Why a build is refused, in the program's language. The words of the checker's report stay as they are:
// only Pondset reads them.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(pondset::TrialLoad)
};

InstallResult Broken(const QString& detail)
{
    return {InstallFailure::BrokenBuild, detail};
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
        if (word == check::Loaded)
            report.loaded = true;
        else if (word == check::Finished)
            report.finished = true;
        else if (word == check::NoMemory)
            report.noMemory = true;
        else if (word == check::ExecFailed)
            report.execError = std::atoi(rest.c_str());
        else if (word == check::LoadError)
            report.loaderError = QString::fromLocal8Bit(rest);
        else if (word == check::Function)
            ++report.functions;
        else if (word == check::Data || word == check::Missing)
            report.notFunctions << QString::fromLocal8Bit(rest);
        report.finished = report.finished && word == check::Finished;  // counts only as the last line
    }
    return report;
}

// The report's line of a checker that could not be started, with the errno's digits, written without the
// allocator (between fork and exec).
void WriteExecFailure(int fd, int error)
{
    char text[32];
    std::size_t length = 0;
    for (const char* word = check::ExecFailed; *word; ++word)
        text[length++] = *word;
    text[length++] = ' ';
    char digits[16];
    int n = 0;
    do {
        digits[n++] = char('0' + error % 10);
        error /= 10;
    } while (error > 0 && n < int(sizeof digits));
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
    const auto deadline = Clock::now() + CheckTimeLimit;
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

}  // namespace

bool CheckMemoryLimited()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

InstallResult TrialLoad(const QString& checker, const QByteArray& build, const std::stop_token& stop)
{
    QByteArray checkerPath = QFile::encodeName(checker);
    QByteArray buildPath = build;
    char* const argv[] = {checkerPath.data(), buildPath.data(), nullptr};
    rlimit memory{};
    const bool limitMemory = CheckMemoryLimited() && ::getrlimit(RLIMIT_AS, &memory) == 0;
    if (limitMemory) {
        memory.rlim_cur = std::min<rlim_t>(memory.rlim_cur, CheckMemoryLimit);
        memory.rlim_max = std::min<rlim_t>(memory.rlim_max, CheckMemoryLimit);
        memory.rlim_cur = std::min(memory.rlim_cur, memory.rlim_max);
    }

    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return SystemFailure(errno);
    // The checker's ends lie above the numbers they are moved to in the child (0 and 3), so neither move can
    // overwrite the other, whatever descriptors Pondset was started without.
    const auto above = [](int fd) {
        if (fd < 0 || fd > check::ReportFd)
            return fd;
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, check::ReportFd + 1);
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
        ::dup2(channel[1], check::ReportFd);
        for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            if (nullDevice >= 0)
                ::dup2(nullDevice, standard);
            else
                ::close(standard);
        }
        ::close_range(check::ReportFd + 1, ~0U, 0);
        ::execv(argv[0], argv);
        WriteExecFailure(check::ReportFd, errno);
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
                if (text.size() < ReportLimit)
                    text.append(buffer, std::size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return n == 0;  // true at the end of the pipe
        }
    };
    enum class Outcome { Ended, TimedOut, Stopped } outcome = Outcome::Ended;
    const auto deadline = Clock::now() + CheckTimeLimit;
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
            ::poll(&ready, 1, int(PollSlice.count()));
            pipeOpen = !drain();
        } else {
            std::this_thread::sleep_for(PollSlice);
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
        return {InstallFailure::Cancelled, {}};
    if (outcome == Outcome::TimedOut)
        return Broken(Texts::tr("сборка драйвера не загрузилась за %1 с").arg(CheckTimeLimit.count()));
    const CheckReport report = Parse(text);
    if (report.execError == ENOENT)
        return {InstallFailure::Other, Texts::tr("программа проверки сборки %1 не найдена").arg(checker)};
    if (report.execError != 0)
        return {InstallFailure::Other,
                Texts::tr("программа проверки сборки %1 не запускается: %2")
                    .arg(checker, QString::fromStdString(fm::DescribeFileError(report.execError)))};
    // Out of address space, the loader or the checker says so (the limit makes allocations fail, it never
    // kills). The out-of-memory killer ends a process with SIGKILL and counts it; a SIGKILL without that count
    // growing during the check came from elsewhere (the build itself, an operator) and is named as a signal.
    const bool killedForMemory = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && oomKillsBefore >= 0 &&
                                 OutOfMemoryKills() > oomKillsBefore;
    if (report.noMemory || killedForMemory)
        return Broken(Texts::tr("недостаточно памяти для проверки сборки"));
    if (WIFSIGNALED(status)) {
        const int number = WTERMSIG(status);
        return Broken(Texts::tr("загрузка сборки оборвалась сигналом %1 (%2)")
                          .arg(QString::number(number), QString::fromLocal8Bit(::strsignal(number))));
    }
    if (!report.finished) {
        // Ended (exit, _exit) while its constructors ran, or while its names were looked up.
        return Broken(Texts::tr("сборка завершает процесс при загрузке"));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Broken(Texts::tr("проверка сборки завершилась с кодом %1").arg(WEXITSTATUS(status)));
    if (!report.loaderError.isEmpty() || !report.loaded)
        return Broken(Texts::tr("библиотека не загружается (%1)").arg(report.loaderError));
    if (!report.notFunctions.isEmpty()) {
        const QString names = report.notFunctions.join(QStringLiteral(", "));
        return Broken(report.notFunctions.size() == 1 ? Texts::tr("в сборке нет функции %1").arg(names)
                                                      : Texts::tr("в сборке нет функций %1").arg(names));
    }
    if (report.functions != int(std::size(check::DriverFunctions)))
        return Broken(Texts::tr("проверка сборки не назвала всех функций"));
    return {};
}

}  // namespace pondset
