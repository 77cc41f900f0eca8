// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/serial/SerialBalance.h"

#include "drivers/common/NoThrow.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QMetaObject>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace fm {

namespace {

// The command as the window names it: without its terminator and trailing blank ("O0", "T").
QString commandName(const std::string& command)
{
    return QString::fromStdString(command).trimmed();
}

constexpr int QuietLineMs = 50;
constexpr int MinSettleMs = 3;
constexpr int ReplyAllowanceMs = 40;  // a line of the balance takes this long to arrive at 9600 baud, roughly
constexpr std::size_t ReplyTimesKept = 8;

BalanceReply FaultReply(const char* text)
{
    BalanceReply r;
    r.kind = BalanceReply::Kind::Fault;
    r.text = text;
    return r;
}

QSettings driverSettings(const BalanceProtocol& protocol)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pondlink"),
                     QString::fromStdString(protocol.settingsName()));
}

QString parityName(Parity p)
{
    switch (p) {
    case Parity::Even: return QStringLiteral("even");
    case Parity::Odd: return QStringLiteral("odd");
    case Parity::None: break;
    }
    return QStringLiteral("none");
}

QString handshakeName(Handshake h)
{
    switch (h) {
    case Handshake::Hardware: return QStringLiteral("hardware");
    case Handshake::Software: return QStringLiteral("software");
    case Handshake::None: break;
    }
    return QStringLiteral("none");
}

QString firstPortFound()
{
    const auto ports = QSerialPortInfo::availablePorts();
    return ports.isEmpty() ? QString() : ports.front().systemLocation();
}

}  // namespace

SerialBalance::SerialBalance(std::unique_ptr<BalanceProtocol> protocol, QObject* parent)
    : QObject(parent), m_protocol(std::move(protocol)), m_windowTimer(new QTimer(this))
{
    // A request whose window passes with no reply frees the line even when no byte arrives.
    m_windowTimer->setSingleShot(true);
    m_windowTimer->setTimerType(Qt::PreciseTimer);
    connect(m_windowTimer, &QTimer::timeout, this, [this] { NoThrow([this] { pump(); }); });
}

SerialBalance::~SerialBalance()
{
    closePort();
}

BalanceStatus SerialBalance::status() const
{
    QMutexLocker lock(&m_publishedLock);
    return m_published;
}

void SerialBalance::publish()
{
    {
        QMutexLocker lock(&m_publishedLock);
        m_published = m_status;
    }
    emit changed();
}

template <class Work>
bool SerialBalance::queuedFromElsewhere(Work work)
{
    if (QThread::currentThread() == thread())
        return false;
    QMetaObject::invokeMethod(this, [work] { NoThrow(work); }, Qt::QueuedConnection);
    return true;
}

PortSettings SerialBalance::settings() const
{
    QSettings s = driverSettings(*m_protocol);
    const LineSettings d = m_protocol->defaultSettings();
    PortSettings out;
    out.port = s.value(QStringLiteral("port")).toString();
    out.line.baud = s.value(QStringLiteral("baud"), d.baud).toInt();
    out.line.dataBits = s.value(QStringLiteral("dataBits"), d.dataBits).toInt();
    out.line.stopBits = s.value(QStringLiteral("stopBits"), d.stopBits).toInt();
    const QString parity = s.value(QStringLiteral("parity"), parityName(d.parity)).toString();
    out.line.parity = parity == QLatin1String("even") ? Parity::Even
                    : parity == QLatin1String("odd")  ? Parity::Odd
                                                       : Parity::None;
    const QString hs = s.value(QStringLiteral("handshake"), handshakeName(d.handshake)).toString();
    out.line.handshake = hs == QLatin1String("hardware") ? Handshake::Hardware
                       : hs == QLatin1String("software") ? Handshake::Software
                                                          : Handshake::None;
    if (out.line.baud <= 0)
        out.line.baud = d.baud;
    if (out.line.dataBits != 7 && out.line.dataBits != 8)
        out.line.dataBits = d.dataBits;
    if (out.line.stopBits != 1 && out.line.stopBits != 2)
        out.line.stopBits = d.stopBits;
    return out;
}

