// SPDX-License-Identifier: GPL-3.0-or-later
// Defines the four exported driver functions of pondlink.h over one driver object, so a driver build states
// only which object it drives. The object has init(), done(), getWRes(double*) and statusWindow() (returns
// the reading); each call runs inside NoThrow, so nothing thrown crosses the C interface, and
// GetStatusWindow returns 0 when its call fails.
#pragma once

#include "drivers/common/NoThrow.h"
#include "drivers/pondlink.h"

// instanceExpression: an expression naming the build's driver object, evaluated on every call, e.g.
// driver() for a function returning a reference to a function-local static.
#define FALLMASS_PONDLINK_EXPORTS(instanceExpression)                                \
    extern "C" {                                                                     \
    PONDLINK_API void InitPondlink(void)                                             \
    {                                                                                \
        fm::NoThrow([] { (instanceExpression).init(); });                            \
    }                                                                                \
    PONDLINK_API void DonePondlink(void)                                             \
    {                                                                                \
        fm::NoThrow([] { (instanceExpression).done(); });                            \
    }                                                                                \
    PONDLINK_API void PONDLINK_CALL GetWRes(double* weight)                          \
    {                                                                                \
        fm::NoThrow([weight] { (instanceExpression).getWRes(weight); });             \
    }                                                                                \
    PONDLINK_API double GetStatusWindow(void)                                        \
    {                                                                                \
        double result = 0.0;                                                         \
        fm::NoThrow([&result] { result = (instanceExpression).statusWindow(); });    \
        return result;                                                               \
    }                                                                                \
    }
