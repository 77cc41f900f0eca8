// SPDX-License-Identifier: GPL-3.0-or-later
// "Расчет" end to end through TForm1 with a scripted user: which dialogs and messages appear, what the
// results windows hold, and the report and picture files.
#include "analysis/Calculation.h"
#include "analysis/Sedimentation.h"
#include "analysis/WaterProperties.h"
#include "analysis/windows/PictureWindow.h"
#include "analysis/windows/CalcParamsDialog.h"
#include "analysis/windows/ResultsWindow.h"
#include "analysis/windows/ReportWindow.h"
#include "chart/windows/SimpleChart.h"
#include "numeric/Checked.h"
#include "numeric/NumberText.h"
#include "support/CalcWindows.h"
#include "workspace/MainWindow.h"

#include "TestExampleReference.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace fm {
namespace {

// Runs the calculation command with the user's part scripted in advance. A test queues one
// callback per modal dialog, in the order the dialogs will open, and one path per file dialog;
// then it calls form.CalcClick() or triggers a window's action. Afterwards it checks what prompts
// recorded (titles, messages, file dialogs) and what the results, report and graph windows and
// form.Data hold. The record is the test example unless a test changes it first. One test works on
// the parameters dialog alone, without the fixture.
const QString ParamsTitle = QStringLiteral("Параметры");
const QString ResultsTitle = QStringLiteral("Результаты расчета");
const QString CannotFinish = QStringLiteral("Невозможно закончить расчет");

// What the user types, kept as text so that a test can also enter something that is not a number.
// The edits follow Edit1 to Edit4: viscosity, liquid density, substance density, height.
struct Answer {
    QString points = QStringLiteral("10");
    QString edits[4] = {QStringLiteral("0.001"), QStringLiteral("1000"), QStringLiteral("2700"),
                        QStringLiteral("0.1")};
};

class CalcCommand : public ::testing::Test, protected test::CalcWindows {
protected:
    // Each test starts from the same example record, so changes to form.Data in one test do not
    // reach the next.
    CalcCommand() { FillTestExample(form.Data); }

    // The user types the answer and presses OK.
    void answerParameters(const Answer& a)
    {
        // The callback runs only when the dialog opens, after the Answer passed in may be gone
        // (answerParameters({}) passes a temporary), so it is captured by value.
        prompts.modals.push_back([a](QDialog& dialog) {
            // The cast to a reference throws if another kind of dialog opens at this place in the
            // queue.
            auto& d = dynamic_cast<TDlgCalcParam&>(dialog);
            // The text goes into the spin box's inner line edit, because setValue() takes an int
            // and could not enter "letters".
            d.SpinEdit1->findChild<QLineEdit*>()->setText(a.points);
            QLineEdit* edits[4] = {d.Edit1, d.Edit2, d.Edit3, d.Edit4};
            for (int i = 0; i < 4; ++i)
                edits[i]->setText(a.edits[i]);
            return int(QDialog::Accepted);
        });
    }
    void closeResults()
    {
        // Queue this after answerParameters(), since the results window opens second. Leave it out
        // where the calculation is expected to end before that window.
        prompts.modals.push_back([](QDialog&) { return int(QDialog::Rejected); });
    }
};

TEST_F(CalcCommand, TestExampleFillsTheWindowsAsWorkedOut)
{
    answerParameters({});
    closeResults();
    form.CalcClick();
    EXPECT_EQ(prompts.modalTitles, (std::vector<QString>{ParamsTitle, ResultsTitle}));
    EXPECT_TRUE(prompts.messages.empty());

    // One header row and ten points. Cells() takes the column first, then the row, so Cells(7, 0)
    // is the heading of the eighth column.
    ASSERT_EQ(results.RowCount(), 11);
    EXPECT_EQ(results.Cells(1, 0), QStringLiteral("Tau, s"));
    EXPECT_EQ(results.Cells(7, 0), QStringLiteral("Q, g"));
    for (int i = 1; i <= 10; ++i)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(results.Cells(c, i).toStdString(), reference::TableN10[i - 1][c]) << i << "," << c;
    ASSERT_EQ(report.Lines().size(), 32);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(report.Lines()[k].toStdString(), reference::ReportN10[k]) << k + 1;

    // The curve holds (tau, m), the integral histogram (r, Q), the differential one (r, P).
    const SedimentationPoints p = ComputeSedimentation(form.Data);
    // Computed from the record as the dialog left it, so CalcPoints is already 10 here. The charts
    // must hold the same doubles, hence the exact comparison below.
    const struct {
        const TSimpleChart* chart;
        const std::array<double, MaxCalcPoints>* x;
        const std::array<double, MaxCalcPoints>* y;
    } series[] = {{results.SimpleChart3, &p.Tau, &p.Mass},
                  {results.SimpleChart1, &p.Radius, &p.Sum},
                  {results.SimpleChart2, &p.Radius, &p.Increment}};
    // Pairs each chart with the arrays it should show; the chart's vertical axis title tells in a
    // failure message which one was wrong.
    for (const auto& s : series) {
        ASSERT_EQ(s.chart->Data().N, 10) << s.chart->SCYTitle().toStdString();
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(s.chart->Data().X[i], (*s.x)[size_t(i)]) << s.chart->SCYTitle().toStdString() << " " << i;
            EXPECT_EQ(s.chart->Data().Y[i], (*s.y)[size_t(i)]) << s.chart->SCYTitle().toStdString() << " " << i;
        }
    }
    EXPECT_EQ(graph.Picture().size(), QSize(600, 350));
    EXPECT_EQ(form.Data.CalcPoints, 10);

