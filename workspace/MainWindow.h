// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1: the main window of Fallmass. It owns the measurement record, shows it on SimpleChart1 and binds
// every command of the toolbar and the main menu to its handler. Handlers are thin: each makes one call
// into the core and refreshes the window from the result.
#pragma once

#include "prompts/Prompts.h"
#include "record/MeasureData.h"

#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <optional>

class QSpinBox;
class QTimer;
class QToolBar;
class QStatusBar;
class TSimpleChart;
class TDlgCalcParam;
class TDlgCalcResult;
class TViewCalcDlg;
class TGraphDlg;
class TCurveSizeDlg;
class TCaseDlg;
class TAboutBox;
class QWidget;
class QLabel;
namespace fm {
struct BalanceDriver;
class BalanceThread;
class PollingSession;
struct SampleTicket;
struct BalanceReading;
}  // namespace fm

// The windows created after the main window at start-up; TForm1 shows them modally from its commands.
struct FallmassWindows {
    TDlgCalcParam* DlgCalcParam = nullptr;
    TDlgCalcResult* DlgCalcResult = nullptr;
    TViewCalcDlg* ViewCalcDlg = nullptr;
    TGraphDlg* GraphDlg = nullptr;
    TCaseDlg* CaseDlg = nullptr;
    TAboutBox* AboutBox = nullptr;
    TCurveSizeDlg* CurveSizeDlg = nullptr;  // "Размер по кривой"
};

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);  // runs FormCreate: the test example
    ~TForm1() override;

    void attachWindows(const FallmassWindows& windows);
    const FallmassWindows& windows() const { return m_windows; }

    // The measurement record, 8-byte aligned series (see MeasureRecord).
    TMeasureData& Data;

    // Show the series: SetData with Count, Time, Mass on SimpleChart1, then Repaint. The record is the
    // series the window shows (the live series or another one, never a mix: PollingSession::recordFollows);
    // every command works on it.
    void ShowSeries();
    // "Fallmass - " + the file's name without its folder.
    void SetTitleFromFile(const QString& fileName);
    // Sets the window title; with the simulated balance " — имитация весов" follows it.
    void SetCaption(const QString& caption);

    // The balance driver the polling commands call (the program passes the functions it was linked with).
    // The simulated balance is marked in the title and on the status bar for as long as it is the driver.
    void setBalanceDriver(const fm::BalanceDriver& driver);
    // The status bar's polling line and the archive's failure, shown anew from the session.
    void ShowPollingStatus();
    // The whole polling line: the status bar shows it elided when it does not fit, with the whole text as
    // the status bar's tool tip.
    const QString& PollingLine() const { return m_pollingLine; }
    fm::PollingSession& session() { return *m_session; }
    // Where the driver is called while polling runs (tests wait on it).
    fm::BalanceThread& balance() { return *m_balance; }
    // The poll interval in whole seconds from SpinEdit1's text: 1..30, and 1 for a text that is no number.
    int32_t PollInterval() const;
    // Whether closing may go ahead: asks "Выход" while polling runs.
    bool FormCloseQuery();

    // Handlers (each is also bound to its button and menu item, through fm::Guarded).
    void OpenClick();
    // "Текущая серия": the window shows the live series (the last one once polling stopped) again.
    void CurrentSeriesClick();
    void SaveClick();
    void TestClick();
    void TareClick();
    void GoACPClick();
    void StopACPClick();
    void Timer1Timer();
    void SpinEdit1Change();
    void ChoiceIntervalClick();
    void SplineSmoothClick();
    void CalcClick();                                  // defined in CalcCommand.cpp
    void CalcLittle2(int32_t N, double* R, double* P); // defined in CalcCommand.cpp
    void CurveSizeClick();                             // defined in CurveSizeCommand.cpp
    void ExcelClick();
    void AboutClick();
    void ExitClick();

    // Controls.
    TSimpleChart* SimpleChart1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QTimer* Timer1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QToolBar* CoolBar1 = nullptr;  // the second band of the cool bar, holding Panel1
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    // On StatusBar1, beside the polling line (its message): that the balance gives no readings, why the
    // archive cannot be written, and the simulated balance's mark.
    QLabel* BalanceSilent = nullptr;
    QLabel* ArchiveFailure = nullptr;
    QLabel* SimulationMark = nullptr;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;  // FormCloseQuery
    void resizeEvent(QResizeEvent* event) override; // FormCanResize

private:
    MeasureRecord m_record;
    FallmassWindows m_windows;
    std::unique_ptr<fm::PollingSession> m_session;
    std::unique_ptr<fm::BalanceThread> m_balance;
    fm::UnattendedRuns m_ticks;  // a tick never waits for a message box it raises
    bool m_missNoticeShown = false;  // the box on the present run of ticks without a reading
    bool m_balanceOpen = false;      // InitPondlink asked for by "Старт", DonePondlink not yet
    QString m_caption;
    QString m_shownName;    // the file name of the series shown, while it is not the live one
    QString m_pollingLine;  // the whole polling line; the status bar shows it elided when it does not fit

    // The title naming the live series and its archive file.
    void ShowLiveCaption();
    // A cut or smoothing of the live series: the window keeps it as a series of its own from now on.
    void LeaveLiveSeries();
    // Stop and the automatic stop at the 10000th sample of the series; true when the window showed the
    // live series.
    bool StopPolling();
    // The live series (the last one once stopped) in the window; false, changing nothing, before any Start.
    bool ShowCurrentSeries();
    void CloseMissNotice();
    // The box about a balance that gives no readings: how many in a row, and the driver's reason if any.
    QString MissNoticeText() const;
    void ShowPollingLine();

    // The outcome of one tick's reading, back from the balance thread.
    void TakeReading(const fm::SampleTicket& ticket, const fm::BalanceReading& reading);
    void createControls();
    void createCommands();
};
