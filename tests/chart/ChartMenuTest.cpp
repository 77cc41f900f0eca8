// SPDX-License-Identifier: GPL-3.0-or-later
// TSimpleChart's popup menu and what its items do, its published properties, and the mouse: the hosts'
// handlers and the coordinate read-out.
#include "ChartFixture.h"

#include "chart/windows/CoordinatesWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace fm::test;

// ---- menu ----

struct MenuCase {
    const char* name;
    TSCXDrawing x;
    TSCYDrawing y;
    TSCDrawing mode;
    // The flags are set by configure() in this order. The smoothing value and the point marks are
    // the same in every case, so they have no field here.
    bool modeChange, diff, xyWindow, mst, timeLine, gridLines;
    const char* visible;  // items 1..21
};

void configure(TSimpleChart& chart, const MenuCase& c)
{
    // In the stored order of the properties.
    chart.setSCXDrawingMode(c.x);
    // The Y style has no item in the menu, so it changes nothing in the visibility string. It is
    // set so that the chart holds the whole configuration.
    chart.setSCYDrawingMode(c.y);
    chart.setSCDrawingMode(c.mode);
    chart.setSCDrawingModeChange(c.modeChange);
    chart.setSCDrawingDiff(c.diff);
    chart.setSCXYWindowShowing(c.xyWindow);
    chart.setSCMstShowing(c.mst);
    chart.setSCSmoothValue(0);
    chart.setSCDrawPoints(false);
    // The X style has to be set before this call. The chart looks at it when the time-line
    // property is set and does not look again when the style changes later.
    chart.setSCDrawingTimeLine(c.timeLine);
    chart.setSCGridLinesChange(c.gridLines);
}

// Gives the menu item that stands for a drawing mode, so that a test can ask whether that item is
// the checked one.
QAction* modeItemOf(const TSimpleChart& chart, TSCDrawing mode)
{
    switch (mode) {
    case TSCDrawing::ByLine: return chart.byLineItem;
    case TSCDrawing::ByMultiLine: return chart.byMultiLineItem;
    case TSCDrawing::BySplineStrain: return chart.bySplineStrainItem;
    case TSCDrawing::BySplineSmooth: return chart.bySplineSmoothItem;
    case TSCDrawing::ByHistogram: return chart.byHistogramItem;
    case TSCDrawing::BySpline2P: return chart.bySpline2PItem;
    case TSCDrawing::BySpline3P: return chart.bySpline3PItem;
    case TSCDrawing::ByLagrang: return chart.byLagrangItem;
    }
    // Reached by a value that is none of the modes above. The caller dereferences the result at
    // once, so a new mode needs its case here.
    return nullptr;
}

// Writes the menu as a string of 0 and 1, one character per action in menu order, separators
// included. Character i is therefore action i, and a failed comparison shows at a glance which
// item differs.
std::string visibility(const TSimpleChart& chart)
{
    std::string s;
    for (const QAction* a : chart.MainPopMenu->actions())
        s += a->isVisible() ? '1' : '0';
    return s;
}

// Read the strings against the captions in the next test. In the first, items 1 to 11 are the file
// items, a separator and the eight modes; items 12 to 16 are the smoothing and difference
// sections, hidden although diff is true, because multi-line is not a spline mode; items 17 to 21
// are the window, scale, grid and time items. The first entry must stay first: another test takes
// it by index 0.
const MenuCase MenuConfigurations[] = {
    {"main window", TSCXDrawing::ByTime, TSCYDrawing::ByFixed, TSCDrawing::ByMultiLine, true, true, true, true, true,
     true, "111111111110000011111"},
    {"interval dialog", TSCXDrawing::ByTime, TSCYDrawing::ByFixed, TSCDrawing::ByMultiLine, false, false, false,
     false, true, false, "110000000000000000001"},
    {"results curve", TSCXDrawing::ByTime, TSCYDrawing::ByExponent, TSCDrawing::BySplineStrain, false, false, false,
     false, true, false, "110000000000000000001"},
    {"results integral histogram", TSCXDrawing::ByNormal, TSCYDrawing::ByExponent, TSCDrawing::ByHistogram, false,
     false, false, false, false, true, "110000000000000000010"},
    {"results differential histogram", TSCXDrawing::ByNormal, TSCYDrawing::ByExponent, TSCDrawing::ByHistogram,
     false, false, false, false, false, false, "110000000000000000000"},
};

