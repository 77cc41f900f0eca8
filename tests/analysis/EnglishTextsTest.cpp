// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis under English: the report of the test example keeps the Russian report's lines and numbers
// and still makes a Windows-1251 file, the windows and the pictures show no Russian word, and every text
// comes back in Russian when the language is switched back.
#include "analysis/CalcTexts.h"
#include "analysis/Calculation.h"
#include "analysis/CurveFitPlot.h"
#include "analysis/CurveSize.h"
#include "analysis/CurveSizeText.h"
#include "analysis/DistributionPlot.h"
#include "analysis/GrainStatistics.h"
#include "analysis/ReportFile.h"
#include "analysis/windows/CurveSizeWindow.h"
#include "chart/windows/SimpleChart.h"
#include "chart/Canvas.h"
#include "prompts/Language.h"
#include "support/CalcWindows.h"
#include "support/InEnglish.h"
#include "support/VisibleTexts.h"

#include "AnalysisFixtures.h"
#include "TestExampleReference.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <set>

namespace fm {
namespace {

bool hasCyrillic(const std::string& text) { return test::HasCyrillic(QString::fromStdString(text)); }

// The numbers of a line in their order: what must stay where it is when only the words change.
QStringList numbersOf(const std::string& line)
{
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(?:[.,][0-9]+)?(?:E[-+]?[0-9]+)?"));
    QStringList found;
    for (const auto& m : number.globalMatch(QString::fromStdString(line)))
        found << m.captured();
    return found;
}

CalculationResult calculateTestExample()
{
    const auto record = test::MakeTestExample(10);
    return RunCalculation(record->data, 0, {});
}

TEST(EnglishReport, KeepsTheRussianReportsLinesAndNumbersAndItsFileFormat)
{
    std::vector<std::string> english;
    {
        const test::InEnglish english_;
        english = calculateTestExample().Report;
    }
    ASSERT_EQ(english.size(), reference::ReportN10.size());
    for (size_t k = 0; k < english.size(); ++k) {
        SCOPED_TRACE("line " + std::to_string(k + 1) + ": " + english[k]);
        const std::string russian = reference::ReportN10[k];
        EXPECT_FALSE(hasCyrillic(english[k]));
        EXPECT_EQ(english[k].empty(), russian.empty());
        EXPECT_EQ(numbersOf(english[k]), numbersOf(russian));
        // A parameter's line ("l=2.250") and a formula are the same in both languages, to the column.
        if (!hasCyrillic(russian)) {
            EXPECT_EQ(english[k], russian);
        }
    }

    const std::string bytes = ReportFileBytes(english);
    size_t lineEnds = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++lineEnds;
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "at byte " << i;
        }
        // Windows-1251 puts its Cyrillic letters at 0xC0..0xFF (and Ё, ё at 0xA8, 0xB8).
        const auto c = static_cast<unsigned char>(bytes[i]);
        EXPECT_FALSE(c >= 0xC0 || c == 0xA8 || c == 0xB8) << "at byte " << i;
    }
    EXPECT_EQ(lineEnds, english.size());
    EXPECT_NE(bytes.find("\xB5m"), std::string::npos) << "the micrometre as Windows-1251 writes it";

    // Back in Russian, the report is the reference again.
    const std::vector<std::string> russian = calculateTestExample().Report;
    ASSERT_EQ(russian.size(), reference::ReportN10.size());
    for (size_t k = 0; k < russian.size(); ++k)
        EXPECT_EQ(russian[k], reference::ReportN10[k]) << k + 1;
}

// The refusals are kept by pointer in the result: each language gets its own text, and switching back
// gives the Russian text again rather than the one made first.
TEST(EnglishReport, RefusalsFollowTheLanguage)
{
    const struct {
        int32_t samples;
        int unreadField;
        const char* english;
        const char* russian;
    } cases[] = {
        {10, 2, "Invalid parameter!", WrongParameterText},
        {2, 0, "The calculation needs at least 3 samples", TooFewSamplesText},
    };
    for (const auto& c : cases) {
        const auto record = test::MakeRecord(c.samples, [](int k) { return 0.1 * k; });
        {
            const test::InEnglish english;
            EXPECT_STREQ(RunCalculation(record->data, c.unreadField, {}).StopMessage, c.english);
        }
        EXPECT_STREQ(RunCalculation(record->data, c.unreadField, {}).StopMessage, c.russian);
    }
    {
        const test::InEnglish english;
        EXPECT_EQ(CalcMessageText(CannotFinishMessage), std::string("Cannot finish the calculation"));
    }
    EXPECT_STREQ(CalcMessageText(CannotFinishMessage), CannotFinishMessage);
}

