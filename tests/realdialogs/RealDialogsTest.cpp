// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program at its real dialogs: Qt's message boxes and input boxes, the windows' own modal loops and
// their real layouts, answered by typing and clicking as a user does. What the scripted seam cannot show is
// checked here: sizes after the real layout, what the shown picture holds, and Qt's texts in Russian. The
// file dialog is in FileDialogsTest.cpp.
#include "RealSession.h"

#include "analysis/CurveFitPlot.h"
#include "analysis/CurveSize.h"
#include "analysis/Sedimentation.h"
#include "analysis/windows/CurveSizeWindow.h"
#include "analysis/windows/CalcParamsDialog.h"
#include "analysis/windows/PictureWindow.h"
#include "analysis/windows/ResultsWindow.h"
#include "analysis/windows/ReportWindow.h"
#include "chart/windows/ScaleWindow.h"
#include "chart/windows/SimpleChart.h"
#include "chart/windows/CoordinatesWindow.h"
#include "numeric/NumberText.h"
#include "numeric/SmoothFuncs.h"
#include "prompts/Language.h"
#include "prompts/Regional.h"
#include "record/MeasureData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace fm::test {
namespace {

constexpr QRgb Blue = 0xFF0000FFu;
constexpr QRgb Green = 0xFF008000u;

const QString ParamsTitle = QStringLiteral("Параметры");
const QString ResultsTitle = QStringLiteral("Результаты расчета");
const QString SmoothTitle = QStringLiteral("Сглаживание сплайном");

// ---- input and message boxes ----

// The width a title bar needs for the whole caption, as window managers draw one at 96 dpi: the caption in
// bold, the window icon and three buttons of about 24 pixels each. Without room for them the manager elides
// the caption ("Сглаж...айном"); Qt sizes its boxes from their contents alone.
int titleBarWidth(const QString& caption)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(caption) + 4 * 24;
}

TEST_F(RealSession, SmoothingInputBoxShowsItsWholeCaptionAndSmoothsWithTheTypedWeight)
{
    // The record's doubles are aligned only inside a MeasureRecord.
    auto expected = std::make_unique<MeasureRecord>();
    expected->data = form().Data;
    SmoothSeries(expected->data.Count, TimeSeries(expected->data), MassSeries(expected->data), 5.0);
    user.expect(SmoothTitle, [](QWidget& w) {
        auto* box = qobject_cast<QInputDialog*>(&w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->labelText(), QStringLiteral("R = "));
        EXPECT_EQ(box->textValue(), QStringLiteral("10"));
        EXPECT_GE(box->width(), titleBarWidth(SmoothTitle));
        RealDialogs::retype(*box->findChild<QLineEdit*>(), QStringLiteral(" 5 "));  // blanks are dropped
        RealDialogs::clickStandard(w, QDialogButtonBox::Ok);
    });
    user.run([&] { click("BtnSplineSmooth"); });
    for (int i : {0, 299, 599})
        EXPECT_DOUBLE_EQ(form().Data.Mass[i], double(expected->data.Mass[i])) << i;
}

TEST_F(RealSession, UnreadableSmoothValueShowsAWholeInvalidValueBox)
{
    TSimpleChart& chart = *form().SimpleChart1;
    chart.bySplineSmoothItem->trigger();
    user.expect(QStringLiteral("Smooth Value"), [](QWidget& w) {
        RealDialogs::retype(*w.findChild<QLineEdit*>(), QStringLiteral("abc"));
        RealDialogs::clickStandard(w, QDialogButtonBox::Ok);
    });
    user.expect(QStringLiteral("Fallmass"), [](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Invalid Value!"));
        EXPECT_GE(box->width(), titleBarWidth(box->windowTitle()));
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == box->text())
                EXPECT_GE(label->width(), label->sizeHint().width()) << "the text is not cut";
        RealDialogs::clickStandard(w, QDialogButtonBox::Ok);
    });
    user.run([&] { chart.SmoothValueItem->trigger(); });
    EXPECT_EQ(chart.SCSmoothValue(), 0.0);
}

