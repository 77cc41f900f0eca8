// SPDX-License-Identifier: GPL-3.0-or-later
// The Fallmass program as a whole: its windows, created once at start-up in their fixed order (main window
// first, the about box last) and kept until the program ends. app/fallmass.cpp only creates the
// QApplication and calls RunFallmass; tests create a FallmassApp to get the same windows.
#pragma once

#include "workspace/BalanceDriver.h"
#include "workspace/MainWindow.h"

#include <functional>
#include <memory>

class QApplication;

namespace fm {

class FallmassApp {
public:
    explicit FallmassApp(const BalanceDriver& driver);
    ~FallmassApp();

    TForm1& mainWindow() { return *m_form; }

private:
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<TDlgCalcParam> m_dlgCalcParam;
    std::unique_ptr<TDlgCalcResult> m_dlgCalcResult;
    std::unique_ptr<TViewCalcDlg> m_viewCalcDlg;
    std::unique_ptr<TGraphDlg> m_graphDlg;
    std::unique_ptr<TCurveSizeDlg> m_curveSizeDlg;
    std::unique_ptr<TCaseDlg> m_caseDlg;
    std::unique_ptr<TAboutBox> m_aboutBox;
};

// Sets the application title, installs the language (--lang ru|en among the arguments, else the settings
// file's, else the locale's; an unknown one ends the program with status 2), creates the windows, shows the
// main window maximized and runs the message loop until it closes or a termination signal arrives.
// beforeLoop, when given, sees the windows before the main window is shown (test programs watch the first
// paint through it).
int RunFallmass(QApplication& app, const BalanceDriver& driver,
                const std::function<void(FallmassApp&)>& beforeLoop = {});

// Before the QApplication exists: when there is no display to open windows on (no DISPLAY or
// WAYLAND_DISPLAY and no QT_QPA_PLATFORM chosen), says so on standard error and returns true.
bool ReportMissingDisplay();

}  // namespace fm
