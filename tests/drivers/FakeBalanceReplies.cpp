// SPDX-License-Identifier: GPL-3.0-or-later
// FakeBalance: what each make's balance answers to a command, its weight lines and confirmations, and how its
// commands are framed on the line. The line itself, the timing and the thread are in FakeBalance.cpp.
#include "FakeBalance.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace fmtest {

namespace {

constexpr char Esc = 0x1b;

}  // namespace

double FakeBalance::nextWeight()
{
    // The value as the line prints it, so the test compares what the driver can read.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", m_weight);
    m_weight += m_step;
    return std::strtod(text, nullptr);
}

std::string FakeBalance::weightLine(double grams) const
{
    char text[64];
    switch (m_make) {
    case FakeMake::Vibra: std::snprintf(text, sizeof text, "%+08.2f G %c\r\n", grams, m_stable ? 'S' : 'U'); break;
    case FakeMake::Ohaus: std::snprintf(text, sizeof text, "%11.2f g%s\r\n", grams, m_stable ? "" : " ?"); break;
    case FakeMake::Mettler: std::snprintf(text, sizeof text, "S %c %10.2f g\r\n", m_stable ? 'S' : 'D', grams); break;
    case FakeMake::And: std::snprintf(text, sizeof text, "%s,%+09.2f  g\r\n", m_stable ? "ST" : "US", grams); break;
    case FakeMake::Sartorius:
        // The unit only while stable; the ID code padded to its 6 characters.
        std::snprintf(text, sizeof text, "%-6.6s%c%9.2f %s\r\n", m_idCode.c_str(), grams < 0 ? '-' : '+',
                      grams < 0 ? -grams : grams, m_stable ? "g  " : "   ");
        if (m_idCode.empty())
            return text + 6;
        break;
    }
    return text;
}

std::string FakeBalance::confirmation(bool accepted) const
{
    if (m_make == FakeMake::Sartorius)
        return {};
    if (m_make == FakeMake::Mettler)
        return accepted ? std::string() : "ES\r\n";  // an accepted command answers with its own reply
    if (m_make == FakeMake::And) {
        if (m_confirm == Confirm::None)
            return {};
        if (!accepted)
            return "EC,E01\r\n";
        return m_confirm == Confirm::Bytes ? "\x06" : "\x06\r\n";
    }
    if (m_make == FakeMake::Ohaus) {
        if (!accepted)
            return "ES\r\n";  // current models refuse unknown commands whatever the menu says
        return m_confirm == Confirm::None ? std::string() : "OK!\r\n";
    }
    switch (m_confirm) {
    case Confirm::Text: return accepted ? "A00\r\n" : "E01\r\n";
    case Confirm::Bytes: return accepted ? "\x06" : "\x15";
    case Confirm::None: break;
    }
    return {};
}

bool FakeBalance::customReply(const std::string& command, Reply& r) const
{
    if (!r.weight || !m_responder)
        return false;
    std::optional<std::string> custom = m_responder(command);
    if (custom)
        r.bytes = *custom;
    return custom.has_value();
}

FakeBalance::Reply FakeBalance::mettlerReply(const std::string& command, Clock::time_point now)
{
    Reply r;
    r.weight = command == "SI" || command == "S";
    // Every weight command and the reset end output started by SIR.
    if (r.weight || command == "@" || command == "SR")
        m_continuous = m_continuous && m_ignoresStop;
    if (customReply(command, r))
        return r;
    if (command == "S" && !m_stable) {
        r.bytes = "S I\r\n";  // no stable weight within the balance's stability time-out
    } else if (r.weight) {
        r.grams = nextWeight();
        r.bytes = weightLine(*r.grams);
    } else if (command == "SIR") {
        m_continuous = true;
        m_nextStream = now;
    } else if (command == "@" || command == "I4") {
        r.bytes = "I4 A \"B123456789\"\r\n";
    } else if (command == "I2") {
        r.bytes = "I2 A \"XS205DU 220.0000 g\"\r\n";
    } else if (command == "T" || command == "TI") {
        r.bytes = command + " S      0.00 g\r\n";
    } else if (command == "Z") {
        r.bytes = "Z A\r\n";
    } else if (command == "ZI") {
        r.bytes = "ZI S\r\n";
    } else {
        r.bytes = confirmation(false);
    }
    return r;
}

