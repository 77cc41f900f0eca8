// SPDX-License-Identifier: GPL-3.0-or-later
// "Выбор интервала" and "Сглаживание сплайном" in the main window, answered by a scripted operator.
#include "support/ScriptedPrompts.h"

#include "chart/windows/SimpleChart.h"
#include "numeric/Checked.h"
#include "numeric/SmoothFuncs.h"
#include "prompts/Prompts.h"
#include "workspace/MainWindow.h"
#include "workspace/IntervalDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace {

using fm::test::ScriptedPrompts;

// Drives the two commands of the main window without an operator: the answer is queued in
// m_prompts first, then the click handler runs under fm::Guarded, and the test looks at the
// record, the chart and the messages left behind. The interval tests work inside the open dialog,
// because the queued function is called with it and its return value becomes the dialog's result.
// snapshot() and unchangedSince() go together for the cases in which nothing may change.
class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the interval dialog is attached, since no other window is used by these two
        // commands.
        FallmassWindows windows;
        windows.CaseDlg = &m_dialog;
        m_form.attachWindows(windows);
        ASSERT_EQ(m_form.Data.Count, 600);  // the test example runs at creation
    }
    TMeasureData& data() { return m_form.Data; }
    const TSimpleData& mainChart() { return m_form.SimpleChart1->Data(); }

    // The whole structure is copied, so the slots past Count are in the copy as well.
    std::unique_ptr<MeasureRecord> snapshot()
    {
        auto copy = std::make_unique<MeasureRecord>();
        copy->data = data();
        return copy;
    }
    // Compares bytes, not samples: a stray write behind the last sample counts as a change too.
    bool unchangedSince(const MeasureRecord& before)
    {
        return std::memcmp(&data(), &before.data, sizeof(TMeasureData)) == 0;
    }

    // Runs the interval command; `drive` moves the lines while the dialog is shown.
    void chooseInterval(std::function<void(TCaseDlg&)> drive, int result = QDialog::Accepted)
    {
        // Queued before the click, because the command shows the dialog and takes its result
        // within the one call below. The lambda holds copies of drive and result, as it is stored
        // in the queue. The cast needs the next dialog shown to be the TCaseDlg.
        m_prompts.modals.push_back([drive, result](QDialog& shown) {
            drive(static_cast<TCaseDlg&>(shown));
            return result;
        });
        fm::Guarded([this] { m_form.ChoiceIntervalClick(); });
    }
    // A whole drag with the left button. The lines stand at x = 150 and x = 300 when the dialog
    // opens, so a drag has to start at one of these to catch a line.
    static void moveLine(TCaseDlg& dlg, int from, int to)
    {
        dlg.ImageMouseDown(Qt::LeftButton, from, 100);
        dlg.ImageMouseMove(Qt::LeftButton, to, 100);
        dlg.ImageMouseUp(Qt::LeftButton, to, 100);
    }
    // An empty optional stands for Cancel, a string for OK with that text.
    void smooth(std::optional<QString> answer)
    {
        m_prompts.inputs.push_back(answer);
        fm::Guarded([this] { m_form.SplineSmoothClick(); });
    }

    // Declared before the window and the dialog, so the scripted prompts exist before them and
    // outlive them.
    ScriptedPrompts m_prompts;
    TForm1 m_form;
    TCaseDlg m_dialog;
};

// The plot spans x = 50 to 400, that is 350 pixels for 1 to 600 s. The lines at 150 and 300 give 1
// + 599 * 100/350 = 172.1 and 1 + 599 * 250/350 = 428.9, so samples 173 to 428 stay, 256 of them.
TEST_F(Commands, IntervalOkWithoutMovingKeeps173To428As1To256)
{
    chooseInterval([](TCaseDlg&) {});
    ASSERT_EQ(data().Count, 256);
    for (int i = 1; i <= 256; ++i) {
        ASSERT_EQ(data().Time[i - 1], i);
        // Kept sample i was sample i + 172, and the test curve is ln(n + 50)/12. The comparison is
        // exact, so the expected value is computed with fm::Ln and fm::Real as well.
        ASSERT_EQ(data().Mass[i - 1], (fm::Ln(fm::Real(i + 172 + 50)) / fm::Real(12)).value());
    }
    EXPECT_EQ(mainChart().N, 256);
    EXPECT_EQ(mainChart().X[255], 256.0);
    EXPECT_TRUE(m_prompts.messages.empty());
}

