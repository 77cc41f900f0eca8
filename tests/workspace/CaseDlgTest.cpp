// SPDX-License-Identifier: GPL-3.0-or-later
// TCaseDlg: its layout, the marker lines on the chart's picture, dragging them and the fractions it returns.
#include "support/ScriptedPrompts.h"

#include "chart/windows/SimpleChart.h"
#include "record/MeasureData.h"
#include "workspace/IntervalDialog.h"

#include <QPushButton>
#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

using fm::test::ScriptedPrompts;

// Runs the interval dialog on a chart filled with the 600-sample example, lets a callback act as
// the operator, and compares the outcome with expected columns, fractions and pictures. The select
// helper queues the callback and calls SelectInterval; mouse events sent from the callback move
// LinePos1 and LinePos2. The plot covers columns 50 to 400, so a line at column x stands for the
// fraction (x - 50) / 350. Picture checks rest on m_plain, the chart without marker lines, which
// has to be taken before a run draws them.
class CaseDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_record = std::make_unique<MeasureRecord>();
        FillTestExample(m_record->data);
        chart().SetData(600, TimeSeries(m_record->data), MassSeries(m_record->data));
        chart().Repaint();
        // copy() gives m_plain pixels of its own, so markers drawn later on the chart's picture do
        // not reach it.
        m_plain = chart().Picture().copy();
    }
    TSimpleChart& chart() { return *m_dlg.SimpleChart; }

    // Runs SelectInterval; `drive` plays the operator while the dialog is shown.
    TIntervalChoice select(std::function<void(TCaseDlg&)> drive, int result = QDialog::Accepted)
    {
        // The handler must be queued before SelectInterval is called, since it runs inside that
        // call. Its return value comes back as the choice's ModalResult.
        m_prompts.modals.push_back([drive, result](QDialog& shown) {
            drive(static_cast<TCaseDlg&>(shown));
            return result;
        });
        return m_dlg.SelectInterval();
    }

    // The plain picture with the marker pen's lines at the given columns.
    QImage withMarkers(std::initializer_list<int> columns) const
    {
        QImage expected = m_plain.copy();
        fm::TCanvas canvas(expected);
        canvas.setPenColor(Qt::black);
        canvas.setPenStyle(fm::PenStyle::Dot);
        // With a black pen NotXor inverts the pixels it touches, so a second identical line
        // restores them and the order of the columns does not matter.
        canvas.setPenMode(fm::PenMode::NotXor);
        for (int x : columns) {
            canvas.MoveTo(x, 0);
            canvas.LineTo(x, 220);
        }
        return expected;
    }

    // Declared before the dialog, so the scripted prompts are in place when it is built and
    // outlive it.
    ScriptedPrompts m_prompts;
    TCaseDlg m_dlg;
    std::unique_ptr<MeasureRecord> m_record;
    QImage m_plain;
};

TEST_F(CaseDlg, LayoutAndChartSettings)
{
    EXPECT_EQ(m_dlg.windowTitle(), QStringLiteral("Выбор интервала"));
    EXPECT_EQ(m_dlg.size(), QSize(450, 269));
    EXPECT_EQ(chart().geometry(), QRect(0, 0, 450, 220));
    EXPECT_EQ(m_dlg.BtnOK->geometry(), QRect(251, 232, 77, 27));
    EXPECT_EQ(m_dlg.BitBtn1->geometry(), QRect(131, 232, 77, 27));
    EXPECT_EQ(chart().SCXDrawingMode(), TSCXDrawing::ByTime);
    EXPECT_EQ(chart().SCYDrawingMode(), TSCYDrawing::ByFixed);
    EXPECT_EQ(chart().SCDrawingMode(), TSCDrawing::ByMultiLine);
    EXPECT_FALSE(chart().SCDrawingModeChange());
    EXPECT_FALSE(chart().SCDrawingDiff());
    EXPECT_FALSE(chart().SCXYWindowShowing());
    EXPECT_FALSE(chart().SCMstShowing());
    EXPECT_FALSE(chart().SCDrawPoints());
    EXPECT_TRUE(chart().SCDrawingTimeLine());
    EXPECT_FALSE(chart().SCGridLinesChange());
}

TEST_F(CaseDlg, OkWithoutMovingTheLinesGivesTheirStartFractions)
{
    QImage shown;
    const TIntervalChoice choice = select([&](TCaseDlg& dlg) { shown = dlg.SimpleChart->Picture().copy(); });
    EXPECT_EQ(choice.ModalResult, QDialog::Accepted);
    // The lines start at columns 150 and 300: (150 - 50) / 350 and (300 - 50) / 350.
    EXPECT_DOUBLE_EQ(choice.Lower, 100.0 / 350);
    EXPECT_DOUBLE_EQ(choice.Upper, 250.0 / 350);
    EXPECT_EQ(shown, withMarkers({150, 300}));
}

TEST_F(CaseDlg, CancelIsReported)
{
    EXPECT_EQ(select([](TCaseDlg&) {}, QDialog::Rejected).ModalResult, QDialog::Rejected);
}

