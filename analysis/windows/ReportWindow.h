// SPDX-License-Identifier: GPL-3.0-or-later
// TViewCalcDlg: the report window. Its memo shows the report of the last calculation, centred, read-only;
// the memo's context menu saves it as a Windows-1251 text file. Opened by "Статистика".
#pragma once

#include <QDialog>
#include <QStringList>

class QAction;
class QMenu;
class QPushButton;
class QTextEdit;

class TViewCalcDlg : public QDialog {
    Q_OBJECT

public:
    explicit TViewCalcDlg(QWidget* parent = nullptr);

    // The memo's lines (20 empty lines before the first calculation).
    const QStringList& Lines() const { return m_lines; }
    void setLines(const QStringList& lines);

    void N1Click();  // "Save As..."

    QTextEdit* Memo = nullptr;
    QPushButton* OKBtn = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;

private:
    QStringList m_lines;
};