    // Every tangent's left end is where the formula puts it at the size the chart was laid out at (its
    // page's), and the picture has that size.
    TSimpleChart& chart = *results.SimpleChart3;
    const QImage& curve = chart.Picture();
    ASSERT_EQ(curve.size(), chart.size());
    const int h = curve.height();
    const double lo = *std::min_element(p.Mass.begin(), p.Mass.begin() + 10);
    const double hi = *std::max_element(p.Mass.begin(), p.Mass.begin() + 10);
    for (int i = 0; i < 10; ++i) {
        // The tangent's value at the first tau, mapped to a pixel row: the smallest mass lies 50
        // rows above the bottom edge, the largest at row 20. With h = 350, lo gives 300 and hi
        // gives 300 - 280 = 20.
        const double y = (h - 50) - (p.Intercept[size_t(i)] + p.Slope[size_t(i)] * p.Tau[0] - lo) * (h - 70) / (hi - lo);
        const int row = int(std::nearbyint(y));
        // A steep tangent can start above or below the picture, where there is no pixel to read.
        // The alpha bits are forced on in the comparison because qRgb() gives an opaque colour.
        if (row >= 0 && row < h)
            EXPECT_EQ(curve.pixel(50, row) | 0xFF000000u, qRgb(0, 128, 0)) << "tangent " << i + 1 << " row " << row;
    }
}

// The water temperature field under the real event loop, typed key by key: a temperature of 5..40 °C fills
// the liquid's viscosity and density with water's, other texts leave them, and values typed afterwards count.
// fallmass-analyze, which has no window, maps the tangents onto the size this window lays out for its curve.
TEST_F(CalcCommand, CurveChartIsLaidOutAtTheSizeTheCommandLineMapsOnto)
{
    // No calculation runs here, so the size has to come from laying out the pages alone and not
    // from a drawn curve.
    results.LayOutPages();
    EXPECT_EQ(results.SimpleChart3->size(), QSize(ResultsCurveChartSize.Width, ResultsCurveChartSize.Height));
}