FakeBalance::Reply FakeBalance::sartoriusReply(const std::string& command, Clock::time_point now)
{
    Reply r;
    const bool print = command == "\x1bP" || command == "P";
    if (print && m_printToggles) {
        // Entris II: ESC P switches auto print on or off and prints nothing itself.
        m_continuous = !m_continuous;
        m_nextStream = now;
        return r;
    }
    r.weight = print || command == "\x1bkP_";
    if (customReply(command, r))
        return r;
    if (r.weight) {
        r.grams = nextWeight();
        r.bytes = weightLine(*r.grams);
    } else if (command == "\x1bx1_") {
        r.bytes = "Model    ENTRIS224I\r\n";
    }
    return r;  // tare, zero and unknown commands: nothing
}

FakeBalance::Reply FakeBalance::andReply(const std::string& command, Clock::time_point now)
{
    Reply r;
    r.weight = command == "Q" || command == "SI" || command == "S";
    if (customReply(command, r))
        return r;
    if (r.weight) {
        r.grams = nextWeight();
        r.bytes = weightLine(*r.grams);
    } else if (command == "SIR") {
        m_continuous = true;
        m_nextStream = now;
    } else if (command == "C") {
        m_continuous = m_continuous && m_ignoresStop;  // stream mode (prt 0) cannot be stopped
        r.bytes = confirmation(true);
    } else if (command == "R" || command == "Z") {
        r.bytes = confirmation(true);
        r.whenDone = confirmation(true);
    } else if (command == "T" || command == "ON" || command == "OFF" || command == "P" || command == "PRT") {
        r.bytes = confirmation(true);
    } else {
        r.bytes = confirmation(false);
    }
    return r;
}

FakeBalance::Reply FakeBalance::reply(const std::string& command, Clock::time_point now)
{
    if (m_make == FakeMake::Mettler)
        return mettlerReply(command, now);
    if (m_make == FakeMake::Sartorius)
        return sartoriusReply(command, now);
    if (m_make == FakeMake::And)
        return andReply(command, now);
    Reply r;
    const bool vibra = m_make == FakeMake::Vibra;
    r.weight = vibra ? (command == "O8" || command == "O9") : (command == "IP" || command == "P" || command == "SP");
    if (customReply(command, r))
        return r;
    if (r.weight) {
        r.grams = nextWeight();
        r.bytes = weightLine(*r.grams);
    } else if (command == (vibra ? "O0" : "0P")) {
        m_continuous = m_continuous && m_ignoresStop;
        r.bytes = confirmation(true);
    } else if (vibra && command == "O1") {
        m_continuous = true;
        m_nextStream = now;
        r.bytes = confirmation(true);
    } else if (command == (vibra ? "T " : "T") || command == (vibra ? "Z " : "Z")) {
        r.bytes = confirmation(true);
    } else {
        r.bytes = confirmation(false);
    }
    return r;
}

// Splits the bytes received so far into whole commands. Sartorius commands are framed by ESC (ESC and an
// upper-case letter, or ESC, a lower-case letter and parameters up to "_"), CR LF optional; the other makes
// end each command with LF (CR LF or CR for A&D).
void FakeBalance::takeCommands(std::string& pending)
{
    for (;;) {
        if (m_make == FakeMake::Sartorius) {
            while (!pending.empty() && (pending[0] == '\r' || pending[0] == '\n'))
                pending.erase(0, 1);
            if (!pending.empty() && pending[0] == Esc) {
                if (pending.size() < 2)
                    return;
                std::size_t end = 2;
                if (std::islower(static_cast<unsigned char>(pending[1]))) {
                    const std::size_t underscore = pending.find('_');
                    if (underscore == std::string::npos)
                        return;
                    end = underscore + 1;
                }
                const std::string command = pending.substr(0, end);
                pending.erase(0, end);
                receive(command, Clock::now());
                continue;
            }
        }
        const std::size_t end = pending.find_first_of(m_make == FakeMake::And ? "\r\n" : "\n");
        if (end == std::string::npos)
            return;
        std::string command = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!command.empty() && command.back() == '\r')
            command.pop_back();
        if (!command.empty() || m_make == FakeMake::Ohaus || m_make == FakeMake::Vibra)
            receive(command, Clock::now());
    }
}

}  // namespace fmtest
