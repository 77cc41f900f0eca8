// The serial core shared by the Ohaus and Vibra drivers: opens the port from the driver's own settings,
// sends one command at a time and reads one reply line with a deadline, handing it to the make's protocol.
// GetWRes uses the blocking path (readWeight, bounded by ReadDeadlineMs); the driver window uses the
// non-blocking live request, whose reply arrives through readyRead.
#pragma once

#include "drivers/serial/BalanceProtocol.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSerialPort;

namespace fm {

struct PortSettings {
    QString port;  // empty: the first serial port found
    LineSettings line;
};

struct BalanceStatus {
    bool session = false;   // between InitPondlink and DonePondlink
    bool portOpen = false;
    QString portName;
    std::optional<double> lastGood;  // last good reading of this connection, g
    bool lastStable = false;
    int faults = 0;
    QString lastFault;  // plain words; empty while none happened
};

class SerialBalance : public QObject {
    Q_OBJECT

public:
    static constexpr int ReadDeadlineMs = 900;   // GetWRes returns well within 1 s
    static constexpr int CommandReplyMs = 500;   // tare and zero: how long to wait for an acknowledgement
    static constexpr int MaxLineBytes = 128;     // a longer reply without terminator is garbage

    explicit SerialBalance(std::unique_ptr<BalanceProtocol> protocol, QObject* parent = nullptr);
    ~SerialBalance() override;

    const BalanceProtocol& protocol() const { return *m_protocol; }
    const BalanceStatus& status() const { return m_status; }

    // The driver's own settings (QSettings "pondlink" / the make's settings name).
    PortSettings settings() const;
    // Saves the settings; an open port is reopened with them.
    void applySettings(const PortSettings& settings);

    void beginSession();  // InitPondlink: opens the port; a new connection has no good reading yet
    void endSession();    // DonePondlink: closes the port
    // One immediate reading. On failure: the last good reading of this connection (nullopt when none),
    // and the fault is counted. Never blocks longer than ReadDeadlineMs.
    std::optional<double> readWeight();
    void tare();
    void zero();
    // Sends a reading request without waiting; the reply updates the status and emits changed().
    void requestLive();
    // Opens the port when it is closed (the window uses this outside a session); false when it cannot.
    bool ensureOpen();
    void closePort();

signals:
    void changed();

private:
    std::optional<BalanceReply> transact(const std::string& command, const QDeadlineTimer& deadline, bool wantWeight);
    void drainInput(bool& midLine);
    bool portLost();
    void fault(const QString& text);
    void takeReply(const BalanceReply& reply);
    void onReadyRead();
    void sendCommand(const std::string& command);

    std::unique_ptr<BalanceProtocol> m_protocol;
    std::unique_ptr<QSerialPort> m_port;
    BalanceStatus m_status;
    QByteArray m_liveBuffer;
    bool m_livePending = false;
    QDeadlineTimer m_liveDeadline;
    bool m_blocking = false;  // a blocking exchange owns the port: readyRead leaves the bytes alone
};

}  // namespace fm