TEST(CalcParamsDialog, WaterTemperatureFillsTheLiquidsFields)
{
    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    TDlgCalcParam dialog;
    // The comma is the decimal separator for this dialog, so the texts typed below and the
    // FormatGeneral and ReadCalcParameters calls must use it too.
    dialog.setInputs(record->data, ',');
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QString viscosity = dialog.Edit1->text();
    const QString density = dialog.Edit2->text();
    EXPECT_TRUE(dialog.Edit5->text().isEmpty());

    // Keys arrive one at a time, so the beginnings count as well: "4" on the way to "45" or "4,9"
    // is itself below 5. No keystroke of these texts may touch the two fields.
    for (const char* ignored : {"45", "4,9", "warm"}) {  // out of range, or not a number
        dialog.Edit5->clear();
        QTest::keyClicks(dialog.Edit5, QString::fromLatin1(ignored));
        EXPECT_EQ(dialog.Edit1->text(), viscosity) << ignored;
        EXPECT_EQ(dialog.Edit2->text(), density) << ignored;
    }
    dialog.Edit5->clear();
    // On the way to "25,5" the field holds "25", a valid temperature of its own, so the final text
    // must replace whatever that one filled in.
    QTest::keyClicks(dialog.Edit5, QStringLiteral("25,5"));
    EXPECT_EQ(dialog.Edit1->text().toStdString(), FormatGeneral(WaterViscosity(25.5), ','));
    EXPECT_EQ(dialog.Edit2->text().toStdString(), FormatGeneral(WaterDensity(25.5), ','));
    ASSERT_EQ(ReadCalcParameters(record->data, dialog.texts(), ','), 0);
    // Plain numbers, so that the water formulas are checked too; the comparisons above only show
    // that the dialog uses the same functions.
    EXPECT_NEAR(record->data.Viscosity, 0.000880, 0.000002);
    EXPECT_NEAR(record->data.LiquidDensity, 996.91, 0.01);

    // A viscosity typed afterwards is what the dialog hands back.
    dialog.Edit1->selectAll();
    // The selection made before makes the typed text replace the old viscosity instead of being
    // inserted into it.
    QTest::keyClicks(dialog.Edit1, QStringLiteral("0,0012"));
    EXPECT_EQ(dialog.texts().numbers[0], "0,0012");
    // The next calculation starts from the record, without a temperature.
    dialog.setInputs(record->data, ',');
    EXPECT_TRUE(dialog.Edit5->text().isEmpty());
}

TEST_F(CalcCommand, FewerPointsShowFewerRowsAndTheTabLeftStays)
{
    answerParameters({});
    closeResults();
    form.CalcClick();
    // Chosen between the two runs, so the second calculation has a tab selection to preserve.
    results.PageControl1->setCurrentIndex(2);
    Answer five;
    five.points = QStringLiteral("5");
    answerParameters(five);
    // Checked inside the callback, at the moment the user would see the window, rather than after
    // it has closed.
    prompts.modals.push_back([this](QDialog&) {
        EXPECT_EQ(results.PageControl1->currentIndex(), 2);
        return int(QDialog::Rejected);
    });
    form.CalcClick();
    // The first run left 11 rows; five points and the header make 6, so the surplus rows must be
    // gone and not merely blank.
    EXPECT_EQ(results.RowCount(), 6);
    EXPECT_EQ(results.Cells(0, 5), QStringLiteral("5"));
}

TEST_F(CalcCommand, PointsFieldClampsTypedNumbersAndCountsLettersAsTwo)
{
    const struct {
        const char* typed;
        int32_t points;
    } cases[] = {{"500", 100}, {"letters", 2}};
    // Both cases use the same form: when "letters" is typed the record still holds 100 from the
    // case before, so the 2 cannot be a leftover. The table then has 101 and 3 rows.
    for (const auto& c : cases) {
        Answer a;
        a.points = QString::fromLatin1(c.typed);
        answerParameters(a);
        closeResults();
        form.CalcClick();
        EXPECT_EQ(form.Data.CalcPoints, c.points) << c.typed;
        EXPECT_EQ(results.RowCount(), c.points + 1) << c.typed;
    }
}

TEST_F(CalcCommand, CloseBoxOfTheParametersChangesNothing)
{
    // Differs from the 0.9 typed below, so a value stored despite the rejection would show.
    form.Data.Viscosity = 0.5;
    prompts.modals.push_back([](QDialog& d) {
        dynamic_cast<TDlgCalcParam&>(d).Edit1->setText(QStringLiteral("0.9"));
        return int(QDialog::Rejected);
    });
    form.CalcClick();
    EXPECT_EQ(double(form.Data.Viscosity), 0.5);
    EXPECT_EQ(prompts.modalTitles.size(), 1u);
    EXPECT_TRUE(prompts.messages.empty());
    // Only the header row: rejecting the first dialog ends the command before the table is filled.
    EXPECT_EQ(results.RowCount(), 1);
}

