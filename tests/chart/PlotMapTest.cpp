// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's mapping read backwards, as the coordinate read-out does: the values at the pixels strictly
// inside the frame.
#include "chart/PlotMap.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Reading the mapping backwards must agree with reading it forwards, both at the frame's ends and
// at each pixel between them.
TEST(PlotMap, ValuesAtPixelsInvertThePixelsOfValues)
{
    const fm::PlotMap map{450, 220, -3.0, 11.0, 0.25, 4.0};
    // The frame's own lines give the range ends exactly. Rows count downwards, so the lowest y
    // value belongs to row 170 and the highest to the top row.
    EXPECT_EQ(map.xAt(fm::PlotLeft).value(), -3.0);
    EXPECT_EQ(map.xAt(400).value(), 11.0);
    EXPECT_EQ(map.yAt(170).value(), 0.25);
    EXPECT_EQ(map.yAt(fm::PlotTop).value(), 4.0);
    // The x range of 14 spans 350 columns, 0.04 each, so column 51 reads about -2.96 and must map
    // back to 51. The tolerance only absorbs rounding in doubles.
    for (int c = 51; c < 400; ++c)
        EXPECT_NEAR(map.column(map.xAt(c).value()).value(), c, 1e-9) << c;
    for (int r = 21; r < 170; ++r)
        EXPECT_NEAR(map.row(map.yAt(r).value()).value(), r, 1e-9) << r;
}

TEST(PlotMap, InsideThePlotMeansStrictlyInsideTheFrame)
{
    const fm::PlotMap map{450, 220, 0.0, 1.0, 0.0, 1.0};  // frame: columns 50 and 400, rows 20 and 170
    struct Case {
        int c, r;
        bool inside;
    };
    // The first two points are opposite inner corners, one pixel from the frame; each of the
    // others lies on a different side of it.
    for (const Case& k : {Case{51, 21, true}, Case{399, 169, true}, Case{50, 100, false}, Case{400, 100, false},
                          Case{100, 20, false}, Case{100, 170, false}})
        EXPECT_EQ(map.insidePlot(k.c, k.r), k.inside) << k.c << "," << k.r;
}

TEST(PlotMap, RangesThatCannotBeMappedRaise)
{
    const double inf = std::numeric_limits<double>::infinity();
    // One end of the range read is infinite while the other axis stays finite, so the error has to
    // come from that range.
    EXPECT_THROW(fm::PlotMap({450, 220, 0.0, inf, 0.0, 1.0}).xAt(100), fm::ArithmeticError);
    EXPECT_THROW(fm::PlotMap({450, 220, 0.0, 1.0, -inf, 1.0}).yAt(100), fm::ArithmeticError);
}

}  // namespace