TEST(EnglishPictures, LabelsHoldNoRussianWord)
{
    const test::InEnglish english;
    const auto record = test::MakeTestExample(10);
    CalculationSettings settings;
    settings.DrawPicture = false;
    const CalculationResult r = RunCalculation(record->data, 0, settings);
    ASSERT_TRUE(r.Fit);

    std::vector<PlacedText> distribution;
    QImage picture = NewPicture(DistributionPictureWidth, DistributionPictureHeight);
    {
        TCanvas canvas(picture);
        canvas.setTextLog(&distribution);
        EXPECT_TRUE(DrawFittedDistribution(canvas, *r.Fit, '.').empty());
    }
    const CurveSizeAnalysis curve = AnalyzeCurveSize(record->data, '.');
    std::vector<PlacedText> curveFit;
    QImage fitPicture = NewPicture(CurveFitPictureWidth, CurveFitPictureHeight);
    {
        TCanvas canvas(fitPicture);
        canvas.setTextLog(&curveFit);
        DrawCurveFit(canvas, record->data, curve.Fit, '.');
    }
    for (const auto* log : {&distribution, &curveFit}) {
        EXPECT_GE(log->size(), 2u);
        for (const PlacedText& t : *log)
            EXPECT_FALSE(test::HasCyrillic(t.text)) << t.text.toStdString();
    }
}

// "Расчет" of the test example through the main window with every results window built under English.
class EnglishCalcWindows : public ::testing::Test, private test::InEnglish, protected test::CalcWindows {
protected:
    EnglishCalcWindows() { FillTestExample(form.Data); }
};

TEST_F(EnglishCalcWindows, TestExampleLeavesNoRussianWordInTheWindows)
{
    prompts.modals.push_back([](QDialog& dialog) {
        auto& d = dynamic_cast<TDlgCalcParam&>(dialog);
        d.SpinEdit1->findChild<QLineEdit*>()->setText(QStringLiteral("10"));
        return int(QDialog::Accepted);
    });
    prompts.modals.push_back([](QDialog&) { return int(QDialog::Rejected); });
    form.CalcClick();
    EXPECT_EQ(prompts.modalTitles,
              (std::vector<QString>{QStringLiteral("Parameters"), QStringLiteral("Calculation results")}));
    EXPECT_TRUE(prompts.messages.empty());
    ASSERT_EQ(report.Lines().size(), 32);
    // Of the table's symbols only the micrometre is a word; the histograms' axis shares it.
    const QString radius = QString::fromUtf8("r, µm");
    EXPECT_EQ(results.Cells(2, 0), radius);
    EXPECT_EQ(results.Cells(1, 0), QStringLiteral("Tau, s"));
    EXPECT_EQ(results.SimpleChart1->SCXTitle(), radius);
    EXPECT_EQ(results.SimpleChart2->SCXTitle(), radius);

    const QWidget* windows[] = {&params, &results, &report, &graph};
    for (const QWidget* w : windows)
        EXPECT_EQ(test::CyrillicTexts(*w), QStringList()) << w->windowTitle().toStdString();
}

TEST_F(EnglishCalcWindows, SizeFromCurveShowsNoRussianWord)
{
    TCurveSizeDlg window;
    window.setAnalysis(form.Data, AnalyzeCurveSize(form.Data, '.'), '.');
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Size from curve"));
    // The statistics are there, so their class names are among the texts checked.
    EXPECT_TRUE(window.Lines().join(QLatin1Char('\n')).contains(QStringLiteral("Folk & Ward: mean")))
        << window.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(test::CyrillicTexts(window), QStringList());
}

// Every class name the statistics can give is shown in Russian under Russian and as the name itself under
// English; the names stay the statistics' own (the JSON's) in both.
TEST(GrainClassText, EveryClassHasARussianTextAndItsNameAsEnglish)
{
    std::vector<std::string> names;
    for (double s : {0.3, 0.4, 0.6, 0.8, 1.5, 3.0, 5.0})
        names.push_back(SortingClass(s));
    for (double sk : {0.5, 0.2, 0.0, -0.2, -0.5})
        names.push_back(SkewnessClass(sk));
    for (double k : {0.5, 0.8, 1.0, 1.3, 2.0, 4.0})
        names.push_back(KurtosisClass(k));
    for (double d : {2.0, 5.0, 10.0, 20.0, 40.0, 100.0, 200.0, 300.0, 700.0, 1500.0, 3000.0})
        names.push_back(WentworthClass(d));
    std::vector<std::string> russian;
    for (const std::string& name : names) {
        russian.push_back(GrainClassText(name));
        EXPECT_TRUE(hasCyrillic(russian.back())) << name;
    }
    EXPECT_EQ(std::set<std::string>(russian.begin(), russian.end()).size(), names.size()) << "each its own text";

    const test::InEnglish english;
    for (const std::string& name : names)
        EXPECT_EQ(GrainClassText(name), name);
}

}  // namespace
}  // namespace fm
