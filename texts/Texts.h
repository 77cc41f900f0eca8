// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's texts of the libraries without Qt (file errors, arithmetic faults) in the program's
// language. The texts are written in Russian in the code, as every text of Fallmass is; a program that
// shows another language sets a translator once at start (fm::InstallLanguage, which reads Qt's
// translation files). Until then, and in programs that set none, every text stays as written.
//
// lupdate collects TranslateText(context, text) like QCoreApplication::translate and TranslatableText like
// QT_TRANSLATE_NOOP (scripts/translations passes the aliases).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace fm {

// Returns `source` (UTF-8) translated, in UTF-8.
using TextTranslator = std::string (*)(const char* context, const char* source);

// Sets the translator every later TranslateText call uses; nullptr keeps the texts as written. Set once,
// before any thread that reports texts starts.
void SetTextTranslator(TextTranslator translator) noexcept;

// `source` in the program's language.
std::string TranslateText(const char* context, const char* source);

// The application property ("ru" or "en") through which a balance driver library, which carries its own
// copies of these libraries and its own translation, learns the language the program installed.
inline constexpr char LanguageProperty[] = "fallmass.language";

// `pattern` with %1 ... %9 replaced by the arguments in one pass (an argument's own "%1" stays as it is),
// as QString::arg does for the texts of the Qt layers. "%%" is not special.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> arguments);

// Marks a text for translation where it is kept and returns it unchanged; the code that shows the text
// passes it through TranslateText with the same context.
constexpr const char* TranslatableText(const char* /*context*/, const char* source) noexcept
{
    return source;
}

// Marks a text that stays as written in every language: a word of a file format that other programs and
// earlier files rely on. Returns it unchanged.
constexpr const char* FixedText(const char* text) noexcept
{
    return text;
}

}  // namespace fm
