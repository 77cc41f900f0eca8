// SPDX-License-Identifier: GPL-3.0-or-later
// "Размер по кривой": the fit of the whole settling curve of the series in the window, with the calculation
// inputs the record holds (those the last "Расчет" read, or the file's), shown in its own window. Beside
// "Расчет", whose windows and record it leaves as they are.
#include "analysis/CurveSize.h"
#include "analysis/windows/CurveSizeWindow.h"
#include "prompts/Prompts.h"
#include "prompts/Regional.h"
#include "workspace/MainWindow.h"

void TForm1::CurveSizeClick()
{
    TCurveSizeDlg* window = windows().CurveSizeDlg;
    if (!window)
        return;
    const char sep = fm::RegionalDecimalSeparator();
    window->setAnalysis(Data, fm::AnalyzeCurveSize(Data, sep), sep);
    fm::Prompts().execModal(*window);
}
