// SPDX-License-Identifier: GPL-3.0-or-later
// A fake balance on a pseudo-terminal pair for the serial driver tests, behaving like the instrument: it
// reads the commands of its make (Ohaus, Vibra, Mettler Toledo MT-SICS, Sartorius SBI, A&D) as they arrive, answers each after a reply delay, sends
// every byte at the pace of its baud rate, confirms commands the way its menu says, may lose commands sent
// while it is busy, may stream unsolicited lines, can lose the line in the middle of a reply, and checks
// the line settings the driver applied against its own (over a line set up otherwise it hears noise and
// its own bytes arrive garbled). The driver opens slavePath() as its serial port.
// Needs no hardware and no installed tools.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

namespace fmtest {

using Clock = std::chrono::steady_clock;

enum class FakeMake { Ohaus, Vibra, Mettler, Sartorius, And };

// How the balance confirms commands other than a weight request: not at all (the Ohaus default, A&D with
// erCd 0), with a line (Vibra A00 / E01, Ohaus OK! / ES, A&D AK CR LF / EC,E01), or with a lone ACK / NAK
// byte without terminator (Vibra; A&D AK). A Mettler balance answers every command whatever this says, a
// Sartorius balance none.
enum class Confirm { None, Text, Bytes };

// The balance's own line settings, as set in its menu; also the settings decoded from the driver's side.
struct FakeLine {
    int baud = 9600;
    int dataBits = 8;
    char parity = 'N';  // N, E, O
    int stopBits = 1;
    bool hardwareHandshake = false;
    bool softwareHandshake = false;
    bool operator==(const FakeLine&) const = default;
};

// One whole weight line the balance finished sending.
struct SentReading {
    double grams = 0.0;
    bool answer = false;          // false: unsolicited (continuous output)
    Clock::time_point requested;  // when the request it answers arrived (answers only)
    Clock::time_point started;    // when its first byte went out
    Clock::time_point completed;  // when its last byte went out
};

class FakeBalance {
public:
    // Replaces the answer to the weight request: gets the command ("IP", "O8", "SI", "\x1bP", "Q"), returns the raw bytes to
    // send; nullopt: the balance's own answer.
    using Responder = std::function<std::optional<std::string>(const std::string& command)>;

    explicit FakeBalance(FakeMake make);
    ~FakeBalance();
    FakeBalance(const FakeBalance&) = delete;
    FakeBalance& operator=(const FakeBalance&) = delete;

    const std::string& slavePath() const { return m_slavePath; }
    // The maker's factory setting as far as a pseudo-terminal carries it (8 data bits, no parity): Ohaus
    // 9600 8N1, Vibra 9600 8N2, Mettler 9600 8N1 XON/XOFF, Sartorius 1200 (7O1) RTS/CTS, A&D 2400 (7E1).
    static FakeLine DefaultLine(FakeMake make);
    void setLine(const FakeLine& line);
    FakeLine appliedLine() const;  // what the driver set on its side of the line
    int misunderstoodCommands() const { return m_misunderstood; }  // received while the settings differed

    void setLatencyMs(int min, int max);  // reply delay, random in [min, max] for every reply
    void setConfirm(Confirm confirm);
    void setStrict(bool strict);  // commands arriving while a reply is pending or going out are lost
    // Continuous output: a weight line every periodMs while the line is free. The stop command (Vibra O0,
    // Ohaus 0P, Mettler @ and every weight request, A&D C) ends it unless ignoresStop; Vibra O1, Mettler and
    // A&D SIR start it. Sartorius auto print has no stop command.
    void setContinuous(bool on, int periodMs = 100, bool ignoresStop = false);
    // Sartorius: ESC P switches auto print on and off instead of printing (Entris II).
    void setPrintToggles(bool toggles);
    // Sartorius: the 6-character ID code in front of every weight line (22-character lines); empty: 16.
    void setIdCode(const std::string& code);
    // Every weight line carries a new value: first, first + step, ...; stable unless told otherwise.
    void setWeights(double first, double step, bool stable = true);
    void setResponder(Responder responder);
    void hangUpDuringNextReply();  // the line goes after half of the next weight answer
    void send(const std::string& bytes);  // unsolicited bytes, at the pace of the baud rate
    void hangUp();  // closes the line: the slave path no longer exists

    std::vector<std::string> commands() const;  // every command received, in order, lost ones too
    int commandCount(const std::string& command) const;
    int lostCommands() const { return m_lost; }
    std::vector<SentReading> readings() const;
    // Whether the bytes queued so far are all on the line.
    bool idle() const;

private:
    struct Outgoing {
        std::string bytes;
        Clock::time_point start;
        std::size_t sent = 0;
        std::optional<double> grams;  // a weight line of the balance's own
        bool reply = false;   // answers a command: the balance is busy until it is out
        bool answer = false;  // a weight line answering a request
        Clock::time_point requested;
        bool hangUpHalfway = false;
        bool recorded = false;  // in readings()
        Clock::time_point firstByte;
    };

    void run();
    struct Reply {
        std::string bytes;
        std::optional<double> grams;
        bool weight = false;
        std::string whenDone;  // sent a little later, when the command is done (A&D's second AK)
    };
    void receive(const std::string& command, Clock::time_point now);
    Reply reply(const std::string& command, Clock::time_point now);
    std::string weightLine(double grams) const;
    std::string confirmation(bool accepted) const;
    // A weight command the test's responder answers in its own words: true, with the words in r.
    bool customReply(const std::string& command, Reply& r) const;
    Reply mettlerReply(const std::string& command, Clock::time_point now);
    Reply sartoriusReply(const std::string& command, Clock::time_point now);
    Reply andReply(const std::string& command, Clock::time_point now);
    void takeCommands(std::string& pending);
    bool sameFraming() const;
    bool driverClosed() const;
    double nextWeight();
    void closeLine();
    Clock::duration charTime() const;
    Clock::time_point lineFreeAt(Clock::time_point now) const;

    const FakeMake m_make;
    int m_master = -1;
    int m_slave = -1;  // kept open so the line stays up while the driver closes and reopens its side
    int m_wake[2] = {-1, -1};
    termios m_idle{};  // the terminal's settings while the driver has its side closed
    std::string m_slavePath;

    mutable std::mutex m_mutex;
    std::condition_variable m_closed;
    FakeLine m_line;
    int m_latencyMin = 0;
    int m_latencyMax = 0;
    Confirm m_confirm = Confirm::None;
    bool m_strict = false;
    bool m_continuous = false;
    int m_periodMs = 100;
    bool m_ignoresStop = false;
    bool m_printToggles = false;
    std::string m_idCode;
    Clock::time_point m_nextStream;
    double m_weight = 123.45;
    double m_step = 0.0;
    bool m_stable = true;
    bool m_hangUpNext = false;
    bool m_hangUpRequested = false;
    Responder m_responder;
    std::deque<Outgoing> m_out;
    std::vector<std::string> m_commands;
    std::vector<SentReading> m_readings;
    std::mt19937 m_random{std::random_device{}()};
    std::atomic<int> m_lost{0};
    std::atomic<int> m_misunderstood{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// How many descriptors of this process are open on `path` (the fake keeps one on its own side of the line).
int OpenDescriptorsOf(const std::string& path);

}  // namespace fmtest
