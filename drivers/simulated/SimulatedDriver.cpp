// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated balance driver build: the four exported functions over one SimulatedDriver.
#include "drivers/simulated/SimulatedDriver.h"

#include "drivers/common/DriverLanguage.h"
#include "drivers/common/PondlinkExports.h"
#include "drivers/simulated/SimulatedWindow.h"
#include "drivers/simulated/SimulationMarker.h"

#include <QApplication>

namespace fm {

double SimulatedDriver::wallSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_epoch).count();
}

void SimulatedDriver::init()
{
    std::lock_guard lock(m_mutex);
    m_clock.start(wallSeconds());
    m_connected = true;
}

void SimulatedDriver::done()
{
    std::lock_guard lock(m_mutex);
    m_connected = false;
}

double SimulatedDriver::reading()
{
    std::lock_guard lock(m_mutex);
    return m_balance.reading(m_clock.simulatedSeconds(wallSeconds()));
}

void SimulatedDriver::tare()
{
    std::lock_guard lock(m_mutex);
    m_balance.tare(m_clock.simulatedSeconds(wallSeconds()));
}

void SimulatedDriver::setSpeed(double factor)
{
    std::lock_guard lock(m_mutex);
    m_clock.setSpeed(factor, wallSeconds());
}

double SimulatedDriver::speed() const
{
    std::lock_guard lock(m_mutex);
    return m_clock.speed();
}

bool SimulatedDriver::started() const
{
    std::lock_guard lock(m_mutex);
    return m_clock.started();
}

bool SimulatedDriver::connected() const
{
    std::lock_guard lock(m_mutex);
    return m_connected;
}

double SimulatedDriver::simulatedSeconds() const
{
    std::lock_guard lock(m_mutex);
    return m_clock.simulatedSeconds(wallSeconds());
}

void SimulatedDriver::getWRes(double* weight)
{
    const double w = reading();
    if (weight)
        *weight = w;
}

double SimulatedDriver::statusWindow()
{
    // Only a widget application can show a window; any other host just gets the reading.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // All of this build's texts are in its window, made here on the application's thread.
        FollowApplicationLanguage("simulated");
        SimulatedWindow window(*this, QApplication::activeWindow());
        window.exec();
    }
    return reading();
}

}  // namespace fm

namespace {

fm::SimulatedDriver& driver()
{
    static fm::SimulatedDriver instance;
    return instance;
}

}  // namespace

FALLMASS_PONDLINK_EXPORTS(driver())

extern "C" PONDLINK_API int PondlinkSimulation(void) { return 1; }
