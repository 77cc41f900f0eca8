// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeBalance.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace fmtest {

namespace {

constexpr auto IdleWait = std::chrono::milliseconds(50);
constexpr auto AndZeroDone = std::chrono::milliseconds(100);  // the second AK of A&D's re-zero

bool SameFraming(const FakeLine& a, const FakeLine& b)
{
    return a.baud == b.baud && a.dataBits == b.dataBits && a.parity == b.parity && a.stopBits == b.stopBits;
}

int BaudOf(speed_t speed)
{
    switch (speed) {
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

// The settings of a terminal, as the driver applied them on its side (a pseudo-terminal keeps them).
FakeLine DecodeLine(int fd)
{
    FakeLine line;
    termios tio{};
    if (fd < 0 || tcgetattr(fd, &tio) != 0)
        return line;
    line.baud = BaudOf(cfgetospeed(&tio));
    line.dataBits = (tio.c_cflag & CSIZE) == CS7 ? 7 : (tio.c_cflag & CSIZE) == CS8 ? 8 : 0;
    line.parity = !(tio.c_cflag & PARENB) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
    line.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    line.hardwareHandshake = (tio.c_cflag & CRTSCTS) != 0;
    line.softwareHandshake = (tio.c_iflag & (IXON | IXOFF)) != 0;
    return line;
}

}  // namespace

FakeBalance::FakeBalance(FakeMake make) : m_make(make), m_line(DefaultLine(make))
{
    // Every Vibra and Mettler balance confirms its commands; Ohaus and A&D balances only when switched on
    // in the menu; Sartorius balances never.
    m_confirm = make == FakeMake::Vibra || make == FakeMake::Mettler ? Confirm::Text : Confirm::None;
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    const char* name = ptsname(m_master);
    if (!name)
        throw std::runtime_error("no pseudo-terminal slave name");
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0)
        throw std::runtime_error("cannot open the pseudo-terminal slave");
    termios tio{};
    tcgetattr(m_slave, &tio);
    cfmakeraw(&tio);  // no echo: the fake must not read its own replies back as commands
    tcsetattr(m_slave, TCSANOW, &tio);
    tcgetattr(m_slave, &m_idle);
    if (pipe(m_wake) != 0)
        throw std::runtime_error("cannot create a pipe");
    m_thread = std::thread([this] { run(); });
}

FakeBalance::~FakeBalance()
{
    m_stop = true;
    const char wake = 'x';
    [[maybe_unused]] ssize_t n = ::write(m_wake[1], &wake, 1);
    m_thread.join();
    closeLine();
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

FakeLine FakeBalance::DefaultLine(FakeMake make)
{
    FakeLine line;
    line.stopBits = make == FakeMake::Vibra ? 2 : 1;
    line.softwareHandshake = make == FakeMake::Mettler;
    line.hardwareHandshake = make == FakeMake::Sartorius;
    line.baud = make == FakeMake::Sartorius ? 1200 : make == FakeMake::And ? 2400 : 9600;
    return line;
}

void FakeBalance::setLine(const FakeLine& line)
{
    std::lock_guard lock(m_mutex);
    m_line = line;
}

FakeLine FakeBalance::appliedLine() const
{
    std::lock_guard lock(m_mutex);
    return DecodeLine(m_slave);
}
void FakeBalance::setLatencyMs(int min, int max)
{
    std::lock_guard lock(m_mutex);
    m_latencyMin = min;
    m_latencyMax = std::max(min, max);
}

void FakeBalance::setConfirm(Confirm confirm)
{
    std::lock_guard lock(m_mutex);
    m_confirm = confirm;
}

void FakeBalance::setStrict(bool strict)
{
    std::lock_guard lock(m_mutex);
    m_strict = strict;
}

void FakeBalance::setContinuous(bool on, int periodMs, bool ignoresStop)
{
    std::lock_guard lock(m_mutex);
    m_continuous = on;
    m_periodMs = periodMs;
    m_ignoresStop = ignoresStop;
    m_nextStream = Clock::now();
}

void FakeBalance::setPrintToggles(bool toggles)
{
    std::lock_guard lock(m_mutex);
    m_printToggles = toggles;
}

void FakeBalance::setIdCode(const std::string& code)
{
    std::lock_guard lock(m_mutex);
    m_idCode = code;
}

void FakeBalance::setWeights(double first, double step, bool stable)
{
    std::lock_guard lock(m_mutex);
    m_weight = first;
    m_step = step;
    m_stable = stable;
}

void FakeBalance::setResponder(Responder responder)
{
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

void FakeBalance::hangUpDuringNextReply()
{
    std::lock_guard lock(m_mutex);
    m_hangUpNext = true;
}

void FakeBalance::send(const std::string& bytes)
{
    {
        std::lock_guard lock(m_mutex);
        Outgoing out;
        out.bytes = bytes;
        out.start = lineFreeAt(Clock::now());
        m_out.push_back(std::move(out));
    }
    const char wake = 'w';
    [[maybe_unused]] ssize_t n = ::write(m_wake[1], &wake, 1);
}

void FakeBalance::hangUp()
{
    std::unique_lock lock(m_mutex);
    if (m_master < 0)
        return;
    m_hangUpRequested = true;
    const char wake = 'w';
    [[maybe_unused]] ssize_t n = ::write(m_wake[1], &wake, 1);
    m_closed.wait(lock, [this] { return m_master < 0; });
}

std::vector<std::string> FakeBalance::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

int FakeBalance::commandCount(const std::string& command) const
{
    int n = 0;
    for (const std::string& c : commands())
        n += c == command;
    return n;
}

std::vector<SentReading> FakeBalance::readings() const
{
    std::lock_guard lock(m_mutex);
    return m_readings;
}

bool FakeBalance::idle() const
{
    std::lock_guard lock(m_mutex);
    return m_out.empty();
}

// Called with the mutex held, like everything below.
void FakeBalance::closeLine()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
    m_out.clear();
    m_closed.notify_all();
}

Clock::duration FakeBalance::charTime() const
{
    const int bits = 1 + m_line.dataBits + (m_line.parity == 'N' ? 0 : 1) + m_line.stopBits;
    return std::chrono::nanoseconds(1'000'000'000LL * bits / m_line.baud);
}

Clock::time_point FakeBalance::lineFreeAt(Clock::time_point now) const
{
    if (m_out.empty())
        return now;
    const Outgoing& last = m_out.back();
    return std::max(now, last.start + charTime() * static_cast<long>(last.bytes.size()));
}

void FakeBalance::receive(const std::string& command, Clock::time_point now)
{
    m_commands.push_back(command);
    // A line set up differently from the balance's menu garbles every byte: the balance hears noise.
    if (!sameFraming()) {
        ++m_misunderstood;
        return;
    }
    const bool busy = std::any_of(m_out.begin(), m_out.end(), [](const Outgoing& o) { return o.reply; });
    if (m_strict && busy) {
        ++m_lost;
        return;
    }
    Reply r = reply(command, now);
    if (r.bytes.empty())
        return;
    const int latency = std::uniform_int_distribution<int>(m_latencyMin, m_latencyMax)(m_random);
    Outgoing out;
    out.bytes = std::move(r.bytes);
    out.start = std::max(now + std::chrono::milliseconds(latency), lineFreeAt(now));
    out.grams = r.grams;
    out.reply = true;
    out.answer = r.weight;
    out.requested = now;
    out.hangUpHalfway = r.weight && std::exchange(m_hangUpNext, false);
    const Clock::time_point done = out.start + charTime() * static_cast<long>(out.bytes.size()) + AndZeroDone;
    m_out.push_back(std::move(out));
    if (!r.whenDone.empty()) {
        Outgoing later;
        later.bytes = r.whenDone;
        later.start = done;
        m_out.push_back(std::move(later));
    }
}

bool FakeBalance::driverClosed() const
{
    // Closing its port gives the terminal back the settings it had before the driver opened it.
    termios now{};
    if (m_slave < 0 || tcgetattr(m_slave, &now) != 0)
        return true;
    return now.c_iflag == m_idle.c_iflag && now.c_oflag == m_idle.c_oflag && now.c_cflag == m_idle.c_cflag &&
           now.c_lflag == m_idle.c_lflag && std::equal(std::begin(now.c_cc), std::end(now.c_cc), std::begin(m_idle.c_cc));
}

bool FakeBalance::sameFraming() const
{
    return SameFraming(DecodeLine(m_slave), m_line);
}

void FakeBalance::run()
{
    std::string pending;
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_hangUpRequested) {
            m_hangUpRequested = false;
            closeLine();
        }
        const int master = m_master;
        Clock::time_point now = Clock::now();
        // Bytes whose time has come, one character time apart.
        while (master >= 0 && !m_out.empty()) {
            Outgoing& o = m_out.front();
            const Clock::time_point due = o.start + charTime() * static_cast<long>(o.sent + 1);
            if (due > now)
                break;
            if (o.hangUpHalfway && o.sent == o.bytes.size() / 2) {
                closeLine();
                break;
            }
            // Nobody hears a byte while the driver's side is closed; over a line set up otherwise it is noise.
            const bool closed = driverClosed();
            const char byte = closed || sameFraming() ? o.bytes[o.sent] : static_cast<char>(o.bytes[o.sent] ^ 0xA5);
            // A weight line is whole once its terminator goes out (a reader may end the line at CR); the
            // time is taken before the write, so it is never later than the reader's.
            if (o.sent == 0)
                o.firstByte = Clock::now();
            if (o.grams && !o.recorded && (byte == '\r' || byte == '\n' || o.sent + 1 == o.bytes.size())) {
                m_readings.push_back({*o.grams, o.answer, o.requested, o.firstByte, Clock::now()});
                o.recorded = true;
            }
            if (!closed) {
                [[maybe_unused]] ssize_t n = ::write(master, &byte, 1);
            }
            if (++o.sent == o.bytes.size())
                m_out.pop_front();
        }
        if (m_continuous && m_master >= 0 && m_out.empty() && now >= m_nextStream) {
            Outgoing out;
            out.grams = nextWeight();
            out.bytes = weightLine(*out.grams);
            out.start = now;
            m_out.push_back(std::move(out));
            m_nextStream = now + std::chrono::milliseconds(m_periodMs);
        }
        Clock::time_point wakeAt = now + IdleWait;
        if (m_master >= 0 && !m_out.empty())
            wakeAt = std::min(wakeAt, m_out.front().start + charTime() * static_cast<long>(m_out.front().sent + 1));
        if (m_master >= 0 && m_continuous && m_out.empty())
            wakeAt = std::min(wakeAt, m_nextStream);
        const int fd = m_master;
        lock.unlock();

        const auto wait = std::max(Clock::duration::zero(), wakeAt - Clock::now());
        const timespec timeout{static_cast<time_t>(wait / std::chrono::seconds(1)),
                               static_cast<long>((wait % std::chrono::seconds(1)) / std::chrono::nanoseconds(1))};
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {fd, POLLIN, 0}};
        const int ready = ::ppoll(fds, fd >= 0 ? 2 : 1, &timeout, nullptr);
        char buffer[512];
        if (ready > 0 && (fds[0].revents & POLLIN))
            [[maybe_unused]] ssize_t n = ::read(m_wake[0], buffer, sizeof buffer);
        ssize_t got = 0;
        if (ready > 0 && fd >= 0 && (fds[1].revents & POLLIN))
            got = ::read(fd, buffer, sizeof buffer);

        lock.lock();
        if (got <= 0 || fd != m_master)
            continue;
        pending.append(buffer, static_cast<std::size_t>(got));
        takeCommands(pending);
    }
}

int OpenDescriptorsOf(const std::string& path)
{
    int n = 0;
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(fd.path(), linkError) == path)
            ++n;
    }
    return n;
}

}  // namespace fmtest
