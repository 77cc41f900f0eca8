// SPDX-License-Identifier: GPL-3.0-or-later
// "Выбор интервала": the operator marks the useful part of the curve in TCaseDlg and the record is cut to it.
#include "record/IntervalCut.h"
#include "workspace/MainWindow.h"
#include "workspace/IntervalDialog.h"

#include "chart/windows/SimpleChart.h"

#include <QAction>

#include <stdexcept>

void TForm1::ChoiceIntervalClick()
{
    TCaseDlg* dialog = windows().CaseDlg;
    if (!dialog)
        throw std::logic_error(tr("Окно \"Выбор интервала\" не создано.").toStdString());
    TSimpleChart& chart = *dialog->SimpleChart;
    chart.setSCXTitle(QStringLiteral("t, mm:ss"));
    chart.setSCYTitle(QStringLiteral("M, g"));
    chart.setSCXDrawingMode(TSCXDrawing::ByTime);
    if (chart.TimeLineItem)
        chart.TimeLineItem->setVisible(false);
    if (chart.GridLinesItem)
        chart.GridLinesItem->setVisible(false);
    chart.SetData(fm::CheckedCount(Data), TimeSeries(Data), MassSeries(Data));
    chart.Repaint();

    const TIntervalChoice choice = dialog->SelectInterval();
    if (choice.ModalResult != QDialog::Accepted)
        return;
    // Ticks may have changed the record while the dialog was open: the cut takes it as it is now.
    fm::CutInterval(Data, choice.Lower, choice.Upper);
    LeaveLiveSeries();
    ShowSeries();
}
