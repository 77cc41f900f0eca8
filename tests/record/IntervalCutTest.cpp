// SPDX-License-Identifier: GPL-3.0-or-later
// The interval cut on plain records: which samples stay, how their times shift, what stays untouched.
#include "record/IntervalCut.h"
#include "record/SmoothingWeight.h"

#include "numeric/Checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Fractions of the dialog's marker columns: (x - 50) / 350.
double column(int x) { return (x - 50) / 350.0; }

class IntervalCut : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_record = std::make_unique<MeasureRecord>();
        FillTestExample(d());
        // Slots above Count hold leftovers of an earlier series; the cut must not touch them.
        for (int i = 600; i < MaxSamples; ++i) {
            d().Time[i] = -1.0 - i;
            d().Mass[i] = -2.0 - i;
        }
        d().CalcPoints = 17;
        d().Height = 0.25;
    }
    TMeasureData& d() { return m_record->data; }

    std::unique_ptr<MeasureRecord> m_record;
};

TEST_F(IntervalCut, LinesAtTheirStartKeep173To428AsOneTo256)
{
    fm::CutInterval(d(), column(150), column(300));
    ASSERT_EQ(d().Count, 256);
    for (int i = 1; i <= 256; ++i) {
        EXPECT_EQ(d().Time[i - 1], i);
        EXPECT_EQ(d().Mass[i - 1], std::log(double(i + 172 + 50)) / 12) << i;  // the sample at 172 + i s
    }
}

TEST_F(IntervalCut, WholeRangeKeepsEverySampleAndStartsAtOneStep)
{
    for (int i = 1; i <= 600; ++i)
        d().Time[i - 1] = 100.0 + 5.0 * i;  // polled every 5 s, first sample at 105 s
    fm::CutInterval(d(), column(50), column(400));
    ASSERT_EQ(d().Count, 600);
    EXPECT_EQ(d().Time[0], 5.0);
    EXPECT_EQ(d().Time[599], 3000.0);
}

TEST_F(IntervalCut, LeavesParametersAndSlotsAboveTheNewCountAlone)
{
    auto before = std::make_unique<MeasureRecord>(*m_record);
    fm::CutInterval(d(), column(150), column(300));
    EXPECT_EQ(d().CalcPoints, 17);
    EXPECT_EQ(double(d().Height), 0.25);  // a copy: the packed field is not aligned
    EXPECT_EQ(double(d().Viscosity), 0.001);
    // Slots 257..600 keep the old samples, 601.. the leftovers.
    EXPECT_EQ(0, std::memcmp(&d().Time[256], &before->data.Time[256], sizeof(double) * (MaxSamples - 256)));
    EXPECT_EQ(0, std::memcmp(&d().Mass[256], &before->data.Mass[256], sizeof(double) * (MaxSamples - 256)));
}

TEST_F(IntervalCut, BothEndsAreIncluded)
{
    // Times 0..10: fractions 0.2 and 0.5 give exactly 2 and 5, which stay.
    d().Count = 11;
    for (int i = 0; i <= 10; ++i)
        d().Time[i] = i;
    fm::CutInterval(d(), 0.2, 0.5);
    ASSERT_EQ(d().Count, 4);
    EXPECT_EQ(d().Mass[0], std::log(3.0 + 50) / 12);  // the sample at 2 s
    EXPECT_EQ(d().Time[3], 4.0);
}

TEST_F(IntervalCut, UnsortedTimesAreShiftedByTheirSmallest)
{
    d().Count = 4;
    const double times[] = {30, 10, 20, 40};
    std::memcpy(d().Time, times, sizeof times);
    fm::CutInterval(d(), 0.0, 1.0);
    ASSERT_EQ(d().Count, 4);
    // step = Time[2] - Time[1] = -20: the spacing as recorded, whatever its sign.
    EXPECT_EQ(d().Time[0], 30 - 10 - 20);
    EXPECT_EQ(d().Time[1], 10 - 10 - 20);
}

TEST_F(IntervalCut, BothLinesBetweenTwoSamplesKeepNone)
{
    // Column 51 is the time 1 + 599/350 = 2.71 s: no sample lies there.
    fm::CutInterval(d(), column(51), column(51));
    EXPECT_EQ(d().Count, 0);
    EXPECT_EQ(d().Time[0], 1.0);  // slots untouched
}