TEST_F(CalcCommand, DialogShowsTheRecordsInputs)
{
    form.Data.CalcPoints = 250;
    form.Data.Height = 0.125;
    prompts.modals.push_back([](QDialog& d) {
        auto& dlg = dynamic_cast<TDlgCalcParam&>(d);
        // The record's 250 is above the field's maximum, so the dialog shows 100.
        EXPECT_EQ(dlg.SpinEdit1->value(), 100);
        EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("0.001"));
        EXPECT_EQ(dlg.Edit4->text(), QStringLiteral("0.125"));
        return int(QDialog::Rejected);
    });
    form.CalcClick();
}

// Storing is not all or nothing. The point count 33, the viscosity 0.002 and the liquid density
// 1100 reach the record although the message ends the calculation, while the typed height 0.5 does
// not and 0.1 stays.
TEST_F(CalcCommand, UnreadableFourthFieldKeepsTheFirstThree)
{
    Answer a;
    a.points = QStringLiteral("33");
    a.edits[0] = QStringLiteral("0.002");
    a.edits[1] = QStringLiteral("1100");
    a.edits[2] = QStringLiteral("2,700");  // the regional separator here is the point
    a.edits[3] = QStringLiteral("0.5");
    answerParameters(a);
    form.CalcClick();
    EXPECT_EQ(prompts.messageTexts(), std::vector<QString>{QStringLiteral("Неверный параметр!")});
    EXPECT_EQ(prompts.modalTitles.size(), 1u);
    EXPECT_EQ(form.Data.CalcPoints, 33);
    EXPECT_EQ(double(form.Data.Viscosity), 0.002);
    EXPECT_EQ(double(form.Data.LiquidDensity), 1100);
    EXPECT_EQ(double(form.Data.SubstanceDensity), 2700);
    EXPECT_EQ(double(form.Data.Height), 0.1);
}

// A substance of 900 in a liquid of 1000 makes the density difference negative. The fit reports
// this with a message and the calculation goes on; the median then throws out of CalcClick(), so
// no callback for the results window is queued.
TEST_F(CalcCommand, LighterSubstanceFailsTheFitThenTheMedianEndsTheCalculation)
{
    Answer a;
    a.edits[2] = QStringLiteral("900");
    answerParameters(a);
    EXPECT_THROW(form.CalcClick(), ArithmeticError);
    EXPECT_EQ(prompts.messageTexts(), std::vector<QString>{CannotFinish});
    EXPECT_EQ(prompts.modalTitles, std::vector<QString>{ParamsTitle});  // no results window
    // The table was written before the failure and stays; the report holds the lines before the median.
    EXPECT_EQ(results.RowCount(), 11);
    EXPECT_EQ(results.Cells(2, 1), QStringLiteral("0.00000"));
    EXPECT_EQ(report.Lines().size(), 5);
}

TEST_F(CalcCommand, EqualDensitiesAndEqualMassesEndWithTheGeneralError)
{
    // Equal to the liquid's density in the default answer, so the density difference is zero and a
    // division by it fails.
    Answer a;
    a.edits[2] = QStringLiteral("1000");
    answerParameters(a);
    EXPECT_THROW(form.CalcClick(), DivisionByZeroError);
    EXPECT_EQ(prompts.modalTitles.size(), 1u);

    // The second run types the default 2700 again, so only the constant mass can make it fail. The
    // title count of 2 covers both runs, as prompts is not cleared between them.
    for (int k = 0; k < form.Data.Count; ++k)
        form.Data.Mass[k] = 2.0;
    answerParameters({});
    EXPECT_THROW(form.CalcClick(), ArithmeticError);
    EXPECT_EQ(prompts.modalTitles.size(), 2u);
    EXPECT_TRUE(prompts.messages.empty());
}

// The sample count is checked only after the parameters are accepted: one dialog, then one
// message, and the table keeps just its header row.
TEST_F(CalcCommand, FewerThanThreeSamplesShowOnlyAMessage)
{
    form.Data.Count = 2;
    answerParameters({});
    form.CalcClick();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.modalTitles.size(), 1u);
    EXPECT_EQ(results.RowCount(), 1);
}

TEST_F(CalcCommand, NoPointsForTheFitIsNoDataAndKeepsThePreviousReport)
{
    const QStringList before = report.Lines();
    // With a count of zero the null arrays must not be read. The report lines and the still empty
    // picture show that the function returns before it writes or draws.
    form.CalcLittle2(0, nullptr, nullptr);
    EXPECT_EQ(prompts.messageTexts(), std::vector<QString>{QStringLiteral("Нет данных!")});
    EXPECT_EQ(report.Lines(), before);
    EXPECT_TRUE(graph.Picture().isNull());
}

