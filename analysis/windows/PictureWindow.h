// SPDX-License-Identifier: GPL-3.0-or-later
// TGraphDlg: the picture window. Image1 shows the 600 x 350 distribution picture of the last calculation;
// its context menu saves it as a Windows bitmap or copies it to the clipboard. Opened by "Статистика"
// after the report window.
#pragma once

#include <QDialog>
#include <QImage>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

class TGraphDlg : public QDialog {
    Q_OBJECT

public:
    explicit TGraphDlg(QWidget* parent = nullptr);

    // The picture (null until the first calculation draws one).
    const QImage& Picture() const { return m_picture; }
    void setPicture(const QImage& picture);

    void N1Click();                // "Save As..."
    void CopyToClipboard1Click();  // "Copy To ClipBoard"

    QLabel* Image1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* CopyToClipboard1 = nullptr;

private:
    QImage m_picture;
};
