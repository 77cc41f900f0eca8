// SPDX-License-Identifier: GPL-3.0-or-later
// TMstWindow: the chart's modal scale window ("Mst.") in which the user types the Y bounds used while
// "Auto Mst." is unchecked. A fixed-size tool window whose title bar carries only the close box (the
// system menu). Each chart owns one, created hidden.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TMstWindow : public QDialog {
    Q_OBJECT

public:
    TMstWindow();

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;  // "Min = "
    QLabel* Label2 = nullptr;  // "Max = "
    QLineEdit* EditMin = nullptr;
    QLineEdit* EditMax = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
