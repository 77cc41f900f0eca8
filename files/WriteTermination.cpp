// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/WriteTermination.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace fm {

namespace {

// Lock-free atomics only: the handlers read all of this.
struct TemporarySlot {
    std::atomic<int> state{0};  // Free, Filling or Held
    int folder = -1;
    char name[256] = {};
};
constexpr int Free = 0;
constexpr int Filling = 1;
constexpr int Held = 2;
constexpr int SlotCount = 64;

TemporarySlot g_slots[SlotCount];
std::atomic<int> g_writes{0};
std::atomic<int> g_inPlace{0};
std::atomic<int> g_pendingSignal{0};
// The handshake between the end of the process, which may be taken on any thread, and the creation of
// temporary files and the start of in-place rewrites: a creating thread counts itself in g_creating (a
// rewriting one in g_inPlace) and then looks at g_ending; the ending thread sets g_ending and then waits for
// both counts to fall to zero. All in sequential consistency, so either a thread sees the end coming and
// starts nothing, or the ending thread sees it and waits until its file is on record or its rewrite done.
// After that no new file is created, and the record no longer changes under the handler that removes what
// it holds.
std::atomic<int> g_creating{0};
std::atomic<int> g_ending{0};

static_assert(std::atomic<int>::is_always_lock_free);

void removeTemporaries() noexcept
{
    for (TemporarySlot& slot : g_slots)
        if (slot.state.load() == Held)
            ::unlinkat(slot.folder, slot.name, 0);
}

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

extern "C" void endOnSignal(int signal)
{
    if (!EndIfWriting(signal))
        EndBySignal(signal);
}

}  // namespace

bool EndIfWriting(int signal) noexcept
{
    if (g_writes.load() == 0)
        return false;
    if (g_inPlace.load() > 0) {
        g_pendingSignal.store(signal);
        return true;
    }
    EndBySignal(signal);
}

void EndBySignal(int signal) noexcept
{
    g_ending.store(1);
    // An in-place rewrite on another thread that began before the end was seen is let finish, and its
    // thread ends the process too when it is done, so it cannot go on past it.
    if (g_inPlace.load() != 0)
        g_pendingSignal.store(signal);
    // The creating threads hold the termination signals blocked, so none of them is this one; each is at
    // most one openat from being done. A thread in an in-place rewrite never comes here (the signal is held
    // for it), so the rewrites waited for are on other threads.
    while (g_creating.load() != 0 || g_inPlace.load() != 0) {
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
    removeTemporaries();
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // Inside the handler the signal is blocked; unblocked, the raised one takes its default action at once.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::raise(signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::_exit(128 + signal);
}

void EndOnTerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = endOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old = {};
        // A signal the caller was started to ignore (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

namespace writes {

InProgress::InProgress() { g_writes.fetch_add(1); }
InProgress::~InProgress() { g_writes.fetch_sub(1); }

InPlace::InPlace()
{
    // The same handshake as for temporary files: a rewrite that would begin after the process began to end
    // does not begin, the file stays untouched, and this thread waits for the end.
    g_inPlace.fetch_add(1);
    if (g_ending.load() != 0) {
        g_inPlace.fetch_sub(1);
        for (;;)
            ::pause();
    }
}
InPlace::~InPlace()
{
    if (g_inPlace.fetch_sub(1) == 1) {
        const int signal = g_pendingSignal.exchange(0);
        if (signal != 0)
            EndBySignal(signal);
    }
}

int CreateTemporary(int folder, const char* name, int& slot)
{
    slot = -1;
    const sigset_t block = terminationSignals();
    sigset_t old;
    ::pthread_sigmask(SIG_BLOCK, &block, &old);
    g_creating.fetch_add(1);
    if (g_ending.load() != 0) {
        // The process is ending on another thread, which removes every temporary file on record: nothing new
        // may be made now. This thread waits for the end, its signals still blocked.
        g_creating.fetch_sub(1);
        for (;;)
            ::pause();
    }
    // A place on the record first: a file that could not be put on record is not made at all.
    int error = EMFILE;
    int fd = -1;
    for (int i = 0; i < SlotCount && std::strlen(name) < sizeof g_slots[0].name; ++i) {
        int expected = Free;
        if (g_slots[i].state.compare_exchange_strong(expected, Filling)) {
            fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            error = errno;
            if (fd < 0) {
                g_slots[i].state.store(Free);
                break;
            }
            g_slots[i].folder = folder;
            std::strcpy(g_slots[i].name, name);
            g_slots[i].state.store(Held);
            slot = i;
            break;
        }
    }
    g_creating.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return fd;
}

void ForgetTemporary(int slot)
{
    if (slot >= 0 && slot < SlotCount)
        g_slots[slot].state.store(Free);
}

void WaitIfEnding() noexcept
{
    if (g_ending.load() == 0)
        return;
    for (;;)
        ::pause();
}

}  // namespace writes

}  // namespace fm
