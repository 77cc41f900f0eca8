// A fake balance on a pseudo-terminal pair for the serial driver tests: the driver opens the slave side
// (slavePath()) as its serial port, the fake answers each command received on the master side as the
// responder says. Needs no hardware and no installed tools.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fmtest {

class FakeBalance {
public:
    // Gets one command without its terminator ("IP", "O8", "T "), returns the bytes to send back; empty: silence.
    using Responder = std::function<std::string(const std::string& command)>;

    FakeBalance();
    ~FakeBalance();
    FakeBalance(const FakeBalance&) = delete;
    FakeBalance& operator=(const FakeBalance&) = delete;

    const std::string& slavePath() const { return m_slavePath; }
    void setResponder(Responder responder);
    void setReplyDelayMs(int ms) { m_delayMs = ms; }
    // Bytes sent without a request (auto-print, continuous output).
    void send(const std::string& bytes);
    // Closes the line: the master side goes away, so the slave path no longer exists.
    void hangUp();
    std::vector<std::string> commands() const;
    int commandCount(const std::string& command) const;

private:
    void run();
    int m_master = -1;
    int m_slave = -1;  // kept open so the line stays up while the driver closes and reopens its side
    int m_wake[2] = {-1, -1};
    std::string m_slavePath;
    std::atomic<int> m_delayMs{0};
    mutable std::mutex m_mutex;
    Responder m_responder;
    std::vector<std::string> m_commands;
    std::thread m_thread;
};

// How many descriptors of this process are open on `path` (the fake keeps one on its own side of the line).
int OpenDescriptorsOf(const std::string& path);

}  // namespace fmtest
