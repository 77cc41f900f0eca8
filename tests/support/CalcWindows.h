// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with the windows of "Расчет" attached as FallmassApp attaches them (the parameters, the
// table and curve, the report, the pictures), and a scripted user in place before any of them is created:
// for tests that run the calculation through TForm1 without the whole program.
#pragma once

#include "support/ScriptedPrompts.h"

#include "analysis/windows/CalcParamsDialog.h"
#include "analysis/windows/PictureWindow.h"
#include "analysis/windows/ReportWindow.h"
#include "analysis/windows/ResultsWindow.h"
#include "workspace/MainWindow.h"

namespace fm::test {

struct CalcWindows {
    CalcWindows()
    {
        FallmassWindows w;
        w.DlgCalcParam = &params;
        w.DlgCalcResult = &results;
        w.ViewCalcDlg = &report;
        w.GraphDlg = &graph;
        form.attachWindows(w);
        prompts.clear();  // whatever the main window's creation showed
    }

    ScriptedPrompts prompts;
    TForm1 form;
    TDlgCalcParam params;
    TDlgCalcResult results;
    TViewCalcDlg report;
    TGraphDlg graph;
};

}  // namespace fm::test