TEST_F(Commands, IntervalDialogShowsTheSeriesPrepared)
{
    chooseInterval([](TCaseDlg& dlg) {
        TSimpleChart& c = *dlg.SimpleChart;
        EXPECT_EQ(c.SCXTitle(), QStringLiteral("t, mm:ss"));
        EXPECT_EQ(c.SCYTitle(), QStringLiteral("M, g"));
        EXPECT_EQ(c.SCXDrawingMode(), TSCXDrawing::ByTime);
        EXPECT_EQ(c.Data().N, 600);
        // The item pointers may be null; a chart without the item shows no line either.
        if (c.TimeLineItem)
            EXPECT_FALSE(c.TimeLineItem->isVisible());
        if (c.GridLinesItem)
            EXPECT_FALSE(c.GridLinesItem->isVisible());
    }, QDialog::Rejected);
    // Also proves that the dialog was shown, without which the expectations in the lambda would
    // never have run.
    EXPECT_EQ(m_prompts.modalTitles, (std::vector<QString>{QStringLiteral("Выбор интервала")}));
}

TEST_F(Commands, IntervalLinesAtThePlotEdgesKeepAllAndShiftTheTimes)
{
    // Times 42, 44 ... 1240: neither starting at 1 nor one second apart.
    for (int i = 1; i <= 600; ++i)
        data().Time[i - 1] = 40.0 + 2.0 * i;
    chooseInterval([](TCaseDlg& dlg) {
        moveLine(dlg, 150, 50);
        moveLine(dlg, 300, 400);
    });
    ASSERT_EQ(data().Count, 600);
    // The first kept sample lands one sample step after zero, not on zero: 42 - 40 = 2, and at the
    // end 1240 - 40 = 1200.
    EXPECT_EQ(data().Time[0], 2.0);
    EXPECT_EQ(data().Time[599], 1200.0);
}

TEST_F(Commands, IntervalCancelChangesNothing)
{
    const auto before = snapshot();
    const std::vector<double> shownBefore = mainChart().X;
    // The line is really moved before the dialog is rejected, so a cut made during the drag would
    // show up.
    chooseInterval([](TCaseDlg& dlg) { moveLine(dlg, 150, 60); }, QDialog::Rejected);
    EXPECT_TRUE(unchangedSince(*before));
    EXPECT_EQ(mainChart().X, shownBefore);
}

TEST_F(Commands, IntervalKeepingNoSampleEmptiesTheChartWithoutAMessage)
{
    chooseInterval([](TCaseDlg& dlg) {
        moveLine(dlg, 150, 51);  // 2.71 s: between the samples at 2 and 3 s
        moveLine(dlg, 300, 51);
    });
    EXPECT_EQ(data().Count, 0);
    EXPECT_EQ(mainChart().N, 0);
    EXPECT_TRUE(m_prompts.messages.empty());
}

// Polling ticks go on while the dialog is open: the cut takes the record as it is when OK is pressed.
TEST_F(Commands, IntervalCutsTheRecordAsItIsWhenOkIsPressed)
{
    // The lambda runs in the middle of ChoiceIntervalClick. A cut based on the 600 samples the
    // dialog was given would keep 256, as in the test without moving; the longer record gives 300.
    chooseInterval([this](TCaseDlg& dlg) {
        for (int i = 601; i <= 700; ++i) {
            data().Time[i - 1] = i;
            data().Mass[i - 1] = 1.0;
        }
        data().Count = 700;
        EXPECT_EQ(dlg.SimpleChart->Data().N, 600);  // the dialog keeps showing what it was given
    });
    // L = 1 + 699 * 100/350 = 200.7, U = 1 + 699 * 250/350 = 500.3: samples 201..500.
    ASSERT_EQ(data().Count, 300);
    EXPECT_EQ(data().Time[0], 1.0);
    EXPECT_EQ(data().Mass[0], (fm::Ln(fm::Real(251)) / fm::Real(12)).value());
}