// Pins the order of the menu, which the visibility strings rest on. An item added or moved here
// shifts the characters in every configuration.
TEST(ChartMenu, HasTwentyOneItemsAllVisibleAndOnlyAutoScaleChecked)
{
    TSimpleChart chart;
    const QList<QAction*> items = chart.MainPopMenu->actions();
    ASSERT_EQ(items.size(), 21);
    const QStringList captions = {"Save As...", "Copy To ClipBoard", "", "By Line (N > 2)", "By MultiLine",
                                  "By Strain Spline (N > 3)", "By Smooth Spline (N > 3)", "By Spline 2P (N > 3)",
                                  "By Spline 3P (N > 3)", "By Lagrange (N <= 100)", "By Histogram (N > 2)", "",
                                  "Smooth Value", "", "Firt Diff.", "Two Diff.", "", "Smt. Window", "Auto Mst.",
                                  "Grid Lines", "Time Lines"};
    for (int i = 0; i < 21; ++i) {
        // A separator is compared as an empty string whatever text it holds; the next test looks
        // at the text itself. The captions are the exact menu texts, odd spelling included.
        EXPECT_EQ(items[i]->isSeparator() ? QString() : items[i]->text(), captions[i]) << i;
        EXPECT_TRUE(items[i]->isVisible()) << i;
        // On a new chart no mode item is checked. A check mark appears there once a mode has been
        // set.
        EXPECT_EQ(items[i]->isChecked(), items[i] == chart.MstItem) << i;
    }
    // Ties two named items to their places: index 14 is the 15th character of a visibility string,
    // index 20 the last.
    EXPECT_EQ(items[14], chart.Diff1Item);
    EXPECT_EQ(items[20], chart.TimeLineItem);
    // The plot geometry in the fixture, columns 50 to 400 and rows 20 to 170, holds for this
    // default size.
    EXPECT_EQ(chart.size(), QSize(450, 220));
    EXPECT_EQ(chart.MstWindow->windowTitle(), QStringLiteral("Mst."));
    // The title is Russian because no English has been installed here. The test of the chart under
    // English expects "Coordinates" from the same window.
    EXPECT_EQ(chart.XYWindow->windowTitle(), QStringLiteral("Координаты"));
    EXPECT_FALSE(chart.XYWindow->isVisible());
}

// A separator carries no text: under styles that draw a separator's text as a section heading, its caption
// "-" would show as a stray "-" in the menu.
TEST(ChartMenu, SeparatorsCarryNoText)
{
    TSimpleChart chart;
    for (QAction* separator : {chart.Line1Item, chart.Line2Item, chart.Line3Item, chart.Line4Item}) {
        EXPECT_TRUE(separator->isSeparator());
        EXPECT_TRUE(separator->text().isEmpty()) << separator->text().toStdString();
    }
}

TEST(ChartMenu, VisibilityOfTheFiveConfigurations)
{
    for (const MenuCase& c : MenuConfigurations) {
        // A new chart for each configuration, so that no item keeps its state from the one before.
        TSimpleChart chart;
        configure(chart, c);
        EXPECT_EQ(visibility(chart), c.visible) << c.name;
        // The check mark follows the mode even where the mode items are hidden, as in the four
        // configurations without modeChange.
        EXPECT_TRUE(modeItemOf(chart, c.mode)->isChecked()) << c.name;
    }
}

