// SPDX-License-Identifier: GPL-3.0-or-later
// The fixture of the chart's tests: a 450 x 220 TSimpleChart under scripted prompts, read from the pixels
// and texts of its picture, and the colours and tick places of that size.
#pragma once

#include "chart/windows/ScaleWindow.h"
#include "chart/windows/SimpleChart.h"
#include "support/ScriptedPrompts.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace fm::test {

inline constexpr QRgb White = 0xFFFFFFFFu;
inline constexpr QRgb Blue = 0xFF0000FFu;
inline constexpr QRgb Red = 0xFFFF0000u;
inline constexpr QRgb Green = 0xFF008000u;
inline constexpr QRgb Purple = 0xFF800080u;

inline const QString CurveFailed = QStringLiteral("Невозможно отобразить данные");

// A 450 x 220 chart: plot columns 50..400 (350 wide), rows 20..170 (150 high).
class ChartTest : public ::testing::Test {
protected:
    void setSeries(const std::vector<double>& x, const std::vector<double>& y)
    {
        chart.SetData(int32_t(x.size()), x.data(), y.data());
    }
    QRgb px(int x, int y) { return chart.Picture().pixel(x, y); }
    void typedScale(const QString& min, const QString& max)
    {
        chart.MstItem->setChecked(false);
        chart.MstWindow->EditMin->setText(min);
        chart.MstWindow->EditMax->setText(max);
    }
    // Rows of one column painted in a colour.
    std::vector<int> rowsIn(int column, QRgb colour)
    {
        std::vector<int> rows;
        for (int y = 0; y < chart.Picture().height(); ++y)
            if (px(column, y) == colour)
                rows.push_back(y);
        return rows;
    }
    int countColour(QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < chart.Picture().height(); ++y)
            for (int x = 0; x < chart.Picture().width(); ++x)
                n += px(x, y) == colour;
        return n;
    }
    QString textAt(int x, int y)
    {
        for (const fm::PlacedText& t : chart.DrawnTexts())
            if (t.x == x && t.y == y)
                return t.text;
        return QStringLiteral("<none>");
    }

    fm::test::ScriptedPrompts prompts;
    TSimpleChart chart;
};

inline constexpr int TickColumns[] = {50, 137, 225, 312, 400};
inline constexpr int TickRows[] = {20, 57, 95, 132, 170};

}  // namespace fm::test
