#include "FakeBalance.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace fmtest {

FakeBalance::FakeBalance()
{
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
    if (pipe(m_wake) != 0)
        throw std::runtime_error("cannot create a pipe");
    m_thread = std::thread([this] { run(); });
}

FakeBalance::~FakeBalance()
{
    const char stop = 'x';
    [[maybe_unused]] ssize_t n = ::write(m_wake[1], &stop, 1);
    m_thread.join();
    hangUp();
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void FakeBalance::setResponder(Responder responder)
{
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

void FakeBalance::send(const std::string& bytes)
{
    std::lock_guard lock(m_mutex);
    if (m_master >= 0)
        [[maybe_unused]] ssize_t n = ::write(m_master, bytes.data(), bytes.size());
}

void FakeBalance::hangUp()
{
    std::lock_guard lock(m_mutex);
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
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

void FakeBalance::run()
{
    std::string pending;
    for (;;) {
        int master;
        {
            std::lock_guard lock(m_mutex);
            master = m_master;
        }
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {master, POLLIN, 0}};
        if (::poll(fds, master >= 0 ? 2 : 1, 50) < 0)
            continue;
        if (fds[0].revents & POLLIN)
            return;
        if (master < 0 || !(fds[1].revents & POLLIN))
            continue;
        char buffer[512];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!command.empty() && command.back() == '\r')
                command.pop_back();
            Responder responder;
            {
                std::lock_guard lock(m_mutex);
                m_commands.push_back(command);
                responder = m_responder;
            }
            const std::string reply = responder ? responder(command) : std::string();
            if (m_delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs.load()));
            if (!reply.empty())
                send(reply);
        }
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
