// SPDX-License-Identifier: GPL-3.0-or-later
// What "Размер по кривой" and fallmass-analyze show of the fit of the whole curve: the analysis of a record,
// the texts of the window, and the picture of the fit with its residuals.
#include "analysis/CurveFitPlot.h"
#include "analysis/CurveSize.h"
#include "analysis/CurveSizeText.h"
#include "chart/Canvas.h"
#include "record/MeasureData.h"
#include "record/MeasureFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace fm {
namespace {

// A record of an exact settling curve of a log-normal powder (quartz in water over 0.1 m, the record's
// default inputs but the density), sampled every `interval` s for `count` samples, on a 12.3 mg tare.
std::unique_ptr<MeasureRecord> exactRecord(double d50, double sg, double interval, int32_t count)
{
    auto record = std::make_unique<MeasureRecord>();
    TMeasureData& d = record->data;
    SetDefaultParameters(d);
    d.SubstanceDensity = 2650.0;
    d.CalcPoints = 100;
    const SettlingColumn column{d.Viscosity, d.LiquidDensity, d.SubstanceDensity, d.Height};
    d.Count = count;
    for (int32_t k = 0; k < count; ++k) {
        const double t = interval * (k + 1);
        TimeSeries(d)[k] = t;
        MassSeries(d)[k] = 0.0123 + 3.0 * SettledShare(CurveLaw::LogNormal, {d50, sg}, ClearingDiameter(t, column));
    }
    return record;
}

TEST(CurveSize, ExactLogNormalRunReadsItsPowderAndItsVerdict)
{
    // t50 of 20 um quartz is 278 s: a run of about 5 t50 at 1 s.
    const auto record = exactRecord(20.0, 2.0, 1.0, 1400);
    const CurveSizeAnalysis a = AnalyzeCurveSize(record->data, ',');
    ASSERT_TRUE(a.Fit.Best);
    EXPECT_EQ(*a.Fit.Best, CurveLaw::LogNormal);
    ASSERT_TRUE(a.Statistics);
    EXPECT_NEAR(a.Statistics->D50, 20.0, 0.02);
    // Folk and Ward's sorting of a log-normal powder is ln sg / ln 2 in phi.
    EXPECT_NEAR(a.Statistics->FolkWard.SortingPhi, std::log(2.0) / std::log(2.0), 0.02);
    EXPECT_TRUE(a.Warnings.empty());
    EXPECT_EQ(a.Run.Verdict, EstimateRun(record->data, record->data).Verdict);
    EXPECT_NE(a.Run.Verdict, RunVerdict::NotYet);
}

TEST(CurveSize, TooFewSamplesSayWhyInsteadOfNumbers)
{
    const auto record = exactRecord(20.0, 2.0, 1.0, 3);
    const CurveSizeAnalysis a = AnalyzeCurveSize(record->data, ',');
    EXPECT_FALSE(a.Fit.Best);
    EXPECT_FALSE(a.Statistics);
    EXPECT_STREQ(RunVerdictName(a.Run.Verdict), "too_short");
    const std::vector<std::string> lines = CurveSizeLines(a, ',');
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Кривая не подобрана: " + a.Fit.Failure);
}

TEST(CurveSizeText, RowsUseTheSeparatorAndSayWhyAnIntervalIsMissing)
{
    LawCurveFit law;
    law.Law = CurveLaw::RosinRammler;
    law.Fitted = true;
    law.D10 = 5.25;
    law.D50 = 20.5;
    law.D90 = 61.125;
    law.RmsG = 0.000123;
    law.Aic = -1234.56;
    const struct {
        IntervalStatus status;
        std::optional<double> low, high;
        std::string text;
    } cases[] = {
        {IntervalStatus::Given, 19.5, 21.25, "19,5 … 21,25"},
        {IntervalStatus::RunTooShort, std::nullopt, std::nullopt, "серия коротка"},
        {IntervalStatus::NotDetermined, std::nullopt, std::nullopt, "не определен"},
    };
    for (const auto& c : cases) {
        law.Interval = c.status;
        law.D50Low = c.low;
        law.D50High = c.high;
        const auto row = CurveLawRow(law, true, ',');
        EXPECT_EQ(row[0], "Rosin-Rammler *");
        EXPECT_EQ(row[1], "5,25");
        EXPECT_EQ(row[2], "20,5");
        EXPECT_EQ(row[4], c.text);
        EXPECT_EQ(row[5], "10,25");
        EXPECT_EQ(row[6], "0,000123");
        EXPECT_EQ(row[7], "-1234,6");
    }
    law.Fitted = false;
    law.Failure = "Деление на ноль";
    const auto row = CurveLawRow(law, false, ',');
    EXPECT_EQ(row[0], "Rosin-Rammler");
    EXPECT_EQ(row[1], "не подобран: Деление на ноль");
    EXPECT_EQ(row[2], "");
}

// The picture of an exact fit: the fitted curve runs through the measured points in every column, and every
// residual lies on the zero line.
TEST(CurveFitPlot, ExactFitDrawsTheCurveThroughThePointsAndFlatResiduals)
{
    const auto record = exactRecord(40.0, 1.5, 1.0, 600);
    const CurveSizeAnalysis a = AnalyzeCurveSize(record->data, '.');
    ASSERT_TRUE(a.Fit.Best);
    QImage picture = NewPicture(CurveFitPictureWidth, CurveFitPictureHeight);
    TCanvas canvas(picture);
    DrawCurveFit(canvas, record->data, a.Fit, '.');

    const QRgb red = qRgb(255, 0, 0);
    const QRgb grey = qRgb(128, 128, 128);
    const QRgb blue = qRgb(0, 0, 255);
    int zeroRow = -1;
    for (int y = CurveFitResidualTop + 1; y < CurveFitResidualBottom; ++y)
        if (picture.pixel(CurveFitPlotLeft + 1, y) == blue)
            zeroRow = y;
    ASSERT_GT(zeroRow, CurveFitResidualTop);
    int checkedColumns = 0;
    for (int x = CurveFitPlotLeft + 2; x < CurveFitPlotRight - 1; ++x) {
        int redRow = -1;
        int greyTop = -1;
        int greyBottom = -1;
        for (int y = CurveFitCurveTop + 1; y < CurveFitCurveBottom; ++y) {
            if (picture.pixel(x, y) == red)
                redRow = y;
            if (picture.pixel(x, y) == grey) {
                greyTop = greyTop < 0 ? y : greyTop;
                greyBottom = y;
            }
        }
        for (int y = CurveFitResidualTop + 1; y < CurveFitResidualBottom; ++y) {
            if (picture.pixel(x, y) == grey)
                EXPECT_LE(std::abs(y - zeroRow), 1) << "column " << x << ", row " << y;
        }
        if (greyTop < 0 || redRow < 0)
            continue;
        ++checkedColumns;
        EXPECT_GE(redRow, greyTop - 1) << "column " << x;
        EXPECT_LE(redRow, greyBottom + 1) << "column " << x;
    }
    EXPECT_GT(checkedColumns, 300);  // of 520: elsewhere the curve covers the points
}

}  // namespace
}  // namespace fm
