// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/SmoothingWeight.h"

#include "texts/Texts.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace fm {

// Turns the typed weight into a double in three steps: blanks and one leading plus are cut off,
// from_chars reads the rest as a 32-bit integer, and the result is checked for leftovers and sign.
// " +10 " becomes "+10", then "10", and returns 10.0.
double ParseSmoothingWeight(std::string_view text)
{
    // Blanks around the number are a slip of the keyboard (" 10"), not a different number.
    constexpr std::string_view blanks = " \t\r\n\v\f";
    std::string_view digits = text;
    // For empty or all-blank text the search gives npos, which min() turns into the full length;
    // the next line's npos + 1 wraps to 0, so both cuts stay in range.
    digits.remove_prefix(std::min(digits.find_first_not_of(blanks), digits.size()));
    digits.remove_suffix(digits.size() - (digits.find_last_not_of(blanks) + 1));
    const std::string_view trimmed = digits;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);  // from_chars takes a minus sign only
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Catches a lone "+", and "+-5", which would otherwise read as -5 once the plus is gone.
    const bool signOnly = digits.empty() || (digits.size() != trimmed.size() && digits.front() == '-');
    if (signOnly || error != std::errc() || end != digits.data() + digits.size())
        throw std::runtime_error(FormatText(TranslateText("fm::SmoothingWeight",
                                                          "\"%1\" не является целым числом. Вес сглаживания R "
                                                          "должен быть целым числом, например 10."),
                                            {text}));
    if (value < 0)
        throw std::runtime_error(FormatText(
            TranslateText("fm::SmoothingWeight", "Вес сглаживания R не может быть отрицательным (%1)."), {text}));
    return static_cast<double>(value);
}

}  // namespace fm