// The scale window is a fixed tool window; the bounds typed into it take effect on OK.
TEST_F(RealSession, ScaleWindowTakesTheTypedBounds)
{
    TSimpleChart& chart = *form().SimpleChart1;
    user.expect(QStringLiteral("Mst."), [](QWidget& w) {
        EXPECT_EQ(w.windowType(), Qt::Tool);
        EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "a fixed size";
        auto& scale = dynamic_cast<TMstWindow&>(w);
        RealDialogs::retype(*scale.EditMin, QStringLiteral("0"));
        RealDialogs::retype(*scale.EditMax, QStringLiteral("10"));
        QTest::mouseClick(scale.OKBtn, Qt::LeftButton);
    });
    user.run([&] { chart.MstItem->trigger(); });
    EXPECT_FALSE(chart.MstItem->isChecked());
    EXPECT_EQ(chart.YMin(), 0.0);
    EXPECT_EQ(chart.YMax(), 10.0);
}

// ---- closing ----

TEST_F(RealSession, ClosingWhilePollingAsksAndNoKeepsPolling)
{
    click("BtnGoACP");
    ASSERT_TRUE(form().Timer1->isActive());
    const QString question = QStringLiteral("Прием информации с АЦП не закончен.\n\rВы действительно хотите выйти?");
    user.expect(QStringLiteral("Выход"), [&](QWidget& w) {
        EXPECT_EQ(qobject_cast<QMessageBox*>(&w)->text(), question);
        RealDialogs::clickStandard(w, QDialogButtonBox::No);
    });
    user.run([&] { form().close(); });
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(form().Timer1->isActive());

    user.expect(QStringLiteral("Выход"), [](QWidget& w) { RealDialogs::clickStandard(w, QDialogButtonBox::Yes); });
    user.run([&] { form().close(); });
    EXPECT_FALSE(form().isVisible());
    EXPECT_FALSE(form().Timer1->isActive());
}

// ---- the calculation ----

// What the user sees of one results chart, on its page after the real layout.
void expectWholePictureOnItsPage(TSimpleChart& chart, const char* which)
{
    SCOPED_TRACE(which);
    const QSize page = chart.parentWidget()->size();
    ASSERT_EQ(chart.size(), page) << "the chart fills its page";
    ASSERT_EQ(chart.Picture().size(), page) << "the picture was drawn at the page's size";
    const QImage shown = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), page);
    const int w = page.width(), h = page.height();
    // The frame's bottom and right lines, where no tangent crosses them.
    int bottomBlue = 0, rightBlue = 0;
    for (int x = 50; x <= w - 50; ++x) {
        ASSERT_TRUE(shown.pixel(x, h - 50) == Blue || shown.pixel(x, h - 50) == Green) << "bottom frame at column " << x;
        bottomBlue += shown.pixel(x, h - 50) == Blue;
    }
    for (int y = 20; y <= h - 50; ++y) {
        ASSERT_TRUE(shown.pixel(w - 50, y) == Blue || shown.pixel(w - 50, y) == Green) << "right frame at row " << y;
        rightBlue += shown.pixel(w - 50, y) == Blue;
    }
    EXPECT_GT(bottomBlue, (w - 100) * 9 / 10);
    EXPECT_GT(rightBlue, (h - 70) * 9 / 10);
    // Below the frame and its tick pixels only the X labels and the title are drawn, in blue.
    int labelPixels = 0;
    for (int y = h - 45; y < h; ++y)
        for (int x = 0; x < w; ++x)
            labelPixels += shown.pixel(x, y) == Blue;
    EXPECT_GT(labelPixels, 100) << "the X labels are on the picture";
    int xLabels = 0;
    for (const PlacedText& t : chart.DrawnTexts())
        xLabels += t.y == h - 40;
    EXPECT_EQ(xLabels, 5);
}

