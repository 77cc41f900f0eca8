// SPDX-License-Identifier: GPL-3.0-or-later
// The serial core shared by the serial balance drivers (Ohaus, Vibra, Mettler Toledo, Sartorius, A&D):
// opens the port from the driver's own settings, holding it alone, and keeps one request at a time on the
// line, matching every whole reply to the request it answers. GetWRes uses the blocking path (readWeight,
// bounded by CallBudgetMs); the driver window, the replies that come between calls and the weight request
// sent ahead of the next call for a slow balance go through readyRead and the event loop of the balance's
// thread.
//
// Threads: the balance and its port live on one thread (the driver's own, see SerialDriver). The session
// calls (beginSession, endSession, readWeight, settle, closePort, ensureOpen) run on that thread. The
// window's calls (tare, zero, requestLive, applySettings) may come from any thread: from another one they
// are queued to the balance's thread and not waited for. status() and settings() may be read anywhere;
// changed() is emitted on the balance's thread.
//
// The settings and the port are in SerialBalancePort.cpp, the requests on the line in SerialBalance.cpp.
#pragma once

#include "drivers/serial/BalanceProtocol.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSerialPort;
class QTimer;

namespace fm {

struct PortSettings {
    QString port;  // empty: the first serial port found
    LineSettings line;
};

struct BalanceStatus {
    bool session = false;   // between InitPondlink and DonePondlink
    bool portOpen = false;
    QString portName;
    std::optional<double> lastGood;  // the last reading GetWRes wrote on this connection, g (display only)
    std::optional<double> live;      // the newest whole weight line of any kind (display only), g
    bool liveStable = false;
    int faults = 0;
    QString lastFault;  // plain words; empty while none happened and again once a reading came after it
};

class SerialBalance : public QObject {
    Q_OBJECT

public:
    static constexpr int CallBudgetMs = 920;         // GetWRes returns within 1 s whatever the balance does
    static constexpr int MinReplyBudgetMs = 100;     // less left than this: no request goes out in the call
    static constexpr int LateReplyMs = 1500;         // a weight request is on the line this long at most
    static constexpr int CommandReplyMs = 1500;      // a command is on the line this long awaiting its confirmation
    static constexpr int TareReplyMs = 5000;         // tare and zero may wait for a stable pan first
    static constexpr int UnconfirmedSettleMs = 150;  // a command that gets no confirmation holds the line this long
    static constexpr int MaxLineBytes = 128;         // a longer reply without terminator is garbage
    // A reading is a weight line whose first byte came at most this long before GetWRes takes it: GetWRes
    // returns it within 1.1 s of that byte, so its time stays the tick's.
    static constexpr int MaxReadingAgeMs = 1000;

    explicit SerialBalance(std::unique_ptr<BalanceProtocol> protocol, QObject* parent = nullptr);
    ~SerialBalance() override;

    const BalanceProtocol& protocol() const { return *m_protocol; }
    // A copy of the state, consistent as of the last change.
    BalanceStatus status() const;

    // The driver's own settings (QSettings "pondlink" / the make's settings name).
    PortSettings settings() const;
    // Saves the settings; an open port is reopened with them.
    void applySettings(const PortSettings& settings);

