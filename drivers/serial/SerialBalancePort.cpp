// SPDX-License-Identifier: GPL-3.0-or-later
// SerialBalance: the driver's own settings and the port opened from them, held by this driver alone, and
// closed again when it is lost.
#include "drivers/serial/SerialBalance.h"

#include "drivers/common/NoThrow.h"

#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fm {

namespace {

constexpr int QuietLineMs = 50;
constexpr int MinSettleMs = 3;
constexpr int WeightLineChars = 16;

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

// Whether another program has the device: it holds the lock every driver takes on its port, or opened the
// device for itself alone (TIOCEXCL).
bool HeldElsewhere(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QString busyText(const QString& name)
{
    return SerialBalance::tr("Порт %1 занят другой программой (другим окном Fallmass?): закройте её или выберите "
                             "другой порт")
        .arg(name);
}

QString firstPortFound()
{
    const auto ports = QSerialPortInfo::availablePorts();
    return ports.isEmpty() ? QString() : ports.front().systemLocation();
}

}  // namespace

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
        fault(tr("последовательный порт не найден: подключите весы или выберите порт"));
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
        // QSerialPort refuses a port another program has locked or opened alone with a permission error:
        // the device itself is accessible, or another driver holds it.
        const QByteArray native = QFile::encodeName(name);
        const bool busy = port->error() == QSerialPort::PermissionError &&
                          (::access(native.constData(), R_OK | W_OK) == 0 || HeldElsewhere(name));
        fault(busy ? busyText(name) : tr("порт %1 не открывается: %2").arg(name, port->errorString()));
        return false;
    }
    // One balance, one program: two drivers on one line would mix their requests and take each other's
    // answers. QSerialPort's lock file depends on the name the port is opened by and on a writable lock
    // folder, and TIOCEXCL does not hold back root; a lock on the open device holds in every case and goes
    // with the descriptor, also when the program ends abnormally.
    if (::flock(static_cast<int>(port->handle()), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        port->close();
        fault(busyText(name));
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
    m_lineMs = WeightLineChars * charUs / 1000;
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
    m_held.reset();
    m_aheadDue = false;
    m_replyTimes.clear();
    m_windowTimer->stop();
    m_aheadTimer->stop();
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
    fault(tr("связь с весами через %1 потеряна: %2").arg(name, text));
    return true;
}

}  // namespace fm
