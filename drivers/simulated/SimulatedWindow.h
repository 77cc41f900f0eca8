// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated balance's status window: what it is, the live reading, Tare and the speed factor.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QTimer;

namespace fm {

class SimulatedDriver;

class SimulatedWindow : public QDialog {
    Q_OBJECT

public:
    explicit SimulatedWindow(SimulatedDriver& driver, QWidget* parent = nullptr);

    static constexpr int RefreshMs = 250;
    static constexpr int SpeedFactors[] = {1, 10, 60};

private:
    void refresh();
    void tareClicked();
    void speedChanged(int index);

    SimulatedDriver& m_driver;
    QLabel* m_reading = nullptr;
    QLabel* m_state = nullptr;
    QComboBox* m_speed = nullptr;
    QTimer* m_timer = nullptr;
};

}  // namespace fm
