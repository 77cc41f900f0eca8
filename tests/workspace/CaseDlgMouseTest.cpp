// SPDX-License-Identifier: GPL-3.0-or-later
// TCaseDlg shown by its real modal loop and handled with the real mouse and keyboard: press, move and release
// go through the dialog's window as the platform delivers them, so a right click opens the chart's own
// context menu, which takes the button's release with it.
#include "support/RealDialogs.h"

#include "chart/windows/SimpleChart.h"
#include "record/MeasureData.h"
#include "workspace/IntervalDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using fm::test::RealDialogs;

constexpr int Row = 100;  // any row of the chart: only columns count

void press(QWindow* w, Qt::MouseButton button, int x) { QTest::mousePress(w, button, {}, QPoint(x, Row)); }
void release(QWindow* w, Qt::MouseButton button, int x) { QTest::mouseRelease(w, button, {}, QPoint(x, Row)); }
void move(QWindow* w, int x) { QTest::mouseMove(w, QPoint(x, Row)); }
// Escape closes the context menu the right press opened.
void closeMenu()
{
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000))
        << "the chart's context menu opened";
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
}

struct Gesture {
    const char* name;
    std::function<void(QWindow*, TCaseDlg&)> act;
    int line1;  // where the lines stand when OK is pressed
    int line2;
};

// A right click on a line must not grab it: the menu takes the release, so a grabbed line would follow the
// pointer with no button held, and OK would cut where the lines had been before.
TEST(CaseDlgMouse, LinesMoveOnlyWhileTheLeftButtonIsHeld)
{
    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    TCaseDlg dlg;
    TSimpleChart& chart = *dlg.SimpleChart;
    chart.SetData(600, TimeSeries(record->data), MassSeries(record->data));

    const Gesture gestures[] = {
        {"a left drag moves the line",
         [](QWindow* w, TCaseDlg&) {
             press(w, Qt::LeftButton, 150);
             move(w, 200);
             release(w, Qt::LeftButton, 200);
             move(w, 260);
         },
         200, 300},
        {"a right click on a line, its menu, Escape, then moving",
         [](QWindow* w, TCaseDlg&) {
             press(w, Qt::RightButton, 300);
             release(w, Qt::RightButton, 300);
             closeMenu();
             move(w, 250);
             move(w, 200);
         },
         150, 300},
        {"the menu opened during a left drag ends it",
         [](QWindow* w, TCaseDlg&) {
             press(w, Qt::LeftButton, 150);
             move(w, 180);
             press(w, Qt::RightButton, 180);
             closeMenu();
             move(w, 230);
             release(w, Qt::RightButton, 230);
             release(w, Qt::LeftButton, 230);
         },
         180, 300},
        {"Escape ends a drag and leaves the dialog open",
         [](QWindow* w, TCaseDlg& d) {
             press(w, Qt::LeftButton, 300);
             move(w, 320);
             QTest::keyClick(&d, Qt::Key_Escape);
             EXPECT_TRUE(d.isVisible());
             move(w, 350);
             release(w, Qt::LeftButton, 350);
         },
         150, 320},
        {"the pointer leaving the chart ends a drag (a window popping up takes the grab)",
         [](QWindow* w, TCaseDlg& d) {
             press(w, Qt::LeftButton, 150);
             move(w, 170);
             QEvent leave(QEvent::Leave);
             QCoreApplication::sendEvent(d.SimpleChart, &leave);
             move(w, 220);
             release(w, Qt::LeftButton, 220);
         },
         170, 300},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        chart.Repaint();
        RealDialogs user;
        user.expect(QStringLiteral("Выбор интервала"), [&](QWidget& w) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            g.act(w.windowHandle(), dlg);
            QTest::mouseClick(dlg.BtnOK, Qt::LeftButton);
        });
        TIntervalChoice choice;
        user.run([&] { choice = dlg.SelectInterval(); });
        EXPECT_EQ(choice.ModalResult, QDialog::Accepted);
        EXPECT_EQ(dlg.LinePos1, g.line1);
        EXPECT_EQ(dlg.LinePos2, g.line2);
        EXPECT_DOUBLE_EQ(choice.Lower, (g.line1 - 50) / 350.0) << "the cut is what the lines show";
        EXPECT_DOUBLE_EQ(choice.Upper, (g.line2 - 50) / 350.0);
    }
}

}  // namespace
