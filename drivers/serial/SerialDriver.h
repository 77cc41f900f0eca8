// SPDX-License-Identifier: GPL-3.0-or-later
// The serial balance driver behind the four exported functions of the serial builds: one
// SerialBalance for the make of the build, and its window. Each build defines DriverProtocol().
//
// The balance and its port live on a thread the driver owns, so that any thread may call the exported
// functions: InitPondlink, DonePondlink and GetWRes are carried to that thread and wait there for their
// turn, one at a time, while GetStatusWindow shows the window on the calling (GUI) thread and the window
// talks to the balance without waiting for a GetWRes under way.
#pragma once

#include "drivers/serial/BalanceProtocol.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QThread;

namespace fm {

class SerialBalance;

// The make of this build (defined once per driver build).
std::unique_ptr<BalanceProtocol> DriverProtocol();

class SerialDriver {
public:
    SerialDriver();
    ~SerialDriver();
    void init();
    void done();
    void getWRes(double* weight);
    double statusWindow();
    // GetPondlinkFault (pondlink.h): the latest call's reason for no reading when the balance answered it,
    // UTF-8, cut at a character boundary to fit `size` bytes with its NUL; returns the whole length in bytes,
    // 0 for none. Any thread.
    int fault(char* text, int size) const;

private:
    // Runs `work` on the balance's thread and waits for it.
    void onBalanceThread(const std::function<void()>& work);

    std::unique_ptr<QThread> m_thread;  // null without a QCoreApplication: everything on the caller's thread
    std::unique_ptr<SerialBalance> m_balance;
    mutable std::mutex m_faultLock;
    std::string m_fault;  // the latest call's answerFault(), UTF-8, under m_faultLock
};

}  // namespace fm
