// SPDX-License-Identifier: GPL-3.0-or-later
// Tolerance comparison shared by the numeric tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace fm::test {

// |a - b| <= rel * max(1, |b|): relative for large values, absolute near zero.
inline ::testing::AssertionResult Close(double a, double b, double rel = 1e-12)
{
    if (std::fabs(a - b) <= rel * std::max(1.0, std::fabs(b)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " differs from " << b << " by " << (a - b);
}

}  // namespace fm::test
