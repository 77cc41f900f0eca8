// SPDX-License-Identifier: GPL-3.0-or-later
// TXYWindow: the chart's small always-on-top coordinate window ("Координаты") that shows the data
// coordinates under the mouse. Each chart owns one, created hidden at screen position (0, 0).
#pragma once

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;

class TXYWindow : public QWidget {
    Q_OBJECT

public:
    TXYWindow();

    QFrame* Bevel1 = nullptr;
    QLabel* XCaption = nullptr;
    QLabel* YCaption = nullptr;

    // Called when the window system closes the window; the window is only hidden, never destroyed.
    void setOnClosed(std::function<void()> handler) { m_onClosed = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_onClosed;
};