TEST(ChartMenu, TimeLinesItemDependsOnTheXStyleAtTheMomentOfSetting)
{
    TSimpleChart chart;
    // With the normal X style the property leaves the item hidden, and the later change to the
    // time style does not bring it back.
    chart.setSCDrawingTimeLine(true);  // still ByNormal
    chart.setSCXDrawingMode(TSCXDrawing::ByTime);
    EXPECT_FALSE(chart.TimeLineItem->isVisible());
}

TEST(ChartMenu, ModeItemsUpdateTheSmoothAndDifferenceSections)
{
    // Declared before the chart, so it is destroyed after it and is still there for anything the
    // chart asks while it lives.
    fm::test::ScriptedPrompts prompts;
    TSimpleChart chart;
    configure(chart, MenuConfigurations[0]);
    // trigger() acts as a click on the item: it sets the mode, moves the check mark and updates
    // the sections that depend on the mode.
    chart.bySplineSmoothItem->trigger();
    EXPECT_EQ(chart.SCDrawingMode(), TSCDrawing::BySplineSmooth);
    // Smooth spline is the one mode here that shows all 21 items, as it has both a smoothing value
    // and differences.
    EXPECT_EQ(visibility(chart), "111111111111111111111");
    chart.bySplineStrainItem->trigger();
    // Strain spline has differences but no smoothing value, so characters 12 and 13, a separator
    // and "Smooth Value", go back to 0.
    EXPECT_EQ(visibility(chart), "111111111110011111111");
    EXPECT_TRUE(chart.bySplineStrainItem->isChecked());
    EXPECT_FALSE(chart.bySplineSmoothItem->isChecked());
    EXPECT_TRUE(prompts.messages.empty());

    // The same section driven by the property instead of a click: in a spline mode, diff alone
    // hides or shows the two difference items and their separator.
    TSimpleChart other;
    other.setSCDrawingMode(TSCDrawing::BySplineStrain);
    other.setSCDrawingDiff(false);
    EXPECT_FALSE(other.Diff1Item->isVisible());
    other.setSCDrawingDiff(true);
    EXPECT_TRUE(other.Line3Item->isVisible());
    EXPECT_TRUE(other.Diff1Item->isVisible());
    EXPECT_TRUE(other.Diff2Item->isVisible());
}

