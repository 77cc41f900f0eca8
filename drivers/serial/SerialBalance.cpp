// SPDX-License-Identifier: GPL-3.0-or-later
// SerialBalance: one request at a time on the line, every whole reply matched to the request it answers, and
// the calls that wait for them. The settings and the port are in SerialBalancePort.cpp.
#include "drivers/serial/SerialBalance.h"

#include "drivers/common/HandOver.h"
#include "drivers/common/NoThrow.h"

#include <QMetaObject>
#include <QSerialPort>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <utility>

namespace fm {

namespace {

// The command as the window names it: without its terminator and trailing blank ("O0", "T").
QString commandName(const std::string& command)
{
    return QString::fromStdString(command).trimmed();
}

constexpr int ReplyAllowanceMs = 40;  // a line of the balance takes this long to arrive at 9600 baud, roughly
constexpr std::size_t ReplyTimesKept = 8;
constexpr int AheadMarginMs = 100;  // room on either side of the span in which an answer sent ahead may come

BalanceReply FaultReply(const QString& text)
{
    BalanceReply r;
    r.kind = BalanceReply::Kind::Fault;
    r.text = text.toStdString();
    return r;
}

}  // namespace

SerialBalance::SerialBalance(std::unique_ptr<BalanceProtocol> protocol, QObject* parent)
    : QObject(parent), m_protocol(std::move(protocol)), m_windowTimer(new QTimer(this))
{
    // A request whose window passes with no reply frees the line even when no byte arrives.
    m_windowTimer->setSingleShot(true);
    m_windowTimer->setTimerType(Qt::PreciseTimer);
    connect(m_windowTimer, &QTimer::timeout, this, [this] { NoThrow([this] { pump(); }); });
    m_aheadTimer = new QTimer(this);
    m_aheadTimer->setSingleShot(true);
    m_aheadTimer->setTimerType(Qt::PreciseTimer);
    connect(m_aheadTimer, &QTimer::timeout, this, [this] {
        NoThrow([this] {
            m_aheadDue = true;
            pump();
        });
    });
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

bool SerialBalance::queuedFromElsewhere(const std::function<void()>& work)
{
    if (QThread::currentThread() == thread())
        return false;
    CallOnThreadOf(this, [work] { NoThrow(work); }, Qt::QueuedConnection);
    return true;
}

void SerialBalance::beginSession()
{
    closePort();
    m_status.session = true;
    m_status.lastGood.reset();
    // Whether the balance acknowledges is learnt again for every session (its menu may have changed);
    // a reconnect within the session is the same balance.
    m_confirmationSeen = false;
    m_lastCall.invalidate();
    m_intervalMs = 0;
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
        m_lineStart.start();
        takeLine(std::string_view(&c, 1));
        return;
    }
    if (m_line.isEmpty())
        m_lineStart.start();  // the bytes of one read came together: this is when they were read
    m_line += c;
    if (m_line.size() > MaxLineBytes) {
        cutLineUnderWay();
        if (m_onLine && (m_onLine->purpose == Purpose::Weight || m_onLine->purpose == Purpose::Live))
            finish(FaultReply(tr("весы прислали слишком длинную строку без конца строки")));
    }
}

void SerialBalance::takeLine(std::string_view line)
{
    if (line.empty()) {
        if (m_onLine)
            m_onLine->foreign = tr("пустая строка от весов").toStdString();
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
        // A confirmation here belongs to an earlier command, or is an ACK ahead of the weight line. A line
        // not in the make's layout is no answer either: the tail of a line the balance had under way
        // (continuous output, auto print), garbage; the real answer may still follow.
        if (reply.kind == BalanceReply::Kind::Acknowledged)
            return;
        if (reply.foreign) {
            m_onLine->foreign = reply.text;
            return;
        }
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
    // How long the balance takes to answer with a weight (what it needs for anything else, such as an
    // over-long line of garbage, says nothing about when the next weight will come).
    if ((request.purpose == Purpose::Weight || request.purpose == Purpose::Live) &&
        reply.kind == BalanceReply::Kind::Weight) {
        m_replyTimes.push_back(request.sent.elapsed());
        if (m_replyTimes.size() > ReplyTimesKept)
            m_replyTimes.pop_front();
    }
    const bool weight = reply.kind == BalanceReply::Kind::Weight;
    if (weight && (request.purpose == Purpose::Weight || request.purpose == Purpose::Live))
        m_status.lastFault.clear();  // readings are back
    switch (request.purpose) {
    case Purpose::Weight: break;  // the call that is waiting takes it, or the next one while it is fresh
    case Purpose::Live:
        if (!weight && !m_status.session)
            fault(QString::fromStdString(reply.text));
        break;
    case Purpose::Connect:
    case Purpose::Tare:
    case Purpose::Zero:
        if (reply.kind == BalanceReply::Kind::Refused)
            fault(tr("%1 (команда %2)").arg(QString::fromStdString(reply.text), commandName(request.command)));
        break;
    }
    // During a session every answer to a weight request is a call's reading: the call waiting for it, or
    // the next one while it is fresh.
    if ((request.purpose == Purpose::Weight || request.purpose == Purpose::Live) && m_status.session) {
        m_held = Held{std::move(reply), m_lineStart};
        // A late answer tells how slow the balance is: the next call may need its request ahead.
        scheduleAhead();
    }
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
    case Purpose::Live: fault(tr("весы не ответили вовремя")); break;
    case Purpose::Connect:
    case Purpose::Tare:
    case Purpose::Zero:
        if (commandsConfirmed())
            fault(tr("весы не подтвердили команду %1").arg(commandName(request.command)));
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
    if (!m_port || m_onLine || (m_queued.empty() && !m_aheadDue))
        return;
    if (const int left = settleLeftMs(); left > 0) {
        m_windowTimer->start(left);  // the balance is finishing its last line
        return;
    }
    if (!m_queued.empty()) {
        const Purpose purpose = m_queued.front();
        m_queued.pop_front();
        send(purpose, purpose == Purpose::Tare ? m_protocol->tareCommand() : m_protocol->zeroCommand());
        return;
    }
    m_aheadDue = false;
    if (!m_status.session)
        return;
    // An answer already waiting that is still fresh when the next call comes makes this request needless.
    // While the interval is not known, a fresh answer is kept on hand instead.
    const qint64 untilCall = std::max<qint64>(0, m_intervalMs - m_lastCall.elapsed());
    if (m_intervalMs > 0 && m_held && m_held->firstByte.isValid() &&
        m_held->firstByte.elapsed() + untilCall <= MaxReadingAgeMs - AheadMarginMs)
        return;
    send(Purpose::Weight, m_protocol->weightRequest());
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

void SerialBalance::waitOnLine(const QDeadlineTimer& deadline)
{
    QDeadlineTimer until = deadline;
    if (m_onLine && m_onLine->window.deadline() < until.deadline())
        until = m_onLine->window;
    if (!m_onLine) {
        if (const int settle = settleLeftMs(); settle > 0 && QDeadlineTimer(settle).deadline() < until.deadline())
            until = QDeadlineTimer(settle);  // the balance is finishing its last line (LF after CR)
    }
    waitForBytes(until);
}

std::optional<BalanceReply> SerialBalance::takeHeld()
{
    if (!m_held)
        return std::nullopt;
    const Held held = std::move(*m_held);
    m_held.reset();
    // Begun too long ago, it would not be this tick's reading: the call asks again.
    if (!held.firstByte.isValid() || held.firstByte.elapsed() > MaxReadingAgeMs)
        return std::nullopt;
    return held.reply;
}

void SerialBalance::noteCall()
{
    if (m_lastCall.isValid())
        m_intervalMs = m_lastCall.elapsed();
    m_lastCall.start();
    // The call asks for itself.
    m_aheadDue = false;
    m_aheadTimer->stop();
}

void SerialBalance::scheduleAhead()
{
    m_aheadDue = false;
    m_aheadTimer->stop();
    if (!m_port || !m_status.session || !m_lastCall.isValid() || m_replyTimes.empty())
        return;
    const auto [quickest, slowest] = std::minmax_element(m_replyTimes.begin(), m_replyTimes.end());
    // Answered well within a call: the next call asks for itself, and its reading is the freshest.
    const qint64 inCall = CallBudgetMs - ReplyAllowanceMs - AheadMarginMs;
    if (*slowest <= inCall)
        return;
    // After the first call of a session the interval is not known yet: the balance is asked again as soon
    // as it has answered, so the second call finds an answer at most one answer's time old.
    if (m_intervalMs <= 0) {
        m_aheadTimer->start(0);
        return;
    }
    // Relative to the next call's start: the slowest answer must be whole by inCall, and the first byte of
    // the quickest must come no earlier than MaxReadingAgeMs (less the margin) before the start. The
    // request goes out halfway between these two limits, so a call a little early or late still finds it.
    const qint64 latest = inCall - *slowest;
    const qint64 earliest = -(MaxReadingAgeMs - AheadMarginMs) - (*quickest - m_lineMs);
    const qint64 offset = std::min<qint64>(0, (latest + earliest) / 2);
    const qint64 wait = m_intervalMs + offset - m_lastCall.elapsed();
    m_aheadTimer->start(static_cast<int>(std::clamp<qint64>(wait, 0, INT_MAX)));
}

std::optional<double> SerialBalance::readWeight(QDeadlineTimer deadline)
{
    noteCall();
    m_answerFault.clear();
    if (!m_status.session) {
        fault(tr("соединение не открыто: опрос не запущен"));
        return std::nullopt;
    }
    if (!ensureOpen())
        return std::nullopt;
    // The reading is the answer to the one weight request on the line: one sent ahead of this call, one
    // the last call left there, or one sent now once the line is free.
    std::optional<BalanceReply> reply;
    for (;;) {
        pump();
        if (!m_port)
            return std::nullopt;  // lost: counted as a fault
        if ((reply = takeHeld()))
            break;
        if (!m_onLine && m_queued.empty() && settleLeftMs() == 0) {
            if (deadline.remainingTime() < std::max<qint64>(MinReplyBudgetMs, expectedReplyMs())) {
                fault(tr("весы отвечают медленно: на запрос веса не осталось времени"));
                scheduleAhead();
                return std::nullopt;
            }
            send(Purpose::Weight, m_protocol->weightRequest());
            continue;
        }
        if (deadline.hasExpired())
            break;
        waitOnLine(deadline);
    }
    scheduleAhead();
    if (!reply) {
        if (m_onLine && (m_onLine->purpose == Purpose::Weight || m_onLine->purpose == Purpose::Live)) {
            // The request stays on the line until its window passes: its answer is the next call's
            // reading while it is fresh.
            fault(!m_line.isEmpty()              ? tr("ответ весов не пришёл целиком вовремя")
                  : !m_onLine->foreign.empty() ? QString::fromStdString(m_onLine->foreign)
                                               : tr("весы не ответили вовремя"));
        } else if (m_onLine || !m_queued.empty()) {
            fault(tr("весы ещё не ответили на прежнюю команду"));
        } else {
            fault(tr("весы не ответили вовремя"));
        }
        return std::nullopt;
    }
    if (reply->kind == BalanceReply::Kind::Weight) {
        m_status.lastGood = reply->grams;
        m_status.lastFault.clear();
        publish();
        return reply->grams;
    }
    m_answerFault = reply->kind == BalanceReply::Kind::Acknowledged
                        ? tr("весы вместо веса подтвердили команду")
                        : QString::fromStdString(reply->text);
    fault(m_answerFault);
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
