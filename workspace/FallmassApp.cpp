// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/FallmassApp.h"

#include "analysis/windows/CurveSizeWindow.h"
#include "analysis/windows/PictureWindow.h"
#include "analysis/windows/CalcParamsDialog.h"
#include "analysis/windows/ResultsWindow.h"
#include "analysis/windows/ReportWindow.h"
#include "chart/windows/SimpleChart.h"
#include "prompts/Language.h"
#include "record/MeasureJournal.h"
#include "workspace/About.h"
#include "workspace/CommandPictures.h"
#include "workspace/TerminationSignals.h"
#include "workspace/IntervalDialog.h"

#include <QApplication>

#include <cstdio>

namespace fm {

FallmassApp::FallmassApp(const BalanceDriver& driver)
{
    // Before any window could save: no command replaces a file of the series archive.
    ProtectArchiveFolder();
    m_form = std::make_unique<TForm1>();
    m_form->setBalanceDriver(driver);
    QWidget* owner = m_form.get();
    m_dlgCalcParam = std::make_unique<TDlgCalcParam>(owner);
    m_dlgCalcResult = std::make_unique<TDlgCalcResult>(owner);
    m_viewCalcDlg = std::make_unique<TViewCalcDlg>(owner);
    m_graphDlg = std::make_unique<TGraphDlg>(owner);
    m_caseDlg = std::make_unique<TCaseDlg>(owner);
    m_aboutBox = std::make_unique<TAboutBox>(owner);
    m_curveSizeDlg = std::make_unique<TCurveSizeDlg>(owner);

    FallmassWindows windows;
    windows.DlgCalcParam = m_dlgCalcParam.get();
    windows.DlgCalcResult = m_dlgCalcResult.get();
    windows.ViewCalcDlg = m_viewCalcDlg.get();
    windows.GraphDlg = m_graphDlg.get();
    windows.CaseDlg = m_caseDlg.get();
    windows.AboutBox = m_aboutBox.get();
    windows.CurveSizeDlg = m_curveSizeDlg.get();
    m_form->attachWindows(windows);
}

FallmassApp::~FallmassApp()
{
    // The hidden windows go first, in the reverse order of their creation; the main window last.
    m_curveSizeDlg.reset();
    m_aboutBox.reset();
    m_caseDlg.reset();
    m_graphDlg.reset();
    m_viewCalcDlg.reset();
    m_dlgCalcResult.reset();
    m_dlgCalcParam.reset();
    m_form.reset();
}

bool ReportMissingDisplay()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    std::fputs("Fallmass is a desktop program and needs a display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
               "Start it from a desktop session, or under a virtual X server: xvfb-run fallmass\n",
               stderr);
    return true;
}

int RunFallmass(QApplication& app, const BalanceDriver& driver,
                const std::function<void(FallmassApp&)>& beforeLoop)
{
    QApplication::setApplicationName(QStringLiteral("Fallmass"));
    std::optional<QString> unknownLanguage;
    const std::optional<Language> asked = LanguageOption(QCoreApplication::arguments(), &unknownLanguage);
    InstallLanguage(app, ChooseLanguage(asked));
    if (unknownLanguage) {
        std::fputs(qPrintable(QCoreApplication::translate("fm::RunFallmass",
                                                          "fallmass: --lang: язык «%1» неизвестен, возможны ru и en\n")
                                  .arg(*unknownLanguage)),
                   stderr);
        return 2;
    }
    QApplication::setWindowIcon(QIcon(ProgramPicture(32)));
    QuitOnTerminationSignals(app);
    FallmassApp program(driver);
    if (beforeLoop)
        beforeLoop(program);
    program.mainWindow().showMaximized();
    return app.exec();
}

}  // namespace fm