TEST_F(ChartTest, MenuOpensOnRightClickOnlyAfterTheFirstRepaint)
{
    // Showing the widget does not count as a repaint of the chart, so the first right click below
    // still finds the menu closed.
    chart.show();
    QContextMenuEvent before(QContextMenuEvent::Mouse, QPoint(100, 100), chart.mapToGlobal(QPoint(100, 100)));
    // sendEvent delivers the event before it returns, so the menu can be checked on the next line
    // without an event loop.
    QApplication::sendEvent(&chart, &before);
    EXPECT_FALSE(chart.MainPopMenu->isVisible());
    chart.Repaint();
    QContextMenuEvent after(QContextMenuEvent::Mouse, QPoint(100, 100), chart.mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(&chart, &after);
    EXPECT_TRUE(chart.MainPopMenu->isVisible());
    // Closes the popup so that it is not left open when the fixture destroys the chart.
    chart.MainPopMenu->hide();
}

TEST_F(ChartTest, DiffGridAndTimeItemsToggleAndRepaint)
{
    // Four points, the fewest that the "N > 3" of the spline captions admits.
    setSeries({0, 1, 2, 3}, {0, 1, 4, 9});
    chart.setSCDrawingMode(TSCDrawing::BySplineStrain);
    chart.Repaint();
    EXPECT_EQ(countColour(Green), 0);
    // No Repaint() follows: the green derivative must come from the repaint that the item itself
    // makes.
    chart.Diff1Item->trigger();
    EXPECT_TRUE(chart.Diff1Item->isChecked());
    EXPECT_GT(countColour(Green), 0);
    chart.GridLinesItem->trigger();
    // Column 137 is a tick column, but row 100 is no tick row, so blue here can come only from a
    // vertical grid line.
    EXPECT_EQ(px(137, 100), Blue);
    chart.GridLinesItem->trigger();
    EXPECT_NE(px(137, 100), Blue);
    EXPECT_TRUE(prompts.messages.empty());
}

// ---- item actions ----

TEST_F(ChartTest, SaveAsWritesAWindowsBitmapOrNothingOnCancel)
{
    QTemporaryDir dir;
    setSeries({0, 1}, {0, 1});
    chart.Repaint();
    // The name ends in .jpg on purpose: the checks below show that the content is a bitmap
    // whatever suffix was typed.
    const QString name = dir.filePath(QStringLiteral("chart.jpg"));
    // One answer for each of the two triggers, in order: a file name, then nothing, which stands
    // for Cancel.
    prompts.saveFiles = {name, std::nullopt};
    chart.SaveGraphicItem->trigger();
    ASSERT_EQ(prompts.fileDialogs.size(), 1u);
    EXPECT_EQ(prompts.fileDialogs[0].title, QStringLiteral("Save Graphic"));
    EXPECT_EQ(prompts.fileDialogs[0].defaultSuffix, QStringLiteral("bmp"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A Windows bitmap file begins with the two letters BM.
    EXPECT_EQ(file.read(2), QByteArray("BM"));
    file.close();
    // The format is named because the suffix is misleading. The conversion is needed because two
    // QImages of different pixel formats are unequal even when their colours match.
    EXPECT_EQ(QImage(name, "BMP").convertToFormat(QImage::Format_RGB32), chart.Picture());
    chart.SaveGraphicItem->trigger();
    // Still one file after the cancelled dialog, so Cancel wrote nothing under another name
    // either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartTest, CopyPutsThePictureOnTheClipboard)
{
    setSeries({0, 1}, {0, 1});
    chart.Repaint();
    chart.CopyGraphicItem->trigger();
    // The clipboard may hand the image back in another pixel format, and QImage's comparison takes
    // the format into account.
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), chart.Picture());
}

TEST(ChartProperties, AreReachableByName)
{
    TSimpleChart chart;
    // setProperty returns true only for a property declared in the class; a misspelt name would
    // make a dynamic property and return false.
    EXPECT_TRUE(chart.setProperty("SCDrawingMode", QVariant::fromValue(TSCDrawing::BySplineSmooth)));
    EXPECT_TRUE(chart.setProperty("SCXTitle", QStringLiteral("r, mkm")));
    EXPECT_TRUE(chart.setProperty("SCGridLinesChange", false));
    EXPECT_EQ(chart.SCDrawingMode(), TSCDrawing::BySplineSmooth);
    // The item became visible, so setting by name runs the same setter as a direct call and does
    // not just store the value.
    EXPECT_TRUE(chart.SmoothValueItem->isVisible());
    EXPECT_EQ(chart.SCXTitle(), QStringLiteral("r, mkm"));
    EXPECT_FALSE(chart.GridLinesItem->isVisible());
    EXPECT_EQ(chart.property("SCSmoothValue").toDouble(), 0.0);
}

TEST_F(ChartTest, SaveAsFailureReachesTheErrorBox)
{
    chart.Repaint();
    // The directory does not exist, so the file cannot be opened. The failure must end as one
    // error box and not leave trigger() as an exception.
    prompts.saveFiles = {QStringLiteral("/nonexistent-dir/x.bmp")};
    chart.SaveGraphicItem->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, fm::MessageIcon::Error);
}

TEST_F(ChartTest, SmoothValueItemReadsTheValueOrResetsIt)
{
    setSeries({0, 1, 2, 3, 4}, {0, 1, 0, 1, 0});
    chart.setSCDrawingMode(TSCDrawing::BySplineSmooth);
    chart.Repaint();

    prompts.inputs = {QStringLiteral("0.5")};
    chart.SmoothValueItem->trigger();
    EXPECT_EQ(chart.SCSmoothValue(), 0.5);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].caption, QStringLiteral("Smooth Value"));
    EXPECT_EQ(prompts.questions[0].text, QStringLiteral("R = "));
    // The question offers 1 as its starting text although the stored value is still 0 at that
    // moment.
    EXPECT_EQ(prompts.questions[0].defaultText, QStringLiteral("1"));

    prompts.inputs = {std::nullopt};  // Cancel gives the initial "1"
    chart.SmoothValueItem->trigger();
    EXPECT_EQ(chart.SCSmoothValue(), 1.0);
    EXPECT_TRUE(prompts.messages.empty());

    const QImage before = chart.Picture();
    chart.resize(500, 250);  // a repaint would change the picture's size
    prompts.inputs = {QStringLiteral("abc")};
    chart.SmoothValueItem->trigger();
    EXPECT_EQ(prompts.messageTexts(), std::vector<QString>{QStringLiteral("Invalid Value!")});
    // Unreadable text resets the value to 0; it does not keep the 1.0 set just before.
    EXPECT_EQ(chart.SCSmoothValue(), 0.0);
    // Equal images have equal sizes, so the picture is still the 450 x 220 one and no repaint has
    // taken place.
    EXPECT_EQ(chart.Picture(), before);
}