// One kept sample has no step of its own: it gets the spacing of the series before the cut, that is the
// time of one poll interval.
TEST_F(IntervalCut, OneKeptSampleGetsTheTimeOfOneInterval)
{
    for (int i = 1; i <= 600; ++i)
        d().Time[i - 1] = 3.0 * i;
    // Fraction 0.5 of 3..1800 is 901.5; the range [900, 903] holds only the sample at 900 s.
    const double lower = (900.0 - 3.0) / 1797.0;
    const double upper = (902.0 - 3.0) / 1797.0;
    fm::CutInterval(d(), lower, upper);
    ASSERT_EQ(d().Count, 1);
    EXPECT_EQ(d().Time[0], 3.0);
    EXPECT_EQ(d().Mass[0], std::log(300.0 + 50) / 12);
}

TEST_F(IntervalCut, SingleSampleSeriesKeepsItsTime)
{
    d().Count = 1;
    d().Time[0] = 7.0;
    d().Time[1] = 1000.0;  // a leftover, not a spacing
    fm::CutInterval(d(), column(150), column(300));
    ASSERT_EQ(d().Count, 1);
    EXPECT_EQ(d().Time[0], 7.0);
}

TEST_F(IntervalCut, EmptySeriesStaysEmpty)
{
    d().Count = 0;
    d().Time[0] = std::nan("");  // a leftover slot is never read
    fm::CutInterval(d(), 0.0, 1.0);
    EXPECT_EQ(d().Count, 0);
}

TEST_F(IntervalCut, CountOutsideTheRecordIsRefusedAndNothingChanges)
{
    for (int32_t bad : {-1, MaxSamples + 1}) {
        d().Count = bad;
        auto before = std::make_unique<MeasureRecord>(*m_record);
        EXPECT_THROW(fm::CutInterval(d(), 0.0, 1.0), std::runtime_error);
        EXPECT_EQ(0, std::memcmp(&d(), &before->data, sizeof(TMeasureData)));
    }
}

TEST_F(IntervalCut, ArithmeticFaultLeavesTheRecordUnchanged)
{
    d().Time[0] = -1.7e308;
    d().Time[599] = 1.7e308;  // tmax - tmin overflows
    auto before = std::make_unique<MeasureRecord>(*m_record);
    EXPECT_THROW(fm::CutInterval(d(), 0.0, 1.0), fm::OverflowError);
    EXPECT_EQ(0, std::memcmp(&d(), &before->data, sizeof(TMeasureData)));
}

// A NaN time fails every comparison with the bounds, so a cut by comparison alone drops that sample without
// a word, even when the whole range is kept. Such a series is refused, naming the sample, and stays as it was.
TEST_F(IntervalCut, TimeThatIsNotAFiniteNumberIsRefusedNamingTheSample)
{
    struct Case {
        int sample;
        double time;
        const char* says;
    };
    const Case cases[] = {
        {1, std::nan(""), "время отсчета 1 не является числом"},
        {300, std::nan(""), "время отсчета 300 не является числом"},
        {600, HUGE_VAL, "время отсчета 600 бесконечно"},
        {42, -HUGE_VAL, "время отсчета 42 бесконечно"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        FillTestExample(d());
        d().Time[c.sample - 1] = c.time;
        auto before = std::make_unique<MeasureRecord>(*m_record);
        try {
            fm::CutInterval(d(), 0.0, 1.0);
            ADD_FAILURE() << "the cut went through";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Данные не изменены"), std::string::npos) << e.what();
        }
        EXPECT_EQ(0, std::memcmp(&d(), &before->data, sizeof(TMeasureData)));
    }
}

TEST(SmoothingWeight, WholeNumbersAreRead)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{"10", 10}, {"0", 0}, {"+7", 7}, {"-0", 0}, {"007", 7}, {"2147483647", 2147483647.0},
                 // blanks around the number, as typed by a slip of the keyboard
                 {" 10", 10}, {"10 ", 10}, {"\t+7 ", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(fm::ParseSmoothingWeight(c.text), c.value) << c.text;
}

TEST(SmoothingWeight, AnythingElseIsRefusedWithAMessage)
{
    for (const char* text : {"", "  ", "2.5", "2,5", "1 0", "+ 7", " - ", "1e3", "ten", "+", "-", "+-3", "0x10",
                             "2147483648"}) {
        try {
            fm::ParseSmoothingWeight(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("целым числом"), std::string::npos) << message;
            EXPECT_NE(message.find("\"" + std::string(text) + "\""), std::string::npos) << message;
        }
    }
}

TEST(SmoothingWeight, NegativeWeightIsRefused)
{
    try {
        fm::ParseSmoothingWeight(" -5");
        ADD_FAILURE() << "accepted -5";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("отрицательным"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("-5"), std::string::npos) << e.what();
    }
}

}  // namespace