void SerialBalance::applySettings(const PortSettings& settings)
{
    if (queuedFromElsewhere([this, settings] { applySettings(settings); }))
        return;
    {
        QSettings s = driverSettings(*m_protocol);
        s.setValue(QStringLiteral("port"), settings.port);
        s.setValue(QStringLiteral("baud"), settings.line.baud);
        s.setValue(QStringLiteral("dataBits"), settings.line.dataBits);
        s.setValue(QStringLiteral("parity"), parityName(settings.line.parity));
        s.setValue(QStringLiteral("stopBits"), settings.line.stopBits);
        s.setValue(QStringLiteral("handshake"), handshakeName(settings.line.handshake));
    }
    if (m_port) {
        closePort();
        ensureOpen();
    }
    publish();
}

bool SerialBalance::ensureOpen()
{
    if (m_port)
        return true;
    const PortSettings ps = settings();
    const QString name = ps.port.isEmpty() ? firstPortFound() : ps.port;
    m_status.portName = name;
    if (name.isEmpty()) {
        fault(QStringLiteral("последовательный порт не найден: подключите весы или выберите порт"));
        return false;
    }
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(name);
    port->setBaudRate(ps.line.baud);
    port->setDataBits(ps.line.dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
    port->setParity(ps.line.parity == Parity::Even ? QSerialPort::EvenParity
                    : ps.line.parity == Parity::Odd ? QSerialPort::OddParity
                                                    : QSerialPort::NoParity);
    port->setStopBits(ps.line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port->setFlowControl(ps.line.handshake == Handshake::Hardware ? QSerialPort::HardwareControl
                         : ps.line.handshake == Handshake::Software ? QSerialPort::SoftwareControl
                                                                    : QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        fault(QStringLiteral("порт %1 не открывается: %2").arg(name, port->errorString()));
        return false;
    }
    // Some balances send nothing unless their CTS input is on: assert DTR and RTS. A line without modem
    // signals (a USB adapter, a pseudo-terminal) refuses, which is harmless.
    port->setDataTerminalReady(true);
    if (ps.line.handshake != Handshake::Hardware)
        port->setRequestToSend(true);
    port->clearError();
    connect(port.get(), &QSerialPort::readyRead, this, [this] { NoThrow([this] { pump(); }); });
    // A port that vanishes between requests (an unplugged adapter) is closed here; a later call reopens it.
    connect(port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError)
            QTimer::singleShot(0, this, [this] { NoThrow([this] { portLost(); }); });
    });
    m_port = std::move(port);
    m_status.portOpen = true;
    // Quiet for twenty characters' time, and at least QuietLineMs: the sender has finished or stopped.
    const int bitsPerChar = 1 + ps.line.dataBits + (ps.line.parity == Parity::None ? 0 : 1) + ps.line.stopBits;
    const int charUs = bitsPerChar * 1'000'000 / std::max(1, ps.line.baud);
    m_quietMs = std::max(QuietLineMs, 20 * charUs / 1000);
    m_settleMs = std::max(MinSettleMs, (3 * charUs + 999) / 1000);
    m_lastByte.invalidate();
    m_replyTimes.clear();
    // Stop auto-print or continuous output so that every reading answers a request of ours; its
    // confirmation is awaited before the next command goes out.
    send(Purpose::Connect, m_protocol->connectCommand());
    publish();
    return true;
}

void SerialBalance::closePort()
{
    if (m_port) {
        m_port->disconnect(this);
        m_port->close();
        m_port.reset();
    }
    m_status.portOpen = false;
    m_line.clear();
    m_discarding = false;
    m_afterCr = false;
    m_onLine.reset();
    m_queued.clear();
    m_answer.reset();
    m_replyTimes.clear();
    m_windowTimer->stop();
    publish();
}

void SerialBalance::beginSession()
{
    closePort();
    m_status.session = true;
    m_status.lastGood.reset();
    // Whether the balance acknowledges is learnt again for every session (its menu may have changed);
    // a reconnect within the session is the same balance.
    m_confirmationSeen = false;
    ensureOpen();
    publish();
}

