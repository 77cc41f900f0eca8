// SPDX-License-Identifier: GPL-3.0-or-later
// FormatText fills %1..%9 in one pass, so a value that holds a placeholder of its own (a file named
// "%2.dat") reaches the text as it is; TranslateText goes through the hook only while one is set.
#include "texts/Texts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

TEST(FormatText, FillsEachPlaceholderOnceInOnePass)
{
    struct Case {
        const char* name;
        std::string_view pattern;
        std::initializer_list<std::string_view> arguments;
        std::string expected;
    };
    const Case cases[] = {
        {"an argument's own %2 stays", "Файл \"%1\": %2", {"%2.dat", "нет места"}, "Файл \"%2.dat\": нет места"},
        {"order free and repeated", "%2 < %1, %2", {"a", "b"}, "b < a, b"},
        {"a placeholder without argument stays", "%1 и %3", {"a", "b"}, "a и %3"},
        {"%% is not special", "100%%1", {"x"}, "100%x"},
        {"one digit only", "%10", {"a"}, "a0"},
        {"%0 and a trailing % stay", "%0 %", {"a"}, "%0 %"},
        {"no arguments", "%1", {}, "%1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fm::FormatText(c.pattern, c.arguments), c.expected) << c.name;
}

std::string bracketed(const char* context, const char* source)
{
    return std::string(context) + "[" + source + "]";
}

TEST(TranslateText, GoesThroughTheTranslatorWhileOneIsSet)
{
    EXPECT_EQ(fm::TranslateText("fm::Topic", "текст"), "текст");
    fm::SetTextTranslator(&bracketed);
    EXPECT_EQ(fm::TranslateText("fm::Topic", "текст"), "fm::Topic[текст]");
    fm::SetTextTranslator(nullptr);
    EXPECT_EQ(fm::TranslateText("fm::Topic", "текст"), "текст");
}

}  // namespace
