// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/serial/Probe.h"

#include "drivers/common/HandOver.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>

#include <algorithm>
#include <utility>

namespace fm {

namespace {

constexpr int ListenMs = 300;    // a balance printing on its own shows itself within this
constexpr int AnswerMs = 1000;   // a plain command is answered within a second
constexpr int SliceMs = 50;      // how often the stop flag is looked at
// Bytes past this length are dropped until the next CR or LF, so noise read at a wrong speed
// cannot grow the buffer.
constexpr std::size_t MaxLine = 128;

QSerialPort::Parity ToQt(Parity p)
{
    return p == Parity::Even ? QSerialPort::EvenParity : p == Parity::Odd ? QSerialPort::OddParity : QSerialPort::NoParity;
}

// Reads whole lines until one that the recipe accepts, `until` passes or `stop` is set.
std::optional<std::string> AwaitAnswer(QSerialPort& port, const ProbeRecipe& recipe, const QDeadlineTimer& until,
                                       const std::atomic<bool>& stop)
{
    // Local to one call: a line still incomplete when the wait ends is not carried over to the
    // next command.
    std::string line;
    while (!stop && !until.hasExpired()) {
        if (port.bytesAvailable() == 0) {
            // Short slices keep `stop` noticed: with 700 ms left this waits 50, with 20 left it
            // waits 20. The lower bound turns a deadline that has just run out into 1 ms.
            const int wait = static_cast<int>(std::clamp<qint64>(until.remainingTime(), 1, SliceMs));
            if (!port.waitForReadyRead(wait)) {
                // A timeout is mere silence and the loop goes on. Any other error gives nullopt,
                // which ProbeLine treats like silence and moves to the next command or setting.
                if (port.error() != QSerialPort::NoError && port.error() != QSerialPort::TimeoutError)
                    return std::nullopt;  // the port went away
                port.clearError();
                continue;
            }
        }
        for (char c : port.readAll()) {
            if (c == '\r' || c == '\n') {
                // CR LF ends a line twice; the empty one at LF is skipped. A line the recipe
                // rejects is discarded and the wait continues.
                if (!line.empty() && recipe.answers(line))
                    return line;
                line.clear();
            } else if (line.size() < MaxLine) {
                line += c;
            }
        }
    }
    return std::nullopt;
}

std::string Quoted(const std::string& line)
{
    std::string out;
    for (char c : line.substr(0, 40))
        out += (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) ? '?' : c;
    return out;
}

}  // namespace

QString DescribeLine(const LineSettings& line)
{
    const char parity = line.parity == Parity::Even ? 'E' : line.parity == Parity::Odd ? 'O' : 'N';
    return ProbeRun::tr("%1 бод, %2%3%4")
        .arg(QString::number(line.baud), QString::number(line.dataBits), QString(QLatin1Char(parity)),
             QString::number(line.stopBits));
}

ProbeOutcome ProbeLine(const QString& portName, const ProbeRecipe& recipe, const std::atomic<bool>& stop,
                       std::chrono::milliseconds budget)
{
    ProbeOutcome out;
    const QDeadlineTimer deadline(budget.count());
    if (portName.isEmpty()) {
        out.failure = ProbeRun::tr("порт не выбран").toStdString();
        return out;
    }
    // Checked before the port is opened, as the loop below calls `answers` on every line received.
    if (recipe.candidates.empty() || !recipe.answers) {
        out.failure = ProbeRun::tr("для этих весов определение не предусмотрено").toStdString();
        return out;
    }
    // The longest listening time of one setting: with one command 300 + 1000 = 1300 ms, so six
    // candidates need about 7800 of the default 9000 ms.
    const qint64 turnMs = ListenMs + AnswerMs * static_cast<qint64>(recipe.commands.size());
    QStringList tried;
    for (const LineSettings& candidate : recipe.candidates) {
        // Leaves the loop instead of returning, so that the code after it sets `stopped` and the
        // failure text.
        if (stop)
            break;
        if (deadline.remainingTime() < turnMs)
            break;
        // A fresh port object for each candidate: the settings are made before open() and take
        // effect with it.
        QSerialPort port;
        port.setPortName(portName);
        port.setBaudRate(candidate.baud);
        port.setDataBits(candidate.dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
        port.setParity(ToQt(candidate.parity));
        port.setStopBits(candidate.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        // The candidate's own handshake is not applied. RTS can be set by hand below only while
        // hardware flow control is off.
        port.setFlowControl(QSerialPort::NoFlowControl);
        if (!port.open(QIODevice::ReadWrite)) {
            // Ends the whole search, since every candidate uses this same port.
            out.failure = ProbeRun::tr("порт %1 не открывается: %2").arg(portName, port.errorString()).toStdString();
            return out;
        }
        // A balance with hardware handshake sends only while these are on.
        port.setDataTerminalReady(true);
        port.setRequestToSend(true);
        // Drops bytes that arrived before this setting's turn, so they are not taken for its
        // answer.
        port.clear(QSerialPort::Input);
        tried << DescribeLine(candidate);
        // An accepted line heard here ends the turn without any command being sent.
        std::optional<std::string> answer = AwaitAnswer(port, recipe, QDeadlineTimer(ListenMs), stop);
        for (std::size_t i = 0; !answer && !stop && i < recipe.commands.size(); ++i) {
            const std::string& command = recipe.commands[i];
            port.write(command.data(), static_cast<qint64>(command.size()));
            // write() only queues the bytes; with no event loop running here, they go out during
            // the blocking waits.
            port.waitForBytesWritten(SliceMs);
            answer = AwaitAnswer(port, recipe, QDeadlineTimer(AnswerMs), stop);
        }
        port.close();
        if (answer) {
            out.line = candidate;
            out.reply = Quoted(*answer);
            return out;
        }
    }
    out.stopped = stop;
    out.failure = stop ? ProbeRun::tr("определение остановлено").toStdString()
                       : ProbeRun::tr("весы не ответили ни при одной из настроек (%1): проверьте кабель, порт и "
                                      "что весы включены")
                             .arg(tried.join(QStringLiteral("; ")))
                             .toStdString();
    return out;
}

ProbeRun::ProbeRun(QString port, ProbeRecipe recipe, QObject* parent) : QObject(parent)
{
    m_thread = QThread::create([this, port = std::move(port), recipe = std::move(recipe)] {
        m_outcome = ProbeLine(port, recipe, m_stop);
        handover::Give(this);
    });
    // Connected before start(), so even a search that fails at once is reported.
    connect(m_thread, &QThread::finished, this, [this] {
        handover::TakeOver(this);  // the outcome, written on the probe's thread
        emit finished();
    });
    m_thread->start();
}

ProbeRun::~ProbeRun()
{
    // The order matters: the thread uses this object's members, and a QThread must not be deleted
    // while it runs.
    m_stop = true;
    m_thread->wait();
    delete m_thread;
}

// Can turn false before finished() is delivered, so it does not tell that outcome() may be read.
bool ProbeRun::running() const { return m_thread->isRunning(); }

}  // namespace fm