TEST_F(ChartTest, AutoScaleUncheckedAndAcceptedUsesTheTypedBounds)
{
    setSeries({0, 1, 2}, {1234.5, 3, 0.05});
    chart.Repaint();
    // The scripted modal takes the place of the user: it gets the dialog, fills it in and returns
    // the result code.
    prompts.modals.push_back([](QDialog& d) {
        // A cast to a reference throws if some other dialog is opened, so the test cannot go on
        // with the wrong window.
        auto& w = dynamic_cast<TMstWindow&>(d);
        EXPECT_EQ(w.EditMin->text(), QStringLiteral("0.050"));
        // The boxes open with the current bounds in rounded form: 1234.5 is shown as 1235.000,
        // while the chart's own bound stays exact, as the last checks show.
        EXPECT_EQ(w.EditMax->text(), QStringLiteral("1235.000"));
        w.EditMin->setText(QStringLiteral("0"));
        w.EditMax->setText(QStringLiteral("10"));
        return int(QDialog::Accepted);
    });
    chart.MstItem->trigger();
    EXPECT_FALSE(chart.MstItem->isChecked());
    // The typed bounds are in force without a call to Repaint(), because accepting the window
    // repaints the chart.
    EXPECT_EQ(chart.YMin(), 0.0);
    EXPECT_EQ(chart.YMax(), 10.0);

    chart.MstItem->trigger();  // checked again: automatic scale at once, no window
    EXPECT_TRUE(chart.MstItem->isChecked());
    EXPECT_EQ(chart.YMin(), 0.05);
    EXPECT_EQ(chart.YMax(), 1234.5);
    // Still the one window from the first trigger.
    EXPECT_EQ(prompts.modalTitles.size(), 1u);
}

TEST_F(ChartTest, AutoScaleCancelledTakesEffectAtTheNextRepaint)
{
    setSeries({0, 1, 2}, {5, 50, 500});
    chart.Repaint();
    const QImage before = chart.Picture();
    prompts.modals.push_back([](QDialog& d) {
        auto& w = dynamic_cast<TMstWindow&>(d);
        w.EditMin->setText(QStringLiteral("0"));
        w.EditMax->setText(QStringLiteral("10"));
        return int(QDialog::Rejected);
    });
    chart.MstItem->trigger();
    // Cancel does not put the check mark back. The item stays unchecked and the typed texts stay
    // in the boxes, which is why the next repaint uses them.
    EXPECT_FALSE(chart.MstItem->isChecked());
    EXPECT_EQ(chart.Picture(), before);
    EXPECT_EQ(chart.YMax(), 500.0);
    chart.Repaint();  // e.g. the next measurement tick
    EXPECT_EQ(chart.YMin(), 0.0);
    EXPECT_EQ(chart.YMax(), 10.0);
}

