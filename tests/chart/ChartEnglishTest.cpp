// SPDX-License-Identifier: GPL-3.0-or-later
// The chart under English: its menu and tool windows hold no Russian word, and a curve it cannot draw is
// told in English, in the box and in the note on the picture.
#include "ChartFixture.h"

#include "chart/PictureFiles.h"
#include "chart/windows/CoordinatesWindow.h"
#include "prompts/Language.h"
#include "support/VisibleTexts.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The chart is made after English is installed, as the program makes its windows.
class ChartInEnglish : public ::testing::Test {
protected:
    void SetUp() override
    {
        fm::InstallLanguage(*qApp, fm::Language::English);
        chart = std::make_unique<TSimpleChart>();
    }
    void TearDown() override
    {
        chart.reset();
        fm::InstallLanguage(*qApp, fm::Language::Russian);
    }

    fm::test::ScriptedPrompts prompts;
    std::unique_ptr<TSimpleChart> chart;
};

TEST_F(ChartInEnglish, MenuAndToolWindowsHoldNoRussian)
{
    EXPECT_EQ(fm::test::CyrillicTexts(*chart), QStringList());
    EXPECT_EQ(fm::test::CyrillicTexts(*chart->MstWindow), QStringList());
    EXPECT_EQ(fm::test::CyrillicTexts(*chart->XYWindow), QStringList());
    EXPECT_EQ(chart->XYWindow->windowTitle(), QStringLiteral("Coordinates"));
    EXPECT_EQ(chart->MstWindow->windowTitle(), QStringLiteral("Mst."));
    EXPECT_EQ(chart->MstWindow->CancelBtn->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(TMstWindow().windowTitle(), QStringLiteral("Scale"));
}

TEST_F(ChartInEnglish, ACurveItCannotDrawIsToldInEnglish)
{
    std::vector<double> x(101), y(101, 0.0);  // Lagrange takes at most 100 points
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double(i);
    chart->SetData(int32_t(x.size()), x.data(), y.data());
    chart->setSCDrawingMode(TSCDrawing::ByLagrang);
    chart->Repaint();
    EXPECT_EQ(prompts.messageTexts(), std::vector<QString>{QStringLiteral("Cannot display the data")});
    std::vector<QString> drawn;
    for (const fm::PlacedText& t : chart->DrawnTexts())
        drawn.push_back(t.text);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), QStringLiteral("Cannot display the data")), drawn.end());
    for (const QString& text : drawn)
        EXPECT_FALSE(fm::test::HasCyrillic(text)) << text.toStdString();
}

TEST_F(ChartInEnglish, APictureThatCannotBeEncodedIsToldInEnglish)
{
    try {
        fm::EncodePicture(QImage(), "BMP");
        ADD_FAILURE() << "an empty picture was encoded";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot convert the 0 × 0 picture to the BMP format.");
    }
}

}  // namespace
