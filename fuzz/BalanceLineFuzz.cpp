// SPDX-License-Identifier: GPL-3.0-or-later
// Every line a balance may send, through the line parsers of every serial make. They never throw; a weight they
// accept is a finite number of grams and a fault always says in plain words what went wrong.
#include "drivers/serial/BalanceProtocol.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void checkReply(const fm::BalanceReply& r)
{
    using Kind = fm::BalanceReply::Kind;
    if (r.kind == Kind::Weight && !std::isfinite(r.grams))
        std::abort();
    if ((r.kind == Kind::Fault || r.kind == Kind::Refused) && r.text.empty())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    checkReply(fm::ParseOhausLine(line));
    checkReply(fm::ParseVibraLine(line));
    checkReply(fm::ParseMettlerLine(line));
    checkReply(fm::ParseSartoriusLine(line, "g"));
    checkReply(fm::ParseSartoriusLine(line));
    checkReply(fm::ParseAndLine(line));
    return 0;
}
