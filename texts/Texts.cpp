// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/Texts.h"

#include <atomic>

namespace fm {

namespace {

std::atomic<TextTranslator> g_translator{nullptr};

}  // namespace

void SetTextTranslator(TextTranslator translator) noexcept
{
    g_translator.store(translator, std::memory_order_release);
}

std::string TranslateText(const char* context, const char* source)
{
    const TextTranslator translator = g_translator.load(std::memory_order_acquire);
    return translator ? translator(context, source) : std::string(source);
}

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < arguments.size()) {
                text += *(arguments.begin() + index);
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

}  // namespace fm