// The tangents as drawn: both ends from the formula over the chart's laid-out size.
void expectTangentsAtTheLaidOutSize(TSimpleChart& chart, const SedimentationPoints& p)
{
    const QImage shown = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int w = shown.width(), h = shown.height();
    double lo = p.Mass[0], hi = p.Mass[0];
    for (int i = 0; i < p.N; ++i) {
        lo = std::min(lo, p.Mass[size_t(i)]);
        hi = std::max(hi, p.Mass[size_t(i)]);
    }
    const double tau1 = p.Tau[0], tauN = p.Tau[size_t(p.N - 1)];
    int checked = 0;
    for (int i = 0; i < p.N; ++i) {
        const double a = p.Intercept[size_t(i)], s = p.Slope[size_t(i)];
        const auto row = [&](double tau) {
            return int(std::nearbyint((h - 50) - (a + s * tau - lo) * (h - 70) / (hi - lo)));
        };
        const int left = row(tau1), right = row(tauN);
        if (left >= 0 && left < h) {
            EXPECT_EQ(shown.pixel(50, left), Green) << "tangent " << i + 1 << " starts at row " << left;
            ++checked;
        }
        if (right >= 1 && right < h - 1) {
            const bool near = shown.pixel(w - 51, right - 1) == Green || shown.pixel(w - 51, right) == Green ||
                              shown.pixel(w - 51, right + 1) == Green;
            EXPECT_TRUE(near) << "tangent " << i + 1 << " ends at row " << right;
        }
    }
    EXPECT_GE(checked, 1);
}

TEST_F(RealSession, FirstAndSecondCalculationDrawEveryChartWholeOnItsPage)
{
    TDlgCalcResult& results = *form().windows().DlgCalcResult;
    for (const char* points : {"12", "20"}) {
        SCOPED_TRACE(points);
        user.expect(ParamsTitle, [points](QWidget& w) {
            auto& params = dynamic_cast<TDlgCalcParam&>(w);
            EXPECT_FALSE(params.isSizeGripEnabled());
            RealDialogs::retype(*params.SpinEdit1->findChild<QLineEdit*>(), QLatin1String(points));
            RealDialogs::retype(*params.Edit1, QLatin1String("0") + QLatin1Char(RegionalDecimalSeparator()) + QLatin1String("002"));
            QTest::mouseClick(params.BitBtn1, Qt::LeftButton);
        });
        user.expect(ResultsTitle, [&](QWidget& w) {
            EXPECT_EQ(w.size(), QSize(605, 406));
            EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "a fixed size";
            const SedimentationPoints p = ComputeSedimentation(form().Data);
            QTabBar* tabs = results.PageControl1->tabBar();
            const std::pair<int, TSimpleChart*> charts[] = {
                {0, results.SimpleChart3}, {2, results.SimpleChart1}, {3, results.SimpleChart2}};
            for (const auto& [tab, chart] : charts) {
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
                EXPECT_EQ(results.PageControl1->currentIndex(), tab);
                expectWholePictureOnItsPage(*chart, chart->SCYTitle().toLatin1().constData());
                if (chart == results.SimpleChart3)
                    expectTangentsAtTheLaidOutSize(*chart, p);
            }
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
            QTest::mouseClick(results.BitBtn1, Qt::LeftButton);
        });
        user.run([&] { click("BtnCalc"); });
        EXPECT_EQ(form().Data.CalcPoints, std::atoi(points));
        EXPECT_EQ(double(form().Data.Viscosity), 0.002);
    }
}

// "Размер по кривой" from the menu: the window shows the fit of the series in the main window, the best law
// marked, its statistics and verdict, and the picture of the fit; "Расчет"'s windows and the record stay.
TEST_F(RealSession, CurveSizeWindowShowsTheFitOfTheSeriesInTheWindow)
{
    const CurveSizeAnalysis expected = AnalyzeCurveSize(form().Data, RegionalDecimalSeparator());
    ASSERT_TRUE(expected.Fit.Best);
    const LawCurveFit& best = expected.Fit.Laws[static_cast<size_t>(*expected.Fit.Best)];
    const QByteArray before(reinterpret_cast<const char*>(&form().Data), sizeof(TMeasureData));
    user.expect(QStringLiteral("Размер по кривой"), [&](QWidget& w) {
        auto& window = dynamic_cast<TCurveSizeDlg&>(w);
        const int row = 1 + static_cast<int>(best.Law);
        EXPECT_EQ(window.Cells(0, row), QString::fromUtf8(CurveLawName(best.Law)) + QStringLiteral(" *"));
        EXPECT_EQ(window.Cells(2, row), QString::fromStdString(FormatSignificant(best.D50, 4, RegionalDecimalSeparator())));
        EXPECT_TRUE(window.Lines().first().startsWith(QStringLiteral("Лучший закон")));
        EXPECT_EQ(window.Picture().size(), QSize(CurveFitPictureWidth, CurveFitPictureHeight));
        EXPECT_TRUE(window.Image1->isVisible());
        QTest::mouseClick(window.OKBtn, Qt::LeftButton);
    });
    user.run([&] {
        QMenu* service = form().findChild<QMenu*>(QStringLiteral("ServiceMenu"));
        ASSERT_NE(service, nullptr);
        auto* item = form().findChild<QAction*>(QStringLiteral("CurveSizeItem"));
        ASSERT_TRUE(service->actions().contains(item));
        item->trigger();
    });
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&form().Data), sizeof(TMeasureData)), before);
}

