// SPDX-License-Identifier: GPL-3.0-or-later
// TCurveSizeDlg: the window "Размер по кривой", beside the results of "Расчет". It shows the fit of the
// whole settling curve of the series in the main window: the table of the four laws (the best marked), the
// best law's statistics, the run's verdict and the warnings of Stokes' law, and the measured curve with the
// fitted one and its residuals. Its picture's context menu saves it as a Windows bitmap or copies it.
#pragma once

#include "analysis/CurveSize.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
struct TMeasureData;

class TCurveSizeDlg : public QDialog {
    Q_OBJECT

public:
    explicit TCurveSizeDlg(QWidget* parent = nullptr);

    // Shows `analysis` of the series of `record` (its calculation inputs in the caption line).
    void setAnalysis(const TMeasureData& record, const fm::CurveSizeAnalysis& analysis, char sep);

    const QImage& Picture() const { return m_picture; }
    QString Cells(int column, int row) const;  // row 0: the header
    QStringList Lines() const;

    void N1Click();                // "Save As..."
    void CopyToClipboard1Click();  // "Copy To ClipBoard"

    QLabel* InputsLabel = nullptr;
    QTableWidget* LawTable = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* CopyToClipboard1 = nullptr;

private:
    QImage m_picture;
};
