// SPDX-License-Identifier: GPL-3.0-or-later
// Calls handed to an object's own thread through its event loop (the balance thread's readings, the serial
// driver's calls, the archive writer's news), made so that ThreadSanitizer sees their order too. Qt passes
// such a call over under a lock inside its own library, which ThreadSanitizer cannot see in a Qt not built
// for it: it would take the call's captures, and everything the sending thread wrote before, as racing with
// the receiving thread. Outside a ThreadSanitizer build this is QMetaObject::invokeMethod and nothing more.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FM_HAND_OVER_TOLD
#endif
#endif
#if defined(__SANITIZE_THREAD__) && !defined(FM_HAND_OVER_TOLD)
#define FM_HAND_OVER_TOLD
#endif

#if defined(FM_HAND_OVER_TOLD)
extern "C" {
void __tsan_acquire(void* addr);
void __tsan_release(void* addr);
void __tsan_ignore_thread_begin();
void __tsan_ignore_thread_end();
}
#endif

namespace fm {

namespace handover {

// Everything this thread did so far happens before a later TakeOver of `at` on any thread.
inline void Give([[maybe_unused]] const void* at)
{
#if defined(FM_HAND_OVER_TOLD)
    __tsan_release(const_cast<void*>(at));
#endif
}

inline void TakeOver([[maybe_unused]] const void* at)
{
#if defined(FM_HAND_OVER_TOLD)
    __tsan_acquire(const_cast<void*>(at));
#endif
}

// Qt copies the call into an object of its own on the sending thread; the receiving thread gets it only
// after the hand-over, which the checker is told about on both sides, so these copies are not watched.
struct UnwatchedCopy {
#if defined(FM_HAND_OVER_TOLD)
    UnwatchedCopy() { __tsan_ignore_thread_begin(); }
    ~UnwatchedCopy() { __tsan_ignore_thread_end(); }
#else
    UnwatchedCopy() = default;
#endif
    UnwatchedCopy(const UnwatchedCopy&) = delete;
    UnwatchedCopy& operator=(const UnwatchedCopy&) = delete;
};

}  // namespace handover

// Runs `call` on `receiver`'s thread: from its event loop (Qt::QueuedConnection), there while this thread
// waits (Qt::BlockingQueuedConnection, never to this thread's own objects) or here (Qt::DirectConnection).
// Everything done before is visible to the call; after a blocking call, everything the call did is visible.
template <typename Call>
void CallOnThreadOf(QObject* receiver, Call call, Qt::ConnectionType type)
{
    if (type == Qt::DirectConnection) {
        call();
        return;
    }
    handover::Give(receiver);
    {
        [[maybe_unused]] const handover::UnwatchedCopy unwatched;
        QMetaObject::invokeMethod(
            receiver,
            [receiver, call = std::move(call)]() mutable {
                handover::TakeOver(receiver);
                call();
                handover::Give(receiver);
            },
            type);
    }
    if (type == Qt::BlockingQueuedConnection)
        handover::TakeOver(receiver);
}

}  // namespace fm