void SerialBalance::endSession()
{
    m_status.session = false;
    closePort();
    publish();
}

void SerialBalance::fault(const QString& text)
{
    ++m_status.faults;
    m_status.lastFault = text;
    publish();
}

bool SerialBalance::portLost()
{
    if (!m_port)
        return true;
    const QSerialPort::SerialPortError e = m_port->error();
    if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError || e == QSerialPort::UnsupportedOperationError) {
        m_port->clearError();
        return false;
    }
    const QString text = m_port->errorString();
    const QString name = m_status.portName;
    closePort();
    fault(QStringLiteral("связь с весами через %1 потеряна: %2").arg(name, text));
    return true;
}

bool SerialBalance::commandsConfirmed() const
{
    return m_protocol->confirmsEveryCommand() || m_confirmationSeen;
}

int SerialBalance::windowMs(Purpose purpose) const
{
    const bool confirmed = commandsConfirmed();
    switch (purpose) {
    case Purpose::Weight:
    case Purpose::Live: return LateReplyMs;
    case Purpose::Connect: return confirmed ? CommandReplyMs : UnconfirmedSettleMs;
    case Purpose::Tare:
    case Purpose::Zero: return confirmed ? TareReplyMs : UnconfirmedSettleMs;
    }
    return LateReplyMs;
}

void SerialBalance::cutLineUnderWay()
{
    // While bytes keep coming the balance is in the middle of the line: its rest is dropped when it
    // arrives. A line that has gone quiet is over (a cut or garbled line): nothing more of it will come.
    if (!m_line.isEmpty() || m_discarding) {
        m_line.clear();
        m_discarding = m_lastByte.isValid() && m_lastByte.elapsed() < m_quietMs;
    }
}

std::uint64_t SerialBalance::send(Purpose purpose, const std::string& command)
{
    if (!m_port)
        return 0;
    // A line under way when a request goes out began before it: neither it nor its rest is the answer.
    cutLineUnderWay();
    Request request;
    request.purpose = purpose;
    request.command = command;
    request.id = m_nextId++;
    const int window = windowMs(purpose);
    request.window = QDeadlineTimer(window);
    request.sent.start();
    m_onLine = request;
    m_windowTimer->start(window);
    // Written out by the next wait or by the event loop; a failed write shows as a lost port there.
    m_port->write(command.data(), static_cast<qint64>(command.size()));
    return request.id;
}

void SerialBalance::pump()
{
    if (m_pumping || !m_port)
        return;
    m_pumping = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_pumping};
    const QByteArray bytes = m_port->readAll();
    if (!bytes.isEmpty())
        m_lastByte.start();
    for (char c : bytes) {
        takeByte(c);
        if (!m_port)
            return;
    }
    expire();
    sendNext();
    // A timer may fire a little before the window ends: look again when it does.
    if (m_onLine && !m_windowTimer->isActive())
        m_windowTimer->start(static_cast<int>(std::max<qint64>(1, m_onLine->window.remainingTime())));
}

void SerialBalance::takeByte(char c)
{
    if (c == '\n' && m_afterCr) {
        m_afterCr = false;
        return;
    }
    m_afterCr = c == '\r';
    if (c == '\r' || c == '\n') {
        const QByteArray line = std::exchange(m_line, QByteArray());
        if (!std::exchange(m_discarding, false))
            takeLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
        return;
    }
    if (m_discarding)
        return;
    if (m_line.isEmpty() && m_protocol->isLoneReplyByte(c)) {
        takeLine(std::string_view(&c, 1));
        return;
    }
    m_line += c;
    if (m_line.size() > MaxLineBytes) {
        cutLineUnderWay();
        if (m_onLine && (m_onLine->purpose == Purpose::Weight || m_onLine->purpose == Purpose::Live))
            finish(FaultReply("весы прислали слишком длинную строку без конца строки"));
    }
}

