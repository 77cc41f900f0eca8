// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/CalcTexts.h"

#include <mutex>
#include <set>
#include <string>

namespace fm {

const char* CalcMessageText(const char* message)
{
    // Every translation once, never removed: a handful of texts in at most two languages. A set's
    // elements keep their place, so the pointers handed out stay valid.
    static std::mutex guard;
    static std::set<std::string> kept;
    std::string text = TranslateText("fm::Calculation", message);
    const std::lock_guard<std::mutex> lock(guard);
    return kept.insert(std::move(text)).first->c_str();
}

std::string TableHeaderText(int column)
{
    return TranslateText("fm::ResultsTable", TableHeaderTexts.at(static_cast<size_t>(column)));
}

}  // namespace fm
