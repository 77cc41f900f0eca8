// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/Checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using fm::Real;

TEST(Checked, FaultsRaiseTheirOwnErrorAtTheStep)
{
    EXPECT_THROW(Real(1.0) / 0.0, fm::DivisionByZeroError);
    EXPECT_THROW(Real(0.0) / 0.0, fm::InvalidOperationError);
    EXPECT_THROW(fm::Ln(0.0), fm::InvalidOperationError);
    EXPECT_THROW(fm::Ln(-1.0), fm::InvalidOperationError);
    EXPECT_THROW(fm::Sqrt(-1e-300), fm::InvalidOperationError);
    EXPECT_THROW(Real(1e308) * 10.0, fm::OverflowError);
    EXPECT_THROW(fm::Exp(710.0), fm::OverflowError);
    EXPECT_THROW(Real(std::numeric_limits<double>::quiet_NaN()), fm::InvalidOperationError);
    EXPECT_THROW(Real(-std::numeric_limits<double>::infinity()), fm::OverflowError);
    EXPECT_EQ((Real(1e-300) * 1e-300).value(), 0.0);  // underflow is no fault
}

TEST(Checked, RoundEvenTakesHalvesToTheEvenNeighbourAndRefusesWhatDoesNotFit)
{
    EXPECT_EQ(fm::RoundEven(30.5), 30);
    EXPECT_EQ(fm::RoundEven(31.5), 32);
    EXPECT_EQ(fm::RoundEven(-2.5), -2);
    EXPECT_EQ(fm::Trunc(-1.9), -1);
    EXPECT_EQ(fm::RoundEven(-2147483648.0), INT32_MIN);
    EXPECT_THROW(fm::RoundEven(2147483648.0), fm::InvalidOperationError);
    EXPECT_THROW(fm::Trunc(std::nan("")), fm::InvalidOperationError);
    EXPECT_THROW(fm::RoundEven64(9.3e18), fm::InvalidOperationError);
}

}  // namespace
