#include "drivers/serial/SerialBalance.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace fm {

namespace {

constexpr int ConnectCommandMs = 200;
constexpr qsizetype MaxTailBytes = 32;  // longer than any weight line

bool isTerminator(char c) { return c == '\r' || c == '\n'; }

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

// Restores the flag on every exit path of a blocking exchange.
struct BlockingScope {
    explicit BlockingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BlockingScope() { m_flag = false; }
    bool& m_flag;
};

}  // namespace

SerialBalance::SerialBalance(std::unique_ptr<BalanceProtocol> protocol, QObject* parent)
    : QObject(parent), m_protocol(std::move(protocol))
{
}

SerialBalance::~SerialBalance()
{
    closePort();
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
    emit changed();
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
    connect(port.get(), &QSerialPort::readyRead, this, [this] {
        try {
            onReadyRead();
        } catch (...) {
        }
    });
    // A port that vanishes between requests (an unplugged adapter) is closed here; a later call reopens it.
    connect(port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError && !m_blocking)
            QTimer::singleShot(0, this, [this] {
                try {
                    if (!m_blocking)
                        portLost();
                } catch (...) {
                }
            });
    });
    m_port = std::move(port);
    m_status.portOpen = true;
    m_liveBuffer.clear();
    m_livePending = false;
    // Stop auto-print or continuous output so that every reading answers a request of ours.
    sendCommand(m_protocol->connectCommand());
    emit changed();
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
    m_livePending = false;
    m_liveBuffer.clear();
}

void SerialBalance::beginSession()
{
    closePort();
    m_status.session = true;
    m_status.lastGood.reset();
    m_status.lastStable = false;
    ensureOpen();
    emit changed();
}

void SerialBalance::endSession()
{
    m_status.session = false;
    closePort();
    emit changed();
}

void SerialBalance::fault(const QString& text)
{
    ++m_status.faults;
    m_status.lastFault = text;
    emit changed();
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

void SerialBalance::sendCommand(const std::string& command)
{
    if (!m_port)
        return;
    m_port->write(command.data(), static_cast<qint64>(command.size()));
    m_port->waitForBytesWritten(ConnectCommandMs);
    portLost();
}

void SerialBalance::drainInput(bool& midLine)
{
    m_port->waitForReadyRead(0);
    m_liveBuffer += m_port->readAll();
    // A short printable tail means the balance is in the middle of an unsolicited line (continuous output):
    // the first line after our request is its rest. Garbage tails are simply dropped.
    const qsizetype lastEnd = std::max(m_liveBuffer.lastIndexOf('\r'), m_liveBuffer.lastIndexOf('\n'));
    const QByteArray tail = m_liveBuffer.mid(lastEnd + 1);
    midLine = !tail.isEmpty() && tail.size() <= MaxTailBytes &&
              std::all_of(tail.begin(), tail.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    m_liveBuffer.clear();
    m_livePending = false;
    m_port->clearError();
}

std::optional<BalanceReply> SerialBalance::transact(const std::string& command, const QDeadlineTimer& deadline,
                                                    bool wantWeight)
{
    BlockingScope blocking(m_blocking);
    bool skipFirst = false;
    drainInput(skipFirst);
    m_port->write(command.data(), static_cast<qint64>(command.size()));
    if (!m_port->waitForBytesWritten(static_cast<int>(deadline.remainingTime())) && portLost())
        return std::nullopt;

    QByteArray buffer;
    bool sawEmpty = false;
    for (;;) {
        buffer += m_port->readAll();
        qsizetype end;
        while ((end = std::distance(buffer.begin(), std::find_if(buffer.begin(), buffer.end(), isTerminator))) <
               buffer.size()) {
            const QByteArray line = buffer.left(end);
            buffer.remove(0, end + 1);
            if (skipFirst) {  // the tail of a line that was under way before the request
                skipFirst = false;
                continue;
            }
            if (line.isEmpty()) {
                sawEmpty = true;
                continue;
            }
            const BalanceReply reply = m_protocol->parseLine(std::string_view(line.constData(), line.size()));
            if (wantWeight && reply.kind == BalanceReply::Kind::Acknowledged)
                continue;  // a late acknowledgement of an earlier command
            return reply;
        }
        if (!wantWeight && buffer.size() == 1) {  // ACK / NAK bytes come without a terminator
            const BalanceReply reply = m_protocol->parseLine(std::string_view(buffer.constData(), 1));
            if (reply.kind != BalanceReply::Kind::Fault)
                return reply;
        }
        if (buffer.size() > MaxLineBytes) {
            BalanceReply r;
            r.text = "весы прислали слишком длинную строку без конца строки";
            return r;
        }
        if (deadline.hasExpired()) {
            BalanceReply r;
            r.text = sawEmpty ? "пустая строка от весов" : "весы не ответили вовремя";
            return r;
        }
        if (!m_port->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))) && portLost())
            return std::nullopt;
    }
}

