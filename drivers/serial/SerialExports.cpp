// The four exported functions of a serial balance driver build, over one SerialDriver of the build's make.
#include "drivers/common/NoThrow.h"
#include "drivers/pondlink.h"
#include "drivers/serial/SerialDriver.h"

namespace {

fm::SerialDriver& driver()
{
    static fm::SerialDriver instance;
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
    fm::NoThrow([weight] { driver().getWRes(weight); });
}

PONDLINK_API double GetStatusWindow(void)
{
    double result = 0.0;
    fm::NoThrow([&result] { result = driver().statusWindow(); });
    return result;
}

}  // extern "C"
