// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/SmoothingWeight.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace fm {

double ParseSmoothingWeight(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);  // from_chars takes a minus sign only
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool signOnly = digits.empty() || (digits.size() != text.size() && digits.front() == '-');
    if (signOnly || error != std::errc() || end != digits.data() + digits.size())
        throw std::runtime_error("\"" + std::string(text) +
                                 "\" не является целым числом. Вес сглаживания R должен быть целым числом, "
                                 "например 10.");
    if (value < 0)
        throw std::runtime_error("Вес сглаживания R не может быть отрицательным (" + std::string(text) + ").");
    return static_cast<double>(value);
}

}  // namespace fm
