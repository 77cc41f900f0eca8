// SPDX-License-Identifier: GPL-3.0-or-later
// A slow disk for process tests, loaded into the program with LD_PRELOAD: with FM_SLOW_SYNC_MARK set, the
// first fsync of a regular file creates that marker file and then waits FM_SLOW_SYNC_SECONDS (30 by
// default) before it syncs, so the test can send a signal while a write is in progress. A signal handler
// that returns cuts the wait short. Without the variable nothing changes.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<bool> g_slowed{false};
}

extern "C" __attribute__((visibility("default"))) int fsync(int fd)
{
    const char* mark = std::getenv("FM_SLOW_SYNC_MARK");
    struct stat st {};
    if (mark && *mark && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !g_slowed.exchange(true)) {
        const int markFd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (markFd >= 0)
            ::close(markFd);
        const char* seconds = std::getenv("FM_SLOW_SYNC_SECONDS");
        timespec wait{seconds ? std::atol(seconds) : 30, 0};
        ::nanosleep(&wait, nullptr);
    }
    return int(::syscall(SYS_fsync, fd));
}
