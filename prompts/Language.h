// SPDX-License-Identifier: GPL-3.0-or-later
// The language the programs speak: Russian, the language their texts are written in, or English, a
// translation (Qt Linguist files in translations/, built into the programs). Chosen at start from the
// command line, then Fallmass's settings file, then the locale; Qt's own texts (the standard buttons, the
// file dialog) follow through Qt's translations (qtbase). Numbers are not affected: the decimal separator
// always follows the locale (fm::RegionalDecimalSeparator).
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class QCoreApplication;

namespace fm {

enum class Language { Russian, English };

// "ru" or "en".
QString LanguageCode(Language language);
// The language a code names ("ru", "en", any case), or none.
std::optional<Language> LanguageNamed(QStringView code);

// The language of the locale the environment names: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty. Russian for a Russian locale (ru, ru_RU.UTF-8, ...) and for the C/POSIX locale, which
// names no language (and is what scripts run under); English for any other language.
Language LanguageOfEnvironment();

// The language set in the settings file (fm::SettingsFilePath(), key "language" of its [General] group:
// ru or en), or none.
std::optional<Language> ConfiguredLanguage();

// The command line's choice, else the settings file's, else the environment's.
Language ChooseLanguage(std::optional<Language> commandLine = std::nullopt);

// The language "--lang ru|en" or "--lang=ru|en" names among a program's arguments (the last one given;
// QCoreApplication::arguments(), the program's name first). An unknown or missing value sets `*error` to
// the value given (empty when none) and does not count; no option leaves the result empty.
std::optional<Language> LanguageOption(const QStringList& arguments, std::optional<QString>* unknown);

// Installs `language` for the application: Qt's own texts (qtbase), the programs' translations built in
// under :/i18n (every "*_en.qm" for English, every "*_ru.qm" for Russian, such as Pondset's window, whose
// texts are written in English), the translator of the libraries without Qt (fm::TranslateText), and the
// application property fm::LanguageProperty ("ru"/"en", texts/Texts.h) that a balance driver's windows read. Called at
// start, before any window is created; a later call replaces what an earlier one installed (windows that
// exist keep their texts).
void InstallLanguage(QCoreApplication& app, Language language);

// The language InstallLanguage installed; Russian before.
Language InstalledLanguage();

}  // namespace fm
