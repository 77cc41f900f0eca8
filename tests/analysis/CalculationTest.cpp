// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation's one home: each stage's result up to the stage that ended it, the refusals with the
// windows' messages, failures kept rather than raised, and the optional stages run only when asked for.
#include "analysis/Calculation.h"

#include "analysis/CalcTexts.h"
#include "analysis/DistributionPlot.h"
#include "numeric/Checked.h"

#include "AnalysisFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fm {
namespace {

TEST(RunCalculation, KeepsEachStageUpToTheOneThatEndsIt)
{
    struct Case {
        const char* name;
        std::unique_ptr<MeasureRecord> record;
        int unreadField;
        std::optional<CalcStage> end;
        const char* stopMessage;
        bool failure;
    };
    Case cases[] = {
        {"test example", test::MakeTestExample(10), 0, std::nullopt, nullptr, false},
        {"unread field", test::MakeTestExample(10), 2, CalcStage::Parameters, WrongParameterText, false},
        {"two samples", test::MakeRecord(2, [](int k) { return 0.1 * k; }), 0, CalcStage::Samples, TooFewSamplesText,
         false},
        {"equal masses", test::MakeRecord(50, [](int) { return 0.3; }), 0, CalcStage::Tangents, nullptr, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CalculationResult r = RunCalculation(c.record->data, c.unreadField, {});
        EXPECT_EQ(r.End, c.end);
        EXPECT_STREQ(r.StopMessage, c.stopMessage);
        EXPECT_EQ(r.Failure != nullptr, c.failure);
        const bool computed = !r.End || *r.End > CalcStage::Samples;
        EXPECT_EQ(r.Points.has_value(), computed);
        EXPECT_EQ(r.Completed(CalcStage::Table), !r.End);
        EXPECT_EQ(r.Table.size(), r.End ? 0u : size_t(c.record->data.CalcPoints));
        EXPECT_EQ(r.Tangents.size(), r.Table.size());
        EXPECT_EQ(r.Report.size(), r.End ? 0u : 32u);
        EXPECT_EQ(r.Picture.isNull(), r.End.has_value());
        if (!r.End)
            EXPECT_EQ(r.Picture.size(), QSize(DistributionPictureWidth, DistributionPictureHeight));
        EXPECT_FALSE(r.CurveSize) << "not asked for";
    }
    // The failure is raised where its stage is shown, and only there.
    const auto equal = test::MakeRecord(50, [](int) { return 0.3; });
    const CalculationResult r = RunCalculation(equal->data, 0, {});
    EXPECT_NO_THROW(r.RaiseAt(CalcStage::Sedimentation));
    EXPECT_THROW(r.RaiseAt(CalcStage::Tangents), ArithmeticError);
}

TEST(RunCalculation, FitsTheWholeCurveAndLeavesThePictureToTheCallerWhenAsked)
{
    const auto record = test::MakeTestExample(10);
    CalculationSettings settings;
    settings.FitWholeCurve = true;
    settings.DrawPicture = false;
    CalculationResult r = RunCalculation(record->data, 0, settings);
    EXPECT_FALSE(r.End);
    ASSERT_TRUE(r.CurveSize);
    EXPECT_TRUE(r.CurveSize->Fit.Best.has_value());
    EXPECT_TRUE(r.Picture.isNull());

    DrawCalculationPicture(r, settings.Separator);
    const CalculationResult drawn = RunCalculation(record->data, 0, {});
    EXPECT_EQ(r.Picture, drawn.Picture);
    EXPECT_EQ(r.PictureMessages, drawn.PictureMessages);
    EXPECT_EQ(r.Report, drawn.Report);
}

// The tangents are mapped onto the chart size given: the caller's chart, not a size of its own.
TEST(RunCalculation, MapsTheTangentsOntoTheGivenChart)
{
    const auto record = test::MakeTestExample(10);
    CalculationSettings small;
    small.CurveChart = {300, 200};
    const CalculationResult r = RunCalculation(record->data, 0, small);
    const auto expected = TangentLines(*r.Points, 300, 200);
    ASSERT_EQ(r.Tangents.size(), 10u);
    for (size_t i = 0; i < r.Tangents.size(); ++i)
        EXPECT_EQ(std::memcmp(&r.Tangents[i], &expected[i], sizeof(TangentLine)), 0) << i;
}

}  // namespace
}  // namespace fm
