// SPDX-License-Identifier: GPL-3.0-or-later
// TDlgCalcResult: the results window of a calculation. Four tabs show the curve with its tangents, the
// table, the integral and the differential histogram; "Статистика" opens the report and then the picture.
// Filled by TForm1::CalcClick; keeps the last results while hidden and reopens on the tab left last.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <utility>

class QPushButton;
class QTableWidget;
class QTabWidget;
class QWidget;
class TSimpleChart;
class TViewCalcDlg;
class TGraphDlg;

namespace fm {
struct CalculationResult;
}

class TDlgCalcResult : public QDialog {
    Q_OBJECT

public:
    explicit TDlgCalcResult(QWidget* parent = nullptr);

    // The two windows "Статистика" shows, one after the other (not owned).
    void setStatisticsWindows(TViewCalcDlg* report, TGraphDlg* picture);

    // The calculation whose results the window shows (null before the first).
    void setCalculation(std::shared_ptr<const fm::CalculationResult> calculation) { m_calculation = std::move(calculation); }
    const std::shared_ptr<const fm::CalculationResult>& Calculation() const { return m_calculation; }

    void FormCreate();    // writes the table's header row

    // Gives every page and its chart the size the page control will give them when the window is shown,
    // so that pictures drawn while the window is hidden fit their pages. Done at creation; hosts call it
    // again before drawing, in case the style or the font changed since.
    void LayOutPages();
    void Button1Click();  // "Статистика"

    // The table as a grid whose row 0 is the header row: Cells(col, 0) are the headers, Cells(col, i) the
    // data of point i; RowCount() counts the header row.
    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);
    int RowCount() const;
    void setRowCount(int rows);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    TSimpleChart* SimpleChart3 = nullptr;
    TSimpleChart* SimpleChart1 = nullptr;
    TSimpleChart* SimpleChart2 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

private:
    TViewCalcDlg* m_report = nullptr;
    TGraphDlg* m_picture = nullptr;
    std::shared_ptr<const fm::CalculationResult> m_calculation;
};