TEST_F(CalcCommand, SingleClassFitShowsTheMessageOnceThenTheMedianFails)
{
    // The whole amount lies in the middle class, so the distribution has no spread to fit. The
    // message appears once, and the exception comes afterwards, as with the lighter substance.
    double r[] = {3, 2, 1};
    double p[] = {0, 5, 0};
    EXPECT_THROW(form.CalcLittle2(3, r, p), ArithmeticError);
    EXPECT_EQ(prompts.messageTexts(), std::vector<QString>{CannotFinish});
}

TEST_F(CalcCommand, StatisticsShowsTheReportThenThePicture)
{
    answerParameters({});
    closeResults();
    form.CalcClick();
    // Drops the titles of the calculation itself, so that the list below holds only the windows
    // opened by the button.
    prompts.clear();
    prompts.modals.push_back([](QDialog&) { return int(QDialog::Rejected); });
    prompts.modals.push_back([](QDialog&) { return int(QDialog::Rejected); });
    results.Button1->click();
    // The report window carries the same title as the results window, which is why ResultsTitle
    // stands first here.
    EXPECT_EQ(prompts.modalTitles, (std::vector<QString>{ResultsTitle, QStringLiteral("Графики")}));
}

TEST_F(CalcCommand, ReportIsSavedInWindows1251WithCrLf)
{
    answerParameters({});
    closeResults();
    form.CalcClick();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    // Answers the save dialog that the menu action opens; without an error message the file is
    // then expected at this path.
    prompts.saveFiles.push_back(path);
    report.N1->trigger();
    ASSERT_TRUE(prompts.messages.empty());
    EXPECT_EQ(prompts.fileDialogs.at(0).title, QStringLiteral("Сохранение результатов в текстовом файле"));
    EXPECT_EQ(prompts.fileDialogs.at(0).defaultSuffix, QStringLiteral("txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 32);
    // The same count as for CR LF pairs, so there is no line feed without a carriage return before
    // it.
    EXPECT_EQ(bytes.count('\n'), 32);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // "Па" + Latin p: C0 E0 70; every Cyrillic letter is one byte.
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("cfe070e0ece5f270fb20")));
    EXPECT_TRUE(bytes.contains("\r\n\r\n"));  // the empty line after each law block
    // Splitting at the line feed leaves the carriage return on each line, hence the 0d at the end
    // of the expected bytes. Index 31 is the last of the 32 lines.
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_EQ(lines[31], QByteArray::fromHex("c4e0ededfbe520eeefe8f1fbe2e0fef2f1ff20cbeee3e070e8f4ece8f7e5f1eae820edee70"
                                             "ece0ebfcedfbec20e7e0eaeeedeeec0d"));

    // The earlier file is removed before the action runs again, so any file found at the path
    // would have been written in spite of the cancel.
    prompts.saveFiles.push_back(std::nullopt);  // Cancel writes nothing
    QFile::remove(path);
    report.N1->trigger();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CalcCommand, ReportWithoutAChosenLawHas31Lines)
{
    // The lines are set directly, without a calculation, because only their number matters: 31
    // line ends for 31 lines means the last line is terminated too.
    report.setLines(QStringList(31, QStringLiteral("x")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.txt"));
    prompts.saveFiles.push_back(path);
    report.N1Click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("\r\n"), 31);
}

TEST_F(CalcCommand, UnwritableReportFileIsTheGeneralError)
{
    report.setLines({QStringLiteral("line")});
    // The folder does not exist, so opening the file fails. The message has to name the full path,
    // so the user can see which file was meant.
    prompts.saveFiles.push_back(QStringLiteral("/nonexistent-folder/report.txt"));
    report.N1->trigger();  // through the guard: the error box
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("/nonexistent-folder/report.txt")))
        << prompts.messages[0].text.toStdString();
}

