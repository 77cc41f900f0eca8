// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/WriteTermination.h"

#include <atomic>
#include <csignal>
#include <cstring>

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
constexpr int SlotCount = 16;

TemporarySlot g_slots[SlotCount];
std::atomic<int> g_writes{0};
std::atomic<int> g_inPlace{0};
std::atomic<int> g_pendingSignal{0};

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

InPlace::InPlace() { g_inPlace.fetch_add(1); }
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
    const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int error = errno;
    if (fd >= 0 && std::strlen(name) < sizeof g_slots[0].name) {
        for (int i = 0; i < SlotCount; ++i) {
            int expected = Free;
            if (g_slots[i].state.compare_exchange_strong(expected, Filling)) {
                g_slots[i].folder = folder;
                std::strcpy(g_slots[i].name, name);
                g_slots[i].state.store(Held);
                slot = i;
                break;
            }
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return fd;
}

void ForgetTemporary(int slot)
{
    if (slot >= 0 && slot < SlotCount)
        g_slots[slot].state.store(Free);
}

}  // namespace writes

}  // namespace fm
