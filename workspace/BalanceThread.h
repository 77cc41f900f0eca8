// SPDX-License-Identifier: GPL-3.0-or-later
// Calls the balance driver off the window's thread, so that a slow or silent balance never holds up the
// window: InitPondlink, GetWRes and DonePondlink run one at a time, in the order they were asked for, on one
// thread of their own. What a reading call gave comes back on the thread that created the object, through
// its event loop. TForm1 owns one; GetStatusWindow is not called here (it shows a window).
#pragma once

#include "workspace/BalanceDriver.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QObject;

namespace fm {

class BalanceThread {
public:
    using OnReading = std::function<void(BalanceReading)>;

    BalanceThread();
    // Drops the calls still waiting and their outcomes, and waits for the call under way: by the driver
    // contract GetWRes returns within about a second; then the call given to closeAtEnd, if any. Closing
    // the program therefore never leaves a thread inside the driver.
    ~BalanceThread();
    BalanceThread(const BalanceThread&) = delete;
    BalanceThread& operator=(const BalanceThread&) = delete;

    // Queued behind every call asked for before. `driver` must be bound.
    void init(const BalanceDriver& driver);
    void done(const BalanceDriver& driver);
    // Asks for one reading (ReadBalance); `onReading` gets it (no grams for none, with the driver's reason
    // when it tells one), on this object's thread.
    // Returns false and asks nothing while the reading asked for before has not come back yet: one
    // reading at a time, so readings come back in the order of the ticks that asked for them.
    bool read(const BalanceDriver& driver, OnReading onReading);
    // At the end (the destructor), after the call under way and in place of the calls still waiting:
    // DonePondlink, so that the driver closes the balance while the program still runs. A driver left open
    // is torn down by the library's own static objects after the application object is gone, when its
    // thread can no longer be reached (the serial builds then destroy their port and timers on the wrong
    // thread).
    void closeAtEnd(const BalanceDriver& driver);

    bool readingUnderWay() const { return m_readingUnderWay; }
    // Nothing waiting or running, and every reading handed back.
    bool idle() const { return m_outstanding == 0; }

private:
    void post(std::function<void()> call, std::function<void()> delivered);
    void run();

    std::unique_ptr<QObject> m_receiver;  // on the creating thread: delivers outcomes, dropping them with it
    int m_outstanding = 0;                // creating thread only
    bool m_readingUnderWay = false;       // creating thread only

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_calls;
    bool m_quit = false;
    std::function<void()> m_atEnd;  // run on the thread once it quits
    std::thread m_thread;  // last: starts once everything above exists
};

}  // namespace fm
