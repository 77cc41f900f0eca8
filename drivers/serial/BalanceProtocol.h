// SPDX-License-Identifier: GPL-3.0-or-later
// What differs between balance makes on a serial line: the commands, the reply parser and the default line
// settings. The serial core (SerialBalance) talks to any make through this interface; the parsers are plain
// functions over one received line so unit tests and fuzz targets can feed them directly.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fm {

// One reply line, classified. Weight: grams and the stability flag. Acknowledged: a command was accepted
// (e.g. Vibra A00, ACK, Ohaus OK!). Refused and Fault carry a plain-words description for the driver window.
struct BalanceReply {
    enum class Kind { Weight, Acknowledged, Refused, Fault };
    Kind kind = Kind::Fault;
    double grams = 0.0;
    bool stable = false;
    std::string text;  // plain words: what went wrong (Refused, Fault); empty otherwise
    // A Fault that is no reply of the balance at all: a line not in the make's layout (the tail of a line
    // begun before the port heard it, garbage, an empty line). It never answers a request: the driver keeps
    // waiting for the real answer and names this line only when none comes.
    bool foreign = false;
};

enum class Parity { None, Even, Odd };
enum class Handshake { None, Hardware, Software };

struct LineSettings {
    int baud = 9600;
    int dataBits = 8;
    Parity parity = Parity::None;
    int stopBits = 1;
    Handshake handshake = Handshake::None;
};

// What the driver window's "Определить" tries on a port: at each line setting in turn it listens for lines
// the balance sends on its own, then sends each command, and takes the setting at which a whole line in the
// make's reply layout came back. Empty candidates: the make has no probe.
struct ProbeRecipe {
    std::vector<std::string> commands;     // identification or reading commands, sent in turn
    std::vector<LineSettings> candidates;  // tried in order: the maker's factory setting first
    bool (*answers)(std::string_view line) = nullptr;  // a whole line (no terminator) in the make's layout
};

// How the serial core calls a protocol, which a make may rely on to learn about its balance (the Sartorius
// protocol keeps the unit of the last stable line and notices auto print): connectCommand() is asked once
// each time the port is opened, weightRequest() once for each weight request that goes out, and parseLine()
// sees every whole line in the order it arrived. An empty command sends nothing: a weight request that is
// empty takes the next whole line that begins after it.
class BalanceProtocol {
public:
    virtual ~BalanceProtocol() = default;
    virtual std::string make() const = 0;          // shown in the driver window, e.g. "Ohaus"
    virtual std::string settingsName() const = 0;  // name of the driver's own settings, e.g. "ohaus"
    virtual std::string connectCommand() const = 0;  // sent once after opening: stops unsolicited output
    virtual std::string weightRequest() const = 0;   // an immediate reading, stable or not
    virtual std::string tareCommand() const = 0;
    virtual std::string zeroCommand() const = 0;
    virtual LineSettings defaultSettings() const = 0;
    // A byte that is a whole reply by itself where a line would begin: Vibra's ACK and NAK, which come
    // without a terminator, often glued to the next line. False for every byte of a make without them.
    virtual bool isLoneReplyByte(char byte) const = 0;
    // True when the balance confirms every command other than a weight request (Vibra: A00 / Exx or
    // ACK / NAK); false when a confirmation may or may not come (Ohaus: OK! only when switched on).
    virtual bool confirmsEveryCommand() const = 0;
    // Classifies one whole line received from the balance, without its terminator (CR, LF). A weight is
    // only a line in the make's documented layout, field widths included, so a piece of a line is never
    // one. Never throws for any input: binary garbage, over-long text, huge numbers and empty lines come
    // back as Fault.
    virtual BalanceReply parseLine(std::string_view line) const = 0;
    virtual ProbeRecipe probeRecipe() const { return {}; }
};

std::unique_ptr<BalanceProtocol> MakeOhausProtocol();
std::unique_ptr<BalanceProtocol> MakeVibraProtocol();
std::unique_ptr<BalanceProtocol> MakeMettlerProtocol();
std::unique_ptr<BalanceProtocol> MakeSartoriusProtocol();
std::unique_ptr<BalanceProtocol> MakeAndProtocol();

// The line parsers on their own.
BalanceReply ParseOhausLine(std::string_view line);
BalanceReply ParseVibraLine(std::string_view line);
BalanceReply ParseMettlerLine(std::string_view line);
// A Sartorius balance leaves the unit blank while the weight is unstable: such a line is read in
// unitWhileUnstable (the unit of the last stable line); when that is empty it is no reading.
BalanceReply ParseSartoriusLine(std::string_view line, std::string_view unitWhileUnstable = {});
BalanceReply ParseAndLine(std::string_view line);

}  // namespace fm