TEST_F(CaseDlg, LinesStartAtTheirPlacesEveryTime)
{
    select([](TCaseDlg& dlg) {
        dlg.ImageMouseDown(Qt::LeftButton, 150, 10);
        dlg.ImageMouseMove(Qt::LeftButton, 200, 10);
    });
    chart().Repaint();
    const TIntervalChoice again = select([](TCaseDlg& dlg) {
        EXPECT_FALSE(dlg.Dragging1);  // the press of the last run is forgotten
    });
    EXPECT_DOUBLE_EQ(again.Lower, 100.0 / 350);
}

struct Drag {
    const char* name;
    std::vector<std::array<int, 2>> events;  // {kind, x}: 0 press, 1 move, 2 release
    int line1;
    int line2;
};

TEST_F(CaseDlg, DraggingTheLines)
{
    const Drag drags[] = {
        {"press near line 1 and move", {{0, 152}, {1, 220}}, 220, 300},
        {"press 3 pixels off grabs nothing", {{0, 153}, {1, 220}}, 150, 300},
        {"moves outside the plot are ignored", {{0, 150}, {1, 49}, {0, 300}, {1, 401}}, 150, 300},
        {"plot edges are reachable", {{0, 150}, {1, 50}, {2, 0}, {0, 300}, {1, 400}}, 50, 400},
        {"release ends the drag", {{0, 300}, {2, 300}, {1, 320}}, 150, 300},
        {"a press near both lines grabs both",
         {{0, 150}, {1, 299}, {2, 299}, {0, 300}, {1, 100}},
         100,
         100},
        {"the right button grabs nothing", {{0, 148}, {1, 60}}, 150, 300},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        // Each case starts from a freshly painted chart, and the reference picture is taken again
        // before the markers are drawn.
        chart().Repaint();
        m_plain = chart().Picture().copy();
        QImage shown;
        select([&](TCaseDlg& dlg) {
            for (const auto& [kind, x] : drag.events) {
                const Qt::MouseButton button = kind == 0 && x == 148 ? Qt::RightButton : Qt::LeftButton;
                if (kind == 0)
                    dlg.ImageMouseDown(button, x, 100);
                else if (kind == 1)
                    dlg.ImageMouseMove(button, x, 100);
                else
                    dlg.ImageMouseUp(button, x, 100);
            }
            shown = dlg.SimpleChart->Picture().copy();
        });
        EXPECT_EQ(m_dlg.LinePos1, drag.line1);
        EXPECT_EQ(m_dlg.LinePos2, drag.line2);
        // Every old line was erased exactly: the picture is the plain one with the two lines where they
        // ended (two lines on one column cancel out).
        EXPECT_TRUE(shown == (drag.line1 == drag.line2 ? m_plain : withMarkers({drag.line1, drag.line2})));
    }
}

TEST_F(CaseDlg, SwappedLinesGiveTheSameFractions)
{
    const TIntervalChoice swapped = select([](TCaseDlg& dlg) {
        dlg.ImageMouseDown(Qt::LeftButton, 150, 0);
        dlg.ImageMouseMove(Qt::LeftButton, 350, 0);
        dlg.ImageMouseUp(Qt::LeftButton, 350, 0);
        dlg.ImageMouseDown(Qt::LeftButton, 300, 0);
        dlg.ImageMouseMove(Qt::LeftButton, 100, 0);
    });
    EXPECT_EQ(m_dlg.LinePos1, 350);
    EXPECT_EQ(m_dlg.LinePos2, 100);
    EXPECT_DOUBLE_EQ(swapped.Lower, 50.0 / 350);
    EXPECT_DOUBLE_EQ(swapped.Upper, 300.0 / 350);
}

TEST_F(CaseDlg, MarkerDrawnTwiceRestoresThePicturePixelForPixel)
{
    const QImage before = chart().Picture().copy();
    m_dlg.DrawMarker(200);
    const QImage once = chart().Picture().copy();
    EXPECT_NE(once, before);
    // The neighbouring columns must not change: the marker is one pixel wide.
    for (int y = 0; y < 220; ++y) {
        EXPECT_EQ(once.pixel(199, y), before.pixel(199, y));
        EXPECT_EQ(once.pixel(201, y), before.pixel(201, y));
    }
    // Dotted: some rows of the column are left as they were.
    int changed = 0;
    for (int y = 0; y < 220; ++y)
        changed += once.pixel(200, y) != before.pixel(200, y);
    EXPECT_GT(changed, 50);
    EXPECT_LT(changed, 220);
    m_dlg.DrawMarker(200);
    EXPECT_EQ(chart().Picture(), before);
}

TEST_F(CaseDlg, ChartMouseEventsReachTheDialog)
{
    const auto send = [](QWidget* w, QEvent::Type type, int x, Qt::MouseButtons held) {
        const QPointF at(x, 100);
        // Qt reports a move with no button of its own and the held ones in buttons(), so the
        // handler must look there to see a drag.
        QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    };
    select([&](TCaseDlg& dlg) {
        TSimpleChart* c = dlg.SimpleChart;
        send(c, QEvent::MouseButtonPress, 301, Qt::LeftButton);
        EXPECT_TRUE(dlg.Dragging2);
        send(c, QEvent::MouseMove, 320, Qt::LeftButton);
        // The line takes the pointer's column itself; the 1-pixel offset of the press at 301 is
        // not kept.
        EXPECT_EQ(dlg.LinePos2, 320);
        send(c, QEvent::MouseButtonRelease, 320, Qt::NoButton);
        EXPECT_FALSE(dlg.Dragging2);
    });
}

}  // namespace