    // InitPondlink: opens the port and sends the connect command; its confirmation is awaited by the
    // next request (through the event loop or inside the next call). A new connection has no good reading.
    void beginSession();
    void endSession();  // DonePondlink: closes the port
    // One fresh reading: the whole answer to a weight request (sent in this call, left on the line by the
    // last one, or sent ahead of this one), its first byte at most MaxReadingAgeMs old. Otherwise nullopt,
    // and the fault is counted; a reading is given once only. Returns by `deadline` (CallBudgetMs from now
    // unless given: GetWRes starts it when called, so the wait for the balance's thread counts too).
    std::optional<double> readWeight(QDeadlineTimer deadline = QDeadlineTimer(CallBudgetMs));
    // Why the last readWeight gave no reading when the balance did answer its request, but not with a weight
    // (a unit that cannot be read, an overload, an error, a refusal): plain words. Empty after a reading, and
    // when the balance gave no answer (silent, late, a line that is no answer, no port). Balance's thread.
    const QString& answerFault() const { return m_answerFault; }
    // Queued behind the request on the line; the confirmation comes through the event loop.
    void tare();
    void zero();
    // Sends a reading request when the line is free; its answer updates the live reading.
    void requestLive();
    // Opens the port when it is closed (the window uses this outside a session); false when it cannot.
    bool ensureOpen();
    // Waits at most ms for the request on the line and the queued commands to be answered or given up
    // (before the window closes a port it opened itself, so a last Tare still goes out).
    void settle(int ms);
    void closePort();

signals:
    void changed();

private:
    enum class Purpose { Connect, Weight, Live, Tare, Zero };
    struct Request {
        Purpose purpose = Purpose::Weight;
        std::string command;
        std::uint64_t id = 0;
        QDeadlineTimer window;  // when it passes, the request is given up and its reply no longer expected
        QElapsedTimer sent;
        std::string foreign;  // the last line not in the make's layout that came meanwhile (plain words)
    };
    // The answer to a weight request that no call has taken yet.
    struct Held {
        BalanceReply reply;
        QElapsedTimer firstByte;  // since its first byte was read
    };

    void pump();
    void takeByte(char c);
    void takeLine(std::string_view line);
    void finish(BalanceReply reply);
    void expire();
    void sendNext();
    void queue(Purpose purpose);  // tare or zero, behind the request on the line
    std::uint64_t send(Purpose purpose, const std::string& command);
    // The balance confirms commands: by its make, or because it has acknowledged one this session.
    bool commandsConfirmed() const;
    int windowMs(Purpose purpose) const;
    bool waitIdle(const QDeadlineTimer& deadline);
    // Waits for bytes until `deadline`, or sooner when the request on the line or the rest after a line ends.
    void waitOnLine(const QDeadlineTimer& deadline);
    bool waitForBytes(const QDeadlineTimer& until);
    std::optional<BalanceReply> takeHeld();
    // After a call: when the balance answers too slowly for a request sent within a call, the next
    // request goes out ahead of the next call, timed from the interval between calls.
    void noteCall();
    void scheduleAhead();
    int settleLeftMs() const;
    qint64 expectedReplyMs() const;
    void cutLineUnderWay();
    bool portLost();
    void fault(const QString& text);
    // Publishes the state to status() and emits changed().
    void publish();
    // From another thread: queues `work` to the balance's thread and returns true; false on its own thread.
    bool queuedFromElsewhere(const std::function<void()>& work);

    std::unique_ptr<BalanceProtocol> m_protocol;
    std::unique_ptr<QSerialPort> m_port;
    QTimer* m_windowTimer = nullptr;
    BalanceStatus m_status;             // the balance's thread only
    mutable QMutex m_publishedLock;
    BalanceStatus m_published;          // what status() returns, under m_publishedLock
    QTimer* m_aheadTimer = nullptr;
    QByteArray m_line;          // the line being received
    QElapsedTimer m_lineStart;  // since the first byte of m_line was read
    bool m_discarding = false;  // the line being received is the rest of a cut or earlier line: dropped
    bool m_afterCr = false;     // CR LF is one terminator
    QElapsedTimer m_lastByte;   // since the last byte arrived
    int m_quietMs = 50;         // a line silent this long is not being sent any more
    int m_settleMs = 3;         // after a line, the line rests this long before the next command
    int m_lineMs = 16;          // a weight line of 16 characters takes this long on the line
    std::deque<qint64> m_replyTimes;  // how long the latest weight requests took to be answered, ms
    std::optional<Request> m_onLine;  // the one request the balance is answering
    std::deque<Purpose> m_queued;     // tare and zero waiting for the line
    std::optional<Held> m_held;       // the answer to a weight request, for the next call
    bool m_aheadDue = false;          // a weight request goes out ahead of the next call once the line is free
    QElapsedTimer m_lastCall;         // since the last call began
    qint64 m_intervalMs = 0;          // between the last two calls
    std::uint64_t m_nextId = 1;
    bool m_confirmationSeen = false;  // the balance has acknowledged a command (Ohaus OK!)
    bool m_pumping = false;
    QString m_answerFault;  // see answerFault()
};

}  // namespace fm