void SerialBalance::takeLine(std::string_view line)
{
    if (line.empty()) {
        if (m_onLine)
            m_onLine->sawEmptyLine = true;
        return;
    }
    const BalanceReply reply = m_protocol->parseLine(line);
    if (reply.kind == BalanceReply::Kind::Weight) {
        m_status.live = reply.grams;
        m_status.liveStable = reply.stable;
        publish();
    }
    if (!m_onLine)
        return;  // unsolicited output: the live reading only
    if (m_onLine->purpose == Purpose::Weight || m_onLine->purpose == Purpose::Live) {
        // A confirmation here belongs to an earlier command, or is an ACK ahead of the weight line.
        if (reply.kind != BalanceReply::Kind::Acknowledged)
            finish(reply);
    } else if (reply.kind == BalanceReply::Kind::Acknowledged || reply.kind == BalanceReply::Kind::Refused) {
        // A balance that acknowledged a command does so for every command: wait for it from now on.
        m_confirmationSeen = m_confirmationSeen || reply.kind == BalanceReply::Kind::Acknowledged;
        finish(reply);
    }
    // Anything else while a command waits for its confirmation is output the balance had under way.
}

void SerialBalance::finish(BalanceReply reply)
{
    const Request request = *m_onLine;
    m_onLine.reset();
    m_windowTimer->stop();
    if (request.purpose == Purpose::Weight || request.purpose == Purpose::Live) {
        m_replyTimes.push_back(request.sent.elapsed());
        if (m_replyTimes.size() > ReplyTimesKept)
            m_replyTimes.pop_front();
    }
    switch (request.purpose) {
    case Purpose::Weight: break;  // readWeight takes it, or it came too late and is the live reading only
    case Purpose::Live:
        if (reply.kind != BalanceReply::Kind::Weight)
            fault(QString::fromStdString(reply.text));
        break;
    case Purpose::Connect:
    case Purpose::Tare:
    case Purpose::Zero:
        if (reply.kind == BalanceReply::Kind::Refused)
            fault(QStringLiteral("%1 (команда %2)").arg(QString::fromStdString(reply.text), commandName(request.command)));
        break;
    }
    m_answer = Answer{request.id, std::move(reply)};
    publish();
}

void SerialBalance::expire()
{
    if (!m_onLine || !m_onLine->window.hasExpired())
        return;
    const Request request = *m_onLine;
    m_onLine.reset();
    // A reply still arriving when its window passes is cut: its rest is dropped when it comes.
    cutLineUnderWay();
    switch (request.purpose) {
    case Purpose::Weight: break;  // the call that sent it has counted the fault
    case Purpose::Live: fault(QStringLiteral("весы не ответили вовремя")); break;
    case Purpose::Connect:
    case Purpose::Tare:
    case Purpose::Zero:
        if (commandsConfirmed())
            fault(QStringLiteral("весы не подтвердили команду %1").arg(commandName(request.command)));
        break;
    }
}

int SerialBalance::settleLeftMs() const
{
    if (!m_lastByte.isValid())
        return 0;
    // After a CR the LF is still to come: wait for it as long as a line may pause; otherwise a few
    // characters' time.
    const int settle = m_afterCr ? m_quietMs : m_settleMs;
    return static_cast<int>(std::max<qint64>(0, settle - m_lastByte.elapsed()));
}

qint64 SerialBalance::expectedReplyMs() const
{
    // The quickest of the latest answers: a request with less time left than that cannot be answered
    // within the call, and would only hold the line into the next one. A balance slower than the whole
    // budget is still asked by a call that finds the line free early enough.
    if (m_replyTimes.empty())
        return 0;
    return std::min<qint64>(*std::min_element(m_replyTimes.begin(), m_replyTimes.end()), CallBudgetMs - ReplyAllowanceMs);
}

void SerialBalance::sendNext()
{
    if (!m_port || m_onLine || m_queued.empty())
        return;
    if (const int left = settleLeftMs(); left > 0) {
        m_windowTimer->start(left);  // the balance is finishing its last line
        return;
    }
    const Purpose purpose = m_queued.front();
    m_queued.pop_front();
    send(purpose, purpose == Purpose::Tare ? m_protocol->tareCommand() : m_protocol->zeroCommand());
}

bool SerialBalance::waitForBytes(const QDeadlineTimer& until)
{
    if (!m_port)
        return false;
    const qint64 left = std::max<qint64>(0, until.remainingTime());
    if (!m_port->waitForReadyRead(static_cast<int>(left)) && portLost())
        return false;
    return m_port != nullptr;
}