TEST_F(CalcCommand, PictureIsSavedAsBitmapAndCopied)
{
    answerParameters({});
    closeResults();
    form.CalcClick();
    QTemporaryDir dir;
    // The name has no extension, and the file is looked up under exactly this name, so the bitmap
    // format cannot come from the file name.
    const QString path = dir.filePath(QStringLiteral("picture"));
    prompts.saveFiles.push_back(path);
    graph.N1->trigger();
    ASSERT_TRUE(prompts.messages.empty());
    EXPECT_EQ(prompts.fileDialogs.at(0).defaultSuffix, QStringLiteral("bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // "BM" is the signature at the start of a Windows bitmap file.
    EXPECT_TRUE(file.read(2) == "BM");
    file.close();
    // The format is given explicitly because the name offers no extension to tell it by.
    const QImage saved(path, "BMP");
    EXPECT_EQ(saved.size(), QSize(600, 350));
    EXPECT_EQ(saved.pixel(300, 1), graph.Picture().pixel(300, 1));

    graph.CopyToClipboard1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(600, 350));
}

// The three Close buttons carry their accelerator: Alt+C closes each window as the button does.
TEST_F(CalcCommand, CloseButtonsOfTheResultsWindowsCloseWithAltC)
{
    const std::pair<QDialog*, QPushButton*> windows[] = {
        {&results, results.BitBtn1}, {&report, report.OKBtn}, {&graph, graph.OKBtn}};
    for (const auto& [window, close] : windows) {
        SCOPED_TRACE(window->metaObject()->className());
        EXPECT_EQ(close->text(), QStringLiteral("&Close"));
        window->show();
        // Keyboard shortcuts work in the active window only, so the test waits for activation
        // before it sends the key.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The key goes to the window and not to the button, so it is the "&" in the caption that
        // has to route Alt+C to it.
        QTest::keyClick(window, Qt::Key_C, Qt::AltModifier);
        // The button clicks itself with a short animation, as on a mouse click.
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }, 2000)) << "Alt+C closes the window";
    }
}

// The "N" column stays at the left edge while the other columns scroll sideways, and follows the rows.
TEST_F(CalcCommand, NColumnStaysInViewWhenTheTableScrollsSideways)
{
    Answer a;
    // Forty points give the table enough rows for the vertical scrolling below.
    a.points = QStringLiteral("40");
    answerParameters(a);
    closeResults();
    form.CalcClick();
    results.PageControl1->setCurrentIndex(1);
    results.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&results));

    QTableWidget& table = *results.StringGrid1;
    // The fixed column is a separate view inside the table, found by its object name.
    auto* fixed = table.findChild<QTableView*>(QStringLiteral("fixedColumn"));
    ASSERT_NE(fixed, nullptr);
    QScrollBar* sideways = table.horizontalScrollBar();
    // A precondition: if nothing could scroll sideways, a column staying in view would prove
    // nothing.
    ASSERT_GT(sideways->maximum(), 0) << "eight columns are wider than the window";
    sideways->setValue(sideways->maximum());
    // Only the table's own scroll bar is moved; the fixed view has to follow by itself.
    table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();

    EXPECT_LT(table.columnViewportPosition(0), 0) << "the table's own first column scrolled away";
    EXPECT_TRUE(fixed->isVisible());
    // Just inside the table's frame, which is where the first column stood before scrolling.
    EXPECT_EQ(fixed->geometry().left(), table.frameWidth());
    EXPECT_EQ(fixed->width(), table.columnWidth(0));
    // The fixed view knows the other columns as well, so each must be hidden or it would cover the
    // table's contents.
    for (int column = 1; column < table.columnCount(); ++column)
        EXPECT_TRUE(fixed->isColumnHidden(column)) << column;
    EXPECT_EQ(fixed->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("N"));
    // The rows shown beside each other are the same rows: the last one at the bottom of both.
    const int lastRow = table.rowCount() - 1;
    EXPECT_EQ(fixed->verticalScrollBar()->value(), table.verticalScrollBar()->value());
    EXPECT_EQ(fixed->rowViewportPosition(lastRow), table.rowViewportPosition(lastRow));
    // Equal positions alone could both lie above the visible area; not being negative rules that
    // out.
    EXPECT_GE(fixed->rowViewportPosition(lastRow), 0);
    EXPECT_EQ(fixed->model()->index(lastRow, 0).data().toString(), QStringLiteral("40"));
    results.hide();
}

}  // namespace
}  // namespace fm