TEST_F(ChartTest, CoordinateWindowSurvivesBeingClosedByTheSystem)
{
    chart.XYWindowItem->trigger();
    EXPECT_TRUE(chart.XYWindow->isVisible());
    EXPECT_TRUE(chart.XYWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    // Closing must only hide the window: the chart goes on using the same pointer below.
    chart.XYWindow->close();
    EXPECT_FALSE(chart.XYWindow->isVisible());
    // The check mark follows the window when it is closed from outside. Otherwise the next trigger
    // would uncheck the item instead of showing the window.
    EXPECT_FALSE(chart.XYWindowItem->isChecked());
    chart.XYWindowItem->trigger();
    EXPECT_TRUE(chart.XYWindow->isVisible());
    chart.XYWindowItem->trigger();
    EXPECT_FALSE(chart.XYWindow->isVisible());
}

// ---- mouse ----

void moveMouse(TSimpleChart& chart, int x, int y)
{
    // Takes widget coordinates, which are the picture's own pixels, and sends a move with no
    // button held.
    QMouseEvent event(QEvent::MouseMove, QPointF(x, y), chart.mapToGlobal(QPointF(x, y)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
}

TEST_F(ChartTest, ReadOutOnlyStrictlyInsideThePlotArea)
{
    chart.setSCXTitle(QStringLiteral("t"));
    chart.setSCYTitle(QStringLiteral("M"));
    setSeries({0, 350}, {0, 150});  // one unit per pixel
    chart.Repaint();
    struct Case {
        int x, y;
        const char* xText;
        const char* yText;
    };
    // The column gives x - 50 and the row 170 - y: (51, 169) reads 1 and 1, (399, 21) reads 349
    // and 149. The four points on the frame itself must leave the captions alone.
    const Case cases[] = {
        {51, 169, "t=1.00", "M=1.00"},
        {50, 100, "XCaption", "YCaption"},
        {400, 100, "XCaption", "YCaption"},
        {100, 20, "XCaption", "YCaption"},
        {100, 170, "XCaption", "YCaption"},
        {399, 21, "t=349.00", "M=149.00"},
    };
    for (const Case& c : cases) {
        // Both captions are reset before each move, so a text left from the previous case cannot
        // pass for a new read-out, or hide a missing one.
        chart.XYWindow->XCaption->setText(QStringLiteral("XCaption"));
        chart.XYWindow->YCaption->setText(QStringLiteral("YCaption"));
        moveMouse(chart, c.x, c.y);
        EXPECT_EQ(chart.XYWindow->XCaption->text().toStdString(), c.xText) << c.x << "," << c.y;
        EXPECT_EQ(chart.XYWindow->YCaption->text().toStdString(), c.yText) << c.x << "," << c.y;
    }
}

TEST_F(ChartTest, AHostMouseMoveHandlerReplacesTheReadOut)
{
    setSeries({0, 350}, {0, 150});
    chart.Repaint();
    std::vector<QPoint> seen;
    chart.setOnMouseMove([&](Qt::MouseButtons, int x, int y) { seen.emplace_back(x, y); });
    chart.XYWindow->XCaption->setText(QStringLiteral("XCaption"));
    moveMouse(chart, 200, 100);
    EXPECT_EQ(seen, std::vector<QPoint>{QPoint(200, 100)});
    // The point (200, 100) lies inside the plot, where the read-out would have been written had
    // the host set no handler.
    EXPECT_EQ(chart.XYWindow->XCaption->text(), QStringLiteral("XCaption"));
}

TEST_F(ChartTest, MouseDownAndUpReachTheHost)
{
    std::vector<std::string> seen;
    chart.setOnMouseDown([&](Qt::MouseButton b, int x, int y) {
        // Qt::LeftButton has the value 1, hence the "down 1" and "up 1" below.
        seen.push_back("down " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
    });
    chart.setOnMouseUp([&](Qt::MouseButton b, int x, int y) {
        seen.push_back("up " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
    });
    // The point lies left of the plot, and nothing has been drawn yet: the host's handlers depend
    // on neither.
    QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(11, 21));
    EXPECT_EQ(seen, (std::vector<std::string>{"down 1 10,20", "up 1 11,21"}));
}

}  // namespace
