// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps exceptions inside the driver: the four exported functions and every widget handler of a driver
// window run their work through NoThrow, since nothing may cross the C interface or Qt's event loop.
#pragma once

#include <utility>

namespace fm {

// Runs work; anything thrown is handed to onFault (which must not throw) or dropped.
template <class Work, class OnFault>
void NoThrow(Work&& work, OnFault&& onFault) noexcept
{
    try {
        std::forward<Work>(work)();
    } catch (...) {
        try {
            std::forward<OnFault>(onFault)();
        } catch (...) {
        }
    }
}

template <class Work>
void NoThrow(Work&& work) noexcept
{
    NoThrow(std::forward<Work>(work), [] {});
}

}  // namespace fm
