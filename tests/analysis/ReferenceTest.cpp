// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in test example against values worked out independently (reference/test_example.py).
#include "analysis/LawFitting.h"
#include "analysis/LawReport.h"
#include "analysis/Sedimentation.h"

#include "AnalysisFixtures.h"
#include "TestExampleReference.h"

#include <gtest/gtest.h>

namespace fm {
namespace {

struct ReferenceCase {
    int32_t points;
    const std::vector<std::array<const char*, 8>>* table;
    const std::vector<const char*>* report;
    int classCount;
    int negativeIncrements;
};

class TestExampleReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(TestExampleReference, TableAndReportMatch)
{
    const ReferenceCase& c = GetParam();
    auto record = test::MakeTestExample(c.points);
    const SedimentationPoints p = ComputeSedimentation(record->data);
    ASSERT_EQ(p.N, c.points);
    ASSERT_EQ(c.table->size(), static_cast<size_t>(c.points));
    for (int32_t i = 1; i <= c.points; ++i) {
        const auto row = TableRow(p, i, '.');
        for (int col = 0; col < TableColumns; ++col)
            EXPECT_EQ(row[col], (*c.table)[i - 1][col]) << "row " << i << " column " << col;
    }

    int negative = 0;
    for (int32_t i = 0; i < c.points; ++i)
        negative += p.Increment[i] < 0;
    EXPECT_EQ(negative, c.negativeIncrements);

    auto radii = p.Radius;
    auto increments = p.Increment;
    const LawFittingStage stage = FitDistribution(p.N, radii.data(), increments.data());
    EXPECT_TRUE(stage.Messages.empty());
    EXPECT_EQ(stage.Fit->Classes.ClassCount, c.classCount);
    std::vector<std::string> lines;
    AppendReport(*stage.Fit, '.', lines);
    ASSERT_EQ(lines.size(), c.report->size());
    for (size_t k = 0; k < lines.size(); ++k)
        EXPECT_EQ(lines[k], (*c.report)[k]) << "line " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(
    TestExample, TestExampleReference,
    ::testing::Values(ReferenceCase{10, &reference::TableN10, &reference::ReportN10, reference::ClassCountN10,
                                    reference::NegativeIncrementsN10},
                      // One increment at N = 100 is negative: it weighs 0 and, being at an end, is trimmed.
                      ReferenceCase{100, &reference::TableN100, &reference::ReportN100, reference::ClassCountN100,
                                    reference::NegativeIncrementsN100}),
    [](const auto& info) { return "N" + std::to_string(info.param.points); });

}  // namespace
}  // namespace fm