bool SerialBalance::waitIdle(const QDeadlineTimer& deadline)
{
    for (;;) {
        pump();
        if (!m_port)
            return false;
        const int settle = settleLeftMs();
        if (!m_onLine && m_queued.empty() && settle == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QDeadlineTimer until = deadline;
        if (m_onLine && m_onLine->window.deadline() < until.deadline())
            until = m_onLine->window;
        if (!m_onLine && settle > 0)
            until = QDeadlineTimer(settle);  // the balance is finishing its last line (LF after CR)
        if (!waitForBytes(until) && !m_port)
            return false;
    }
}

std::optional<BalanceReply> SerialBalance::waitAnswer(std::uint64_t id, const QDeadlineTimer& deadline)
{
    for (;;) {
        pump();
        if (m_answer && m_answer->id == id)
            return m_answer->reply;
        if (!m_port || !m_onLine || m_onLine->id != id || deadline.hasExpired())
            return std::nullopt;
        if (!waitForBytes(deadline) && !m_port)
            return std::nullopt;
    }
}

std::optional<double> SerialBalance::readWeight(QDeadlineTimer deadline)
{
    if (!m_status.session) {
        fault(QStringLiteral("соединение не открыто: опрос не запущен"));
        return std::nullopt;
    }
    if (!ensureOpen())
        return std::nullopt;
    // One request at a time: the one on the line is answered or given up first.
    if (!waitIdle(deadline)) {
        if (m_port)
            fault(QStringLiteral("весы ещё не ответили на прежнюю команду"));
        return std::nullopt;
    }
    if (deadline.remainingTime() < std::max<qint64>(MinReplyBudgetMs, expectedReplyMs())) {
        fault(QStringLiteral("весы отвечают медленно: на запрос веса не осталось времени"));
        return std::nullopt;
    }
    const std::uint64_t id = send(Purpose::Weight, m_protocol->weightRequest());
    const std::optional<BalanceReply> reply = waitAnswer(id, deadline);
    if (!reply) {
        if (m_port && m_onLine && m_onLine->id == id) {
            if (!m_line.isEmpty()) {
                // The answer was still arriving: it is cut, and so is its rest when it comes.
                cutLineUnderWay();
                m_onLine.reset();
                m_windowTimer->stop();
                fault(QStringLiteral("ответ весов не пришёл целиком вовремя"));
            } else {
                // Not begun: the request stays on the line until its window passes; a late answer is
                // the live reading only.
                fault(m_onLine->sawEmptyLine ? QStringLiteral("пустая строка от весов")
                                             : QStringLiteral("весы не ответили вовремя"));
            }
        }
        return std::nullopt;
    }
    if (reply->kind == BalanceReply::Kind::Weight) {
        m_status.lastGood = reply->grams;
        publish();
        return reply->grams;
    }
    fault(reply->kind == BalanceReply::Kind::Acknowledged ? QStringLiteral("весы вместо веса подтвердили команду")
                                                          : QString::fromStdString(reply->text));
    return std::nullopt;
}

void SerialBalance::tare()
{
    if (!queuedFromElsewhere([this] { tare(); }))
        queue(Purpose::Tare);
}

void SerialBalance::zero()
{
    if (!queuedFromElsewhere([this] { zero(); }))
        queue(Purpose::Zero);
}

void SerialBalance::queue(Purpose purpose)
{
    if (!ensureOpen())
        return;
    m_queued.push_back(purpose);
    pump();
    publish();
}

void SerialBalance::settle(int ms)
{
    if (m_port)
        waitIdle(QDeadlineTimer(ms));
}

void SerialBalance::requestLive()
{
    if (queuedFromElsewhere([this] { requestLive(); }))
        return;
    if (!ensureOpen())
        return;
    pump();
    if (!m_port || m_onLine || !m_queued.empty() || settleLeftMs() > 0)
        return;  // the line is busy: what answers there updates the live reading
    send(Purpose::Live, m_protocol->weightRequest());
}

}  // namespace fm
