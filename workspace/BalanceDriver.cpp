// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/BalanceDriver.h"

#include "drivers/simulated/SimulationMarker.h"

#include <dlfcn.h>

#include <cmath>
#include <limits>

namespace fm {

std::optional<double> ReadBalance(const BalanceDriver& driver)
{
    double reading = std::numeric_limits<double>::quiet_NaN();
    driver.readWeight(&reading);
    if (!std::isfinite(reading))
        return std::nullopt;
    return reading;
}

bool IsSimulatedBuild(const void* driverFunction)
{
    // Asks the very library the driver functions came from, not the whole process, so that nothing else
    // loaded can lend the mark to a real driver.
    Dl_info info{};
    if (!dladdr(driverFunction, &info) || !info.dli_fname)
        return false;
    void* library = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return false;
    const bool marked = dlsym(library, PONDLINK_SIMULATION_MARKER) != nullptr;
    dlclose(library);
    return marked;
}

}  // namespace fm
