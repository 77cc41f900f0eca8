// The simulated balance driver build: the four exported functions over one SimulatedDriver.
#include "drivers/simulated/SimulatedDriver.h"

#include "drivers/common/NoThrow.h"
#include "drivers/pondlink.h"
#include "drivers/simulated/SimulatedWindow.h"

#include <QApplication>

namespace fm {

double SimulatedDriver::wallSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_epoch).count();
}

void SimulatedDriver::init()
{
    m_clock.start(wallSeconds());
    m_connected = true;
}

void SimulatedDriver::done()
{
    m_connected = false;
}

double SimulatedDriver::reading()
{
    return m_balance.reading(m_clock.simulatedSeconds(wallSeconds()));
}

void SimulatedDriver::tare()
{
    m_balance.tare(m_clock.simulatedSeconds(wallSeconds()));
}

void SimulatedDriver::setSpeed(double factor)
{
    m_clock.setSpeed(factor, wallSeconds());
}

double SimulatedDriver::showStatusWindow()
{
    // Only a widget application can show a window; any other host just gets the reading.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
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

extern "C" {

PONDLINK_API void InitPondlink(void)
{
    fm::NoThrow([] { driver().init(); });
}

PONDLINK_API void DonePondlink(void)
{
    fm::NoThrow([] { driver().done(); });
}

PONDLINK_API void PONDLINK_CALL GetWRes(double* weight)
{
    fm::NoThrow([weight] {
        const double w = driver().reading();
        if (weight)
            *weight = w;
    });
}

PONDLINK_API double GetStatusWindow(void)
{
    double result = 0.0;
    fm::NoThrow([&result] { result = driver().showStatusWindow(); });
    return result;
}

}  // extern "C"
