// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Sedimentation.h"

#include "AnalysisFixtures.h"
#include "numeric/Checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace fm {
namespace {

using test::MakeRecord;
using test::MakeTestExample;

TEST(CalcPointsFromText, ClampsWholeNumbersAndCountsOtherTextAsTwo)
{
    const struct {
        const char* text;
        int32_t points;
    } cases[] = {{"500", 100}, {"100", 100}, {"50", 50}, {" 7 ", 7}, {"2", 2}, {"1", 2}, {"-5", 2}, {"0", 2},
                 {"abc", 2}, {"", 2}, {"12.5", 2}, {"1e2", 2}, {"99999999999999999999", 100}};
    for (const auto& c : cases)
        EXPECT_EQ(CalcPointsFromText(c.text), c.points) << c.text;
}

TEST(ReadCalcParameters, StoresAllFieldsWithTheRegionalSeparator)
{
    auto record = MakeRecord(10, [](int k) { return k; });
    TMeasureData& d = record->data;
    EXPECT_EQ(ReadCalcParameters(d, {"500", {"0,002", "1100,5", "2500", "0,25"}}, ','), 0);
    EXPECT_EQ(d.CalcPoints, 100);
    EXPECT_EQ(double(d.Viscosity), 0.002);
    EXPECT_EQ(double(d.LiquidDensity), 1100.5);
    EXPECT_EQ(double(d.SubstanceDensity), 2500);
    EXPECT_EQ(double(d.Height), 0.25);

    EXPECT_EQ(ReadCalcParameters(d, {"letters", {"0.003", "1000", "2700", "0.1"}}, '.'), 0);
    EXPECT_EQ(d.CalcPoints, 2);
    EXPECT_EQ(double(d.Viscosity), 0.003);
}

// Found by fuzzing (an empty file opened, then the calculation): where the program keeps its packed record,
// the four inputs lie 4 bytes off an 8-byte boundary; storing them through a pointer to member was undefined
// behaviour, reported by the sanitizer build.
TEST(ReadCalcParameters, StoresTheMisalignedInputsOfTheProgramsRecord)
{
    auto record = MakeTestExample(10);
    const auto at = reinterpret_cast<uintptr_t>(&record->data) + offsetof(TMeasureData, Viscosity);
    ASSERT_NE(at % alignof(double), 0u);
    EXPECT_EQ(ReadCalcParameters(record->data, {"10", {"0.002", "1100", "2600", "0.2"}}, '.'), 0);
    EXPECT_EQ(double(record->data.Viscosity), 0.002);
    EXPECT_EQ(double(record->data.Height), 0.2);
}

TEST(ReadCalcParameters, OtherSeparatorIsUnreadable)
{
    auto record = MakeRecord(10, [](int k) { return k; });
    TMeasureData& d = record->data;
    EXPECT_EQ(ReadCalcParameters(d, {"10", {"0.001", "1000", "2700", "0.1"}}, ','), 1);
    EXPECT_EQ(ReadCalcParameters(d, {"10", {"0,001", "1000", "2700", "0,1"}}, '.'), 1);
}

TEST(ReadCalcParameters, ErrorInSubstanceDensityKeepsTheFieldsBefore)
{
    auto record = MakeRecord(10, [](int k) { return k; });
    TMeasureData& d = record->data;
    EXPECT_EQ(ReadCalcParameters(d, {"42", {"0.005", "1200", "x2700", "0.7"}}, '.'), 3);
    EXPECT_EQ(d.CalcPoints, 42);
    EXPECT_EQ(double(d.Viscosity), 0.005);
    EXPECT_EQ(double(d.LiquidDensity), 1200);
    EXPECT_EQ(double(d.SubstanceDensity), 2700);  // old values
    EXPECT_EQ(double(d.Height), 0.1);
}

TEST(ComputeSedimentation, TwoPointsAreTheMiddleAndTheEnd)
{
    auto record = MakeRecord(11, [](int k) { return std::log(k + 5.0); });
    record->data.CalcPoints = 2;
    const SedimentationPoints p = ComputeSedimentation(record->data);
    ASSERT_EQ(p.N, 2);
    EXPECT_EQ(p.Tau[0], 6.0);
    EXPECT_EQ(p.Tau[1], 11.0);
}

TEST(ComputeSedimentation, TestExampleTimesStepBy59Point9)
{
    auto record = MakeTestExample(10);
    const SedimentationPoints p = ComputeSedimentation(record->data);
    ASSERT_EQ(p.N, 10);
    for (int i = 1; i <= 10; ++i)
        EXPECT_NEAR(p.Tau[i - 1], 1 + 59.9 * i, 1e-12) << i;
    EXPECT_EQ(p.Tau[9], 600.0);
}

TEST(ComputeSedimentation, IncrementsAndSumsTelescope)
{
    auto record = MakeRecord(300, [](int k) { return 2.0 - std::exp(-k / 80.0) + 0.01 * std::sin(k / 7.0); });
    record->data.CalcPoints = 17;
    const SedimentationPoints p = ComputeSedimentation(record->data);
    EXPECT_EQ(p.Increment[0], p.Intercept[0]);
    EXPECT_NEAR(p.Sum[0], p.Intercept[16], 1e-15);
    EXPECT_EQ(p.Sum[16], p.Increment[16]);
    for (int i = 0; i < 17; ++i) {
        EXPECT_NEAR(p.Intercept[i], p.Mass[i] - p.Slope[i] * p.Tau[i], 1e-15);
        if (i > 0)
            EXPECT_LT(p.Radius[i], p.Radius[i - 1]);  // later points, smaller particles
    }
}

TEST(ComputeSedimentation, StokesRadiusOfTheDefaults)
{
    auto record = MakeTestExample(10);
    const SedimentationPoints p = ComputeSedimentation(record->data);
    // r = sqrt(9 eta h / (2 g (rho_s - rho_l) tau)) in um, at tau = 600 s.
    EXPECT_NEAR(p.Radius[9], std::sqrt(9 * 0.001 * 0.1 / (2 * 9.81 * 1700 * 600.0)) * 1e6, 1e-9);
}

TEST(ComputeSedimentation, LighterSubstanceGivesZeroRadiiButEveryOtherColumn)
{
    auto record = MakeTestExample(10);
    record->data.SubstanceDensity = 900;
    const SedimentationPoints p = ComputeSedimentation(record->data);
    auto reference = MakeTestExample(10);
    const SedimentationPoints q = ComputeSedimentation(reference->data);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(p.Radius[i], 0.0);
        EXPECT_EQ(p.Sum[i], q.Sum[i]);
        EXPECT_EQ(p.Intercept[i], q.Intercept[i]);
    }
}

