// SPDX-License-Identifier: GPL-3.0-or-later
// "Расчет": TForm1's calculation command and its distribution-law step. Each is glue: the dialog's texts
// are read into the record, the calculation (analysis/Calculation.h) runs, and its stages are shown in the
// results windows in their order, each stage's messages as it comes and its failure raised where it stands.
#include "analysis/Calculation.h"
#include "analysis/windows/PictureWindow.h"
#include "analysis/windows/CalcParamsDialog.h"
#include "analysis/windows/ResultsWindow.h"
#include "analysis/windows/ReportWindow.h"
#include "chart/Canvas.h"
#include "chart/windows/SimpleChart.h"
#include "prompts/Prompts.h"
#include "prompts/Regional.h"
#include "workspace/MainWindow.h"

#include <QColor>
#include <QStringList>

#include <memory>

namespace {

const QColor TangentColour(0, 128, 0);

QStringList toLines(const std::vector<std::string>& lines)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        out.append(QString::fromStdString(line));
    return out;
}

void showMessages(const std::vector<std::string>& messages, QWidget* parent)
{
    for (const std::string& message : messages)
        fm::ShowMessage(QString::fromStdString(message), parent);
}

// The law fitting's messages, the report and the picture, as far as the calculation went.
void showLawStages(const fm::CalculationResult& r, const FallmassWindows& w, QWidget* parent)
{
    r.RaiseAt(fm::CalcStage::LawFitting);
    if (r.End == fm::CalcStage::LawFitting) {
        fm::ShowMessage(QString::fromUtf8(r.StopMessage), parent);
        return;
    }
    showMessages(r.FitMessages, parent);
    w.ViewCalcDlg->setLines(toLines(r.Report));  // the lines written before a failure stay
    r.RaiseAt(fm::CalcStage::Report);
    r.RaiseAt(fm::CalcStage::Picture);
    w.GraphDlg->setPicture(r.Picture);
    showMessages(r.PictureMessages, parent);
}

}  // namespace

void TForm1::CalcClick()
{
    const FallmassWindows& w = windows();
    TDlgCalcParam& params = *w.DlgCalcParam;
    TDlgCalcResult& results = *w.DlgCalcResult;
    const char sep = fm::RegionalDecimalSeparator();

    params.setInputs(Data, sep);
    if (fm::Prompts().execModal(params) != QDialog::Accepted)
        return;
    const int unreadField = fm::ReadCalcParameters(Data, params.texts(), sep);

    // The charts are drawn while the results window is hidden: give them their pages' size first, so that
    // the pictures, the tangents over them and the read-out all use the size the user will see.
    results.LayOutPages();
    TSimpleChart& curve = *results.SimpleChart3;
    fm::CalculationSettings settings;
    settings.Separator = sep;
    settings.CurveChart = {curve.width(), curve.height()};
    const auto calculation =
        std::make_shared<const fm::CalculationResult>(fm::RunCalculation(Data, unreadField, settings));
    const fm::CalculationResult& r = *calculation;
    results.setCalculation(calculation);

    if (r.End == fm::CalcStage::Parameters || r.End == fm::CalcStage::Samples) {
        fm::ShowMessage(QString::fromUtf8(r.StopMessage), this);
        return;
    }
    r.RaiseAt(fm::CalcStage::Sedimentation);
    const fm::SedimentationPoints& p = *r.Points;
    const int32_t n = p.N;

    curve.SetData(n, p.Tau.data(), p.Mass.data());
    curve.Repaint();
    r.RaiseAt(fm::CalcStage::Tangents);
    fm::TCanvas& canvas = curve.Canvas();
    canvas.setPenColor(TangentColour);
    canvas.setPenStyle(fm::PenStyle::Solid);
    canvas.setPenMode(fm::PenMode::Copy);
    for (const fm::TangentLine& t : r.Tangents) {
        canvas.MoveTo(t.LeftColumn, t.LeftRow);
        canvas.LineTo(t.RightColumn, t.RightRow);
    }
    curve.update();

    for (size_t i = 0; i < r.Table.size(); ++i)
        for (int c = 0; c < fm::TableColumns; ++c)
            results.setCells(c, static_cast<int>(i) + 1, QString::fromStdString(r.Table[i][static_cast<size_t>(c)]));
    r.RaiseAt(fm::CalcStage::Table);
    results.SimpleChart1->SetData(n, p.Radius.data(), p.Sum.data());
    results.SimpleChart1->Repaint();
    results.SimpleChart2->SetData(n, p.Radius.data(), p.Increment.data());
    results.SimpleChart2->Repaint();
    results.setRowCount(n + 1);

    showLawStages(r, w, this);

    results.setStatisticsWindows(w.ViewCalcDlg, w.GraphDlg);
    fm::Prompts().execModal(results);
}

void TForm1::CalcLittle2(int32_t N, double* R, double* P)
{
    fm::CalculationResult r;
    fm::CalculationSettings settings;
    settings.Separator = fm::RegionalDecimalSeparator();
    fm::RunLawStages(r, N, R, P, settings);
    showLawStages(r, windows(), this);
}