TEST_F(Commands, SmoothingAsksForRWithDefault10)
{
    smooth(QStringLiteral("10"));
    ASSERT_EQ(m_prompts.questions.size(), 1u);
    EXPECT_EQ(m_prompts.questions[0].caption, QStringLiteral("Сглаживание сплайном"));
    EXPECT_EQ(m_prompts.questions[0].text, QStringLiteral("R = "));
    EXPECT_EQ(m_prompts.questions[0].defaultText, QStringLiteral("10"));
}

TEST_F(Commands, SmoothingWith10AndCancelSmoothAsSmoothSeriesDoes)
{
    auto expected = snapshot();
    fm::SmoothSeries(600, TimeSeries(expected->data), MassSeries(expected->data), 10.0);
    // Makes sure that smoothing changes the curve at all; otherwise the comparisons below would
    // also hold for a command that does nothing.
    ASSERT_NE(expected->data.Mass[0], data().Mass[0]);
    // Cancel does not give up the command: it smooths with the default 10, just as the typed 10
    // does.
    for (const std::optional<QString>& answer : {std::optional<QString>(QStringLiteral("10")),
                                                 std::optional<QString>()}) {
        // Each pass starts from the raw curve, or the second one would smooth a curve already
        // smoothed.
        FillTestExample(data());
        smooth(answer);
        EXPECT_TRUE(m_prompts.messages.empty());
        EXPECT_TRUE(unchangedSince(*expected));
        EXPECT_EQ(mainChart().Y, std::vector<double>(expected->data.Mass, expected->data.Mass + 600));
    }
}

// With R = 0 the spline has to pass through the samples, but the masses are still computed anew,
// hence a tolerance instead of equality.
TEST_F(Commands, SmoothingWithZeroKeepsTheMassesWithinRounding)
{
    const auto before = snapshot();
    smooth(QStringLiteral("0"));
    EXPECT_TRUE(m_prompts.messages.empty());
    for (int i = 0; i < 600; ++i)
        ASSERT_NEAR(data().Mass[i], before->data.Mass[i], 1e-12) << i;
}

TEST_F(Commands, SmoothingRefusesAnswersThatAreNotWholeNonNegativeNumbers)
{
    // Each answer goes with a piece of the message it must bring; a negative whole number has a
    // message of its own.
    const struct {
        const char* answer;
        const char* says;
    } cases[] = {{"2.5", "целым числом"}, {"", "целым числом"}, {"abc", "целым числом"}, {"-3", "отрицательным"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Drops the messages of the case before, so that the count of one below belongs to this
        // answer.
        m_prompts.clear();
        const auto before = snapshot();
        const std::vector<double> shownBefore = mainChart().Y;
        smooth(QString::fromUtf8(c.answer));
        ASSERT_EQ(m_prompts.messages.size(), 1u);
        EXPECT_EQ(m_prompts.messages[0].icon, fm::MessageIcon::Error);
        EXPECT_EQ(m_prompts.messages[0].caption, QStringLiteral("Fallmass"));
        EXPECT_TRUE(m_prompts.messages[0].text.contains(QString::fromUtf8(c.says))) << m_prompts.messages[0].text.toStdString();
        EXPECT_TRUE(unchangedSince(*before));
        EXPECT_EQ(mainChart().Y, shownBefore);
    }
}

TEST_F(Commands, SmoothingErrorLeavesRecordAndChartUnchanged)
{
    data().Time[1] = data().Time[0];  // two samples at one time: the spline cannot be built
    const auto before = snapshot();
    // The chart still has X[1] = 2 while the record now has 1 there, so any refresh would be
    // noticed.
    const std::vector<double> shownBefore = mainChart().X;
    smooth(QStringLiteral("10"));
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].icon, fm::MessageIcon::Error);
    EXPECT_TRUE(unchangedSince(*before));
    EXPECT_EQ(mainChart().X, shownBefore);  // not refreshed: still the time of before the edit
}

}  // namespace
