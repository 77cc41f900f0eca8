// SPDX-License-Identifier: GPL-3.0-or-later
// The serial balance driver's own window: make, port and line settings, connection state with the last
// fault, the live reading with its stability flag, Tare and Zero.
#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace fm {

class ProbeRun;
class SerialBalance;

class SerialWindow : public QDialog {
    Q_OBJECT

public:
    explicit SerialWindow(SerialBalance& balance, QWidget* parent = nullptr);
    ~SerialWindow() override;
    static constexpr int LiveRequestMs = 1000;

private:
    void refresh();
    void fitToText();
    void applyClicked();
    void loadSettings();
    void probeClicked();
    void probeFinished();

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
    QPushButton* m_probeButton = nullptr;
    QLabel* m_probeState = nullptr;
    std::unique_ptr<ProbeRun> m_probe;
};

}  // namespace fm
