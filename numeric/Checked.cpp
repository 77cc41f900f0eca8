// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/Checked.h"

#include <limits>

namespace fm {

void RaiseDivisionByZero() { throw DivisionByZeroError(); }
void RaiseInvalidOperation() { throw InvalidOperationError(); }
void RaiseOverflow() { throw OverflowError(); }

std::string UserText(const std::exception& error)
{
    if (const auto* arithmetic = dynamic_cast<const ArithmeticError*>(&error))
        return TranslateText("fm::ArithmeticError", arithmetic->userText());
    return error.what();
}

namespace {

template <class Int>
Int checkedToInt(double v)
{
    // Compare in double: the bounds of int32 are exact; for int64 the upper bound 2^63 is exact and excluded.
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hiExclusive = -lo;
    if (!(v >= lo && v < hiExclusive))  // also false for NaN
        RaiseInvalidOperation();
    return static_cast<Int>(v);
}

}  // namespace

int32_t RoundEven(double v) { return checkedToInt<int32_t>(std::nearbyint(v)); }
int64_t RoundEven64(double v) { return checkedToInt<int64_t>(std::nearbyint(v)); }
int32_t Trunc(double v) { return checkedToInt<int32_t>(std::trunc(v)); }

}  // namespace fm