// The read-out maps with the size the picture was drawn at, not the control's present size.
TEST_F(RealSession, ReadOutUsesTheSizeThePictureWasDrawnAt)
{
    TSimpleChart chart;
    const double x[] = {0, 350}, y[] = {0, 150};
    chart.SetData(2, x, y);
    chart.setSCXTitle(QStringLiteral("t"));
    chart.resize(450, 220);
    chart.Repaint();
    chart.resize(600, 400);  // no repaint: the 450 x 220 picture stays
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 100), chart.mapToGlobal(QPointF(200, 100)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    EXPECT_EQ(chart.XYWindow->XCaption->text(), QLatin1String("t=150") + QLatin1Char(RegionalDecimalSeparator()) + QLatin1String("00"));
}

// ---- Qt's texts in the user's language ----

class RussianSession : public RealSession {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        InstallLanguage(*qApp, Language::Russian);
        ASSERT_FALSE(qApp->findChildren<QTranslator*>().isEmpty()) << "qt6-translations-l10n is installed";
        RealSession::SetUp();
    }
    void TearDown() override
    {
        RealSession::TearDown();
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QLocale::setDefault(QLocale::c());
    }
};

TEST_F(RussianSession, StandardButtonsAndTheFileDialogSpeakRussian)
{
    user.expect(QStringLiteral("Сохранить как"), [](QWidget& w) {
        EXPECT_EQ(RealDialogs::standardButton(w, QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        QStringList texts;
        for (QAbstractButton* b : w.findChild<QDialogButtonBox*>()->buttons())
            texts.append(b->text());
        EXPECT_TRUE(texts.contains(QStringLiteral("&Сохранить")) || texts.contains(QStringLiteral("Сохранить")))
            << texts.join(QLatin1Char('|')).toStdString();
        RealDialogs::clickStandard(w, QDialogButtonBox::Cancel);
    });
    user.run([&] { click("BtnSave"); });

    click("BtnGoACP");
    user.expect(QStringLiteral("Выход"), [](QWidget& w) {
        EXPECT_EQ(RealDialogs::standardButton(w, QDialogButtonBox::Yes)->text(), QStringLiteral("&Да"));
        EXPECT_EQ(RealDialogs::standardButton(w, QDialogButtonBox::No)->text(), QStringLiteral("&Нет"));
        RealDialogs::clickStandard(w, QDialogButtonBox::No);
    });
    user.run([&] { form().close(); });
    form().StopACPClick();

    // The program's own texts stay as they are; the Close buttons of the standard kind follow Qt and keep
    // their accelerator: Alt+З closes the window.
    TDlgCalcResult& results = *form().windows().DlgCalcResult;
    EXPECT_EQ(results.BitBtn1->text(), QStringLiteral("&Закрыть"));
    EXPECT_EQ(form().windows().ViewCalcDlg->OKBtn->text(), QStringLiteral("&Закрыть"));
    EXPECT_EQ(form().windows().GraphDlg->OKBtn->text(), QStringLiteral("&Закрыть"));
    results.show();
    results.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&results));
    QTest::sendKeyEvent(QTest::Click, &results, Qt::Key(QChar(u'З').unicode()), QStringLiteral("з"), Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&results] { return !results.isVisible(); }, 2000)) << "Alt+З closes the window";
    EXPECT_EQ(results.Button1->text(), QStringLiteral("Статистика"));
    EXPECT_EQ(form().SimpleChart1->SaveGraphicItem->text(), QStringLiteral("Save As..."));
}

}  // namespace
}  // namespace fm::test
