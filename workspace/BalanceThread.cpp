// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/BalanceThread.h"

#include "drivers/common/HandOver.h"

#include <QObject>

#include <utility>

namespace fm {

BalanceThread::BalanceThread() : m_receiver(std::make_unique<QObject>()), m_thread([this] { run(); }) {}

BalanceThread::~BalanceThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
    // Outcomes posted but not yet delivered go with the receiver.
    m_receiver.reset();
}

void BalanceThread::post(std::function<void()> call, std::function<void()> delivered)
{
    ++m_outstanding;
    QObject* receiver = m_receiver.get();
    auto job = [this, receiver, call = std::move(call), delivered = std::move(delivered)]() mutable {
        call();
        // What the call shares with its delivery (a reading) is let go here first, so that the delivery holds
        // the last of it and frees it on the receiving thread.
        call = nullptr;
        CallOnThreadOf(
            receiver,
            [this, delivered = std::move(delivered)] {
                --m_outstanding;
                delivered();
            },
            Qt::QueuedConnection);
    };
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void BalanceThread::init(const BalanceDriver& driver)
{
    post([init = driver.init] { init(); }, [] {});
}

void BalanceThread::done(const BalanceDriver& driver)
{
    post([done = driver.done] { done(); }, [] {});
}

bool BalanceThread::read(const BalanceDriver& driver, OnReading onReading)
{
    if (m_readingUnderWay)
        return false;
    m_readingUnderWay = true;
    auto reading = std::make_shared<BalanceReading>();
    post([driver, reading] { *reading = ReadBalance(driver); },
         [this, reading, onReading = std::move(onReading)] {
             m_readingUnderWay = false;
             onReading(*reading);
         });
    return true;
}

void BalanceThread::closeAtEnd(const BalanceDriver& driver)
{
    std::lock_guard lock(m_mutex);
    m_atEnd = [done = driver.done] { done(); };
}

void BalanceThread::run()
{
    for (;;) {
        std::function<void()> call;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_calls.empty(); });
            if (m_quit) {
                call = std::move(m_atEnd);
                lock.unlock();
                if (call)
                    call();
                return;
            }
            call = std::move(m_calls.front());
            m_calls.pop_front();
        }
        call();
    }
}

}  // namespace fm