TEST(ComputeSedimentation, ArithmeticFaultsRaise)
{
    auto equalDensities = MakeTestExample(10);
    equalDensities->data.SubstanceDensity = equalDensities->data.LiquidDensity;
    EXPECT_THROW(ComputeSedimentation(equalDensities->data), DivisionByZeroError);

    auto equalTimes = MakeRecord(20, [](int k) { return k * 0.1; });
    equalTimes->data.Time[5] = equalTimes->data.Time[4];
    EXPECT_THROW(ComputeSedimentation(equalTimes->data), ArithmeticError);
}

// Times that go back (two recordings joined, a clock reset) gave plausible-looking but wrong radii. The
// first sample out of order is named; equal neighbours still fail in the spline as before.
TEST(ComputeSedimentation, DecreasingTimesAreRefusedNamingTheFirstSampleOutOfOrder)
{
    struct Case {
        const char* name;
        void (*spoil)(TMeasureData&);
        const char* says;
    };
    const Case cases[] = {
        {"one step back", [](TMeasureData& d) { d.Time[6] = d.Time[5] - 0.01; },
         "время отсчета 7 меньше времени отсчета 6"},
        {"the last sample", [](TMeasureData& d) { d.Time[19] = 0.0; },
         "время отсчета 20 меньше времени отсчета 19"},
        {"two places", [](TMeasureData& d) { d.Time[3] = d.Time[10] = 0.0; },
         "время отсчета 4 меньше времени отсчета 3"},
        {"reversed",
         [](TMeasureData& d) {
             for (int k = 0; k < 20; ++k)
                 d.Time[k] = 20.0 - k;
         },
         "время отсчета 2 меньше времени отсчета 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = MakeRecord(20, [](int k) { return k * 0.1; });
        c.spoil(record->data);
        try {
            ComputeSedimentation(record->data);
            ADD_FAILURE() << "the calculation ran";
        } catch (const ArithmeticError& e) {
            ADD_FAILURE() << "an arithmetic fault, not the refusal: " << e.what();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(ComputeSedimentation, FewerThanThreeSamplesAreRefused)
{
    auto record = MakeRecord(2, [](int k) { return k; });
    EXPECT_THROW(ComputeSedimentation(record->data), std::invalid_argument);
}

TEST(TangentLines, StraightLineRunsCornerToCorner)
{
    auto record = MakeRecord(50, [](int k) { return 0.25 * k + 3; });
    record->data.CalcPoints = 5;
    const SedimentationPoints p = ComputeSedimentation(record->data);
    const auto lines = TangentLines(p, 605, 343);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i].LeftColumn, 50);
        EXPECT_EQ(lines[i].RightColumn, 555);
        EXPECT_EQ(lines[i].LeftRow, 293) << i;  // m_lo at the bottom of the plot area
        EXPECT_EQ(lines[i].RightRow, 20) << i;  // m_hi at its top
    }
}

TEST(TangentLines, AllMassesEqualFail)
{
    auto record = MakeRecord(50, [](int) { return 1.5; });
    const SedimentationPoints p = ComputeSedimentation(record->data);
    EXPECT_THROW(TangentLines(p, 450, 220), ArithmeticError);
}

TEST(TableRow, NumberThenSevenColumnsOfFiveDecimals)
{
    SedimentationPoints p;
    p.N = 1;
    p.Tau[0] = 12.3456;
    p.Radius[0] = 0.0123456;
    p.Mass[0] = 1234.5;
    p.Slope[0] = -0.5;
    const auto row = TableRow(p, 1, ',');
    EXPECT_EQ(row[0], "1");
    EXPECT_EQ(row[1], "12,30000");
    EXPECT_EQ(row[2], "0,01230");
    EXPECT_EQ(row[3], "1,23E00003");
    EXPECT_EQ(row[4], "-0,50000");
    EXPECT_EQ(row[5], "0,00000");
}

}  // namespace
}  // namespace fm
