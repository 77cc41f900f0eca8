// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/serial/SerialDriver.h"

#include "drivers/serial/SerialBalance.h"
#include "drivers/serial/SerialWindow.h"

#include <QApplication>

namespace fm {

SerialDriver::SerialDriver() : m_balance(std::make_unique<SerialBalance>(DriverProtocol())) {}

SerialDriver::~SerialDriver() = default;

void SerialDriver::init()
{
    m_balance->beginSession();
}

void SerialDriver::done()
{
    m_balance->endSession();
}

void SerialDriver::getWRes(double* weight)
{
    const std::optional<double> w = m_balance->readWeight();
    if (weight && w)
        *weight = *w;
}

double SerialDriver::statusWindow()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        SerialWindow window(*m_balance, QApplication::activeWindow());
        window.exec();
    }
    // The window may open the port outside a polling session; it must not stay open after it.
    if (!m_balance->status().session) {
        m_balance->settle(SerialBalance::CallBudgetMs);
        m_balance->closePort();
    }
    const BalanceStatus& st = m_balance->status();
    return st.live ? *st.live : st.lastGood.value_or(0.0);
}

}  // namespace fm
