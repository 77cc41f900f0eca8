// SPDX-License-Identifier: GPL-3.0-or-later
// The serial balance driver's own window: make, port and line settings, connection state with the last
// fault, the live reading with its stability flag, Tare and Zero.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QTimer;

namespace fm {

class SerialBalance;

class SerialWindow : public QDialog {
    Q_OBJECT

public:
    explicit SerialWindow(SerialBalance& balance, QWidget* parent = nullptr);
    static constexpr int LiveRequestMs = 1000;

private:
    void refresh();
    void applyClicked();
    void loadSettings();

    SerialBalance& m_balance;
    QComboBox* m_port = nullptr;
    QComboBox* m_baud = nullptr;
    QComboBox* m_dataBits = nullptr;
    QComboBox* m_parity = nullptr;
    QComboBox* m_stopBits = nullptr;
    QComboBox* m_handshake = nullptr;
    QLabel* m_state = nullptr;
    QLabel* m_fault = nullptr;
    QLabel* m_reading = nullptr;
    QTimer* m_timer = nullptr;
};

}  // namespace fm
