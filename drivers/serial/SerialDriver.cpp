// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/serial/SerialDriver.h"

#include "drivers/common/DriverLanguage.h"
#include "drivers/common/HandOver.h"
#include "drivers/common/NoThrow.h"
#include "drivers/serial/SerialBalance.h"
#include "drivers/serial/SerialWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <climits>

namespace fm {

namespace {

constexpr char TranslationName[] = "serial";  // translations/serial_<language>.ts

}  // namespace

SerialDriver::SerialDriver() : m_balance(std::make_unique<SerialBalance>(DriverProtocol()))
{
    // Without an application there is no event loop for a thread of its own; such a host (a plain test)
    // keeps to one thread anyway.
    if (!QCoreApplication::instance())
        return;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("pondlink serial"));
    m_balance->moveToThread(m_thread.get());
    m_thread->start();
}

SerialDriver::~SerialDriver()
{
    if (!m_thread)
        return;
    // The balance, its port and its timer go on their own thread, as the thread ends.
    onBalanceThread([this] { m_balance.release()->deleteLater(); });
    m_thread->quit();
    m_thread->wait();
}

void SerialDriver::onBalanceThread(const std::function<void()>& work)
{
    if (!m_thread || QThread::currentThread() == m_thread.get()) {
        work();
        return;
    }
    // Exceptions stay on the balance's thread; the exported function reports nothing anyway.
    CallOnThreadOf(m_balance.get(), [&work] { NoThrow(work); }, Qt::BlockingQueuedConnection);
}

void SerialDriver::init()
{
    // Before the session starts making texts on the balance's thread.
    FollowApplicationLanguage(TranslationName);
    onBalanceThread([this] { m_balance->beginSession(); });
}

void SerialDriver::done()
{
    onBalanceThread([this] { m_balance->endSession(); });
}

void SerialDriver::getWRes(double* weight)
{
    // Only a fresh, whole reading is written; otherwise the caller's slot stays as it was.
    const QDeadlineTimer deadline(SerialBalance::CallBudgetMs);
    FollowApplicationLanguageOnce(TranslationName);
    std::optional<double> w;
    std::string why;
    onBalanceThread([this, &w, &why, deadline] {
        w = m_balance->readWeight(deadline);
        why = m_balance->answerFault().toStdString();
    });
    {
        const std::lock_guard lock(m_faultLock);
        m_fault = std::move(why);
    }
    if (weight && w)
        *weight = *w;
}

int SerialDriver::fault(char* text, int size) const
{
    const std::lock_guard lock(m_faultLock);
    if (text && size > 0) {
        std::size_t n = std::min(m_fault.size(), std::size_t(size) - 1);
        // Not inside a character: back up over UTF-8 continuation bytes (10xxxxxx).
        while (n > 0 && n < m_fault.size() && (static_cast<unsigned char>(m_fault[n]) & 0xC0) == 0x80)
            --n;
        m_fault.copy(text, n);
        text[n] = '\0';
    }
    return static_cast<int>(std::min<std::size_t>(m_fault.size(), INT_MAX));
}

double SerialDriver::statusWindow()
{
    FollowApplicationLanguage(TranslationName);
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        SerialWindow window(*m_balance, QApplication::activeWindow());
        window.exec();
    }
    // The window may open the port outside a polling session; it must not stay open after it. During a
    // session nothing is waited for here: a GetWRes under way must not hold up the closing window.
    if (!m_balance->status().session) {
        onBalanceThread([this] {
            if (!m_balance->status().session) {
                m_balance->settle(SerialBalance::CallBudgetMs);
                m_balance->closePort();
            }
        });
    }
    const BalanceStatus st = m_balance->status();
    return st.live ? *st.live : st.lastGood.value_or(0.0);
}

}  // namespace fm
