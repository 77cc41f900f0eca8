// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/BalanceDriver.h"

#include "drivers/simulated/SimulationMarker.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace fm {

namespace {

// A reason longer than this is cut (the status bar could not show it anyway).
constexpr int MaxFaultBytes = 1024;

// The driver's reason for no reading, asked right after the call it belongs to.
QString AnswerFault(PondlinkFaultFunction readFault)
{
    if (!readFault)
        return {};
    char text[MaxFaultBytes] = {};
    const int length = readFault(text, MaxFaultBytes);
    if (length <= 0)
        return {};
    // The driver cuts at a character boundary and ends the text with a NUL; a text without one is not used.
    const void* end = std::memchr(text, '\0', MaxFaultBytes);
    return end ? QString::fromUtf8(text, static_cast<const char*>(end) - text) : QString();
}

// The symbol `name` of the loaded library that holds `driverFunction` only, not of the whole process, so that
// nothing else loaded can lend it to the driver.
void* SymbolOfDriverLibrary(const void* driverFunction, const char* name)
{
    Dl_info info{};
    if (!dladdr(driverFunction, &info) || !info.dli_fname)
        return nullptr;
    void* library = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    void* symbol = dlsym(library, name);
    // The library stays loaded (the program is linked against it), so the address stays valid.
    dlclose(library);
    return symbol;
}

}  // namespace

BalanceReading ReadBalance(const BalanceDriver& driver)
{
    double reading = std::numeric_limits<double>::quiet_NaN();
    driver.readWeight(&reading);
    if (std::isfinite(reading))
        return {reading, {}};
    return {std::nullopt, AnswerFault(driver.readFault)};
}

bool IsSimulatedBuild(const void* driverFunction)
{
    return SymbolOfDriverLibrary(driverFunction, PONDLINK_SIMULATION_MARKER) != nullptr;
}

PondlinkFaultFunction FaultFunctionOf(const void* driverFunction)
{
    return reinterpret_cast<PondlinkFaultFunction>(SymbolOfDriverLibrary(driverFunction, PONDLINK_FAULT_FUNCTION));
}

}  // namespace fm