void SerialBalance::takeReply(const BalanceReply& reply)
{
    if (reply.kind == BalanceReply::Kind::Weight) {
        m_status.lastGood = reply.grams;
        m_status.lastStable = reply.stable;
        emit changed();
    } else if (reply.kind == BalanceReply::Kind::Acknowledged) {
        fault(QStringLiteral("весы вместо веса подтвердили команду"));
    } else {
        fault(QString::fromStdString(reply.text));
    }
}

std::optional<double> SerialBalance::readWeight()
{
    const QDeadlineTimer deadline(ReadDeadlineMs);
    if (!m_status.session) {
        fault(QStringLiteral("соединение не открыто: опрос не запущен"));
        return std::nullopt;
    }
    if (!ensureOpen())
        return m_status.lastGood;
    if (const std::optional<BalanceReply> reply = transact(m_protocol->weightRequest(), deadline, true)) {
        takeReply(*reply);
        if (reply->kind == BalanceReply::Kind::Weight)
            return reply->grams;
    }
    return m_status.lastGood;
}

void SerialBalance::tare()
{
    if (!ensureOpen())
        return;
    const std::optional<BalanceReply> reply =
        transact(m_protocol->tareCommand(), QDeadlineTimer(CommandReplyMs), false);
    // Many balances acknowledge nothing: silence after a tare is not a fault, a refusal is.
    if (reply && reply->kind == BalanceReply::Kind::Refused)
        fault(QString::fromStdString(reply->text));
    emit changed();
}

void SerialBalance::zero()
{
    if (!ensureOpen())
        return;
    const std::optional<BalanceReply> reply =
        transact(m_protocol->zeroCommand(), QDeadlineTimer(CommandReplyMs), false);
    if (reply && reply->kind == BalanceReply::Kind::Refused)
        fault(QString::fromStdString(reply->text));
    emit changed();
}

void SerialBalance::requestLive()
{
    if (m_livePending && !m_liveDeadline.hasExpired())
        return;
    if (m_livePending)
        fault(QStringLiteral("весы не ответили вовремя"));
    if (!ensureOpen())
        return;
    bool midLine = false;
    drainInput(midLine);
    const std::string request = m_protocol->weightRequest();
    m_port->write(request.data(), static_cast<qint64>(request.size()));
    if (portLost())
        return;
    m_livePending = true;
    m_liveDeadline = QDeadlineTimer(ReadDeadlineMs);
}

void SerialBalance::onReadyRead()
{
    if (m_blocking || !m_port)
        return;
    m_liveBuffer += m_port->readAll();
    qsizetype end;
    while ((end = std::distance(m_liveBuffer.begin(),
                                std::find_if(m_liveBuffer.begin(), m_liveBuffer.end(), isTerminator))) <
           m_liveBuffer.size()) {
        const QByteArray line = m_liveBuffer.left(end);
        m_liveBuffer.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        const BalanceReply reply = m_protocol->parseLine(std::string_view(line.constData(), line.size()));
        if (reply.kind == BalanceReply::Kind::Acknowledged)
            continue;
        if (m_livePending || reply.kind == BalanceReply::Kind::Weight)
            takeReply(reply);
        m_livePending = false;
    }
    if (m_liveBuffer.size() > MaxLineBytes) {
        m_liveBuffer.clear();
        fault(QStringLiteral("весы прислали слишком длинную строку без конца строки"));
    }
}

}  // namespace fm
