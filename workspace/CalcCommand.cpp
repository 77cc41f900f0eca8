// SPDX-License-Identifier: GPL-3.0-or-later
// "Расчет": TForm1's calculation command and its distribution-law step. Each is glue: the dialog's texts
// go to the computation, its results to the results windows; messages are shown in the order the stages
// produce them.
#include "analysis/CalcTexts.h"
#include "analysis/DistributionPlot.h"
#include "analysis/LawFitting.h"
#include "analysis/Sedimentation.h"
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

#include <array>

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
    if (fm::ReadCalcParameters(Data, params.texts(), sep) != 0) {
        fm::ShowMessage(QString::fromUtf8(fm::WrongParameterText), this);
        return;
    }
    // The spline under tension is defined from three samples on; a shorter record has nothing to analyse.
    if (Data.Count < fm::MinCalcSamples) {
        fm::ShowMessage(QString::fromUtf8(fm::TooFewSamplesText), this);
        return;
    }

    const fm::SedimentationPoints p = fm::ComputeSedimentation(Data);
    const int32_t n = p.N;

    // The charts are drawn while the results window is hidden: give them their pages' size first, so that
    // the pictures, the tangents over them and the read-out all use the size the user will see.
    results.LayOutPages();
    TSimpleChart& curve = *results.SimpleChart3;
    curve.SetData(n, p.Tau.data(), p.Mass.data());
    curve.Repaint();
    const auto tangents = fm::TangentLines(p, curve.Map().width, curve.Map().height);
    fm::TCanvas& canvas = curve.Canvas();
    canvas.setPenColor(TangentColour);
    canvas.setPenStyle(fm::PenStyle::Solid);
    canvas.setPenMode(fm::PenMode::Copy);
    for (int32_t i = 0; i < n; ++i) {
        const fm::TangentLine& t = tangents[static_cast<size_t>(i)];
        canvas.MoveTo(t.LeftColumn, t.LeftRow);
        canvas.LineTo(t.RightColumn, t.RightRow);
    }
    curve.update();

    for (int32_t i = 1; i <= n; ++i) {
        const auto row = fm::TableRow(p, i, sep);
        for (int c = 0; c < fm::TableColumns; ++c)
            results.setCells(c, i, QString::fromStdString(row[static_cast<size_t>(c)]));
    }
    results.SimpleChart1->SetData(n, p.Radius.data(), p.Sum.data());
    results.SimpleChart1->Repaint();
    results.SimpleChart2->SetData(n, p.Radius.data(), p.Increment.data());
    results.SimpleChart2->Repaint();
    results.setRowCount(n + 1);

    std::array<double, fm::MaxCalcPoints> radii = p.Radius;
    std::array<double, fm::MaxCalcPoints> increments = p.Increment;
    CalcLittle2(n, radii.data(), increments.data());

    results.setStatisticsWindows(w.ViewCalcDlg, w.GraphDlg);
    fm::Prompts().execModal(results);
}

void TForm1::CalcLittle2(int32_t N, double* R, double* P)
{
    const FallmassWindows& w = windows();
    const char sep = fm::RegionalDecimalSeparator();

    const fm::LawFittingStage stage = fm::FitDistribution(N, R, P);
    if (stage.NoData) {
        fm::ShowMessage(QString::fromUtf8(fm::NoDataMessage), this);
        return;
    }
    for (const std::string& message : stage.Messages)
        fm::ShowMessage(QString::fromStdString(message), this);

    std::vector<std::string> report;
    try {
        fm::AppendReport(*stage.Fit, sep, report);
    } catch (...) {
        w.ViewCalcDlg->setLines(toLines(report));  // the lines written before the failure stay
        throw;
    }
    w.ViewCalcDlg->setLines(toLines(report));

    QImage picture = fm::NewPicture(fm::DistributionPictureWidth, fm::DistributionPictureHeight);
    fm::TCanvas canvas(picture);
    const std::vector<std::string> messages = fm::DrawFittedDistribution(canvas, *stage.Fit, sep);
    w.GraphDlg->setPicture(picture);
    for (const std::string& message : messages)
        fm::ShowMessage(QString::fromStdString(message), this);
}
