// SPDX-License-Identifier: GPL-3.0-or-later
#include "prompts/Language.h"

#include "prompts/SettingsFile.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

#include <atomic>
#include <utility>

namespace fm {

namespace {

// Picks one of two languages and switches the running application to it. ChooseLanguage tries an
// explicit choice, then the settings file, then the environment, each consulted only when the one
// before names no language. InstallLanguage then replaces the loaded Qt translators, publishes the
// code as an application property, sets the text callback and stores the result in this atomic,
// which InstalledLanguage reads back.
std::atomic<Language> g_installed{Language::Russian};

std::string translateText(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source).toStdString();
}

// The translators InstallLanguage installed, removed again when it is called once more.
QList<QPointer<QTranslator>>& installedTranslators()
{
    static QList<QPointer<QTranslator>> translators;
    return translators;
}

// The application owns the translator as its parent, but one that fails to load or install is
// deleted at once, so the list holds only translators that are in use.
void installTranslator(QCoreApplication& app, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(name, folder) && QCoreApplication::installTranslator(translator))
        installedTranslators() << translator;
    else
        delete translator;
}

}  // namespace

QString LanguageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("ru");
}

std::optional<Language> LanguageNamed(QStringView code)
{
    if (code.compare(u"ru", Qt::CaseInsensitive) == 0)
        return Language::Russian;
    if (code.compare(u"en", Qt::CaseInsensitive) == 0)
        return Language::English;
    return std::nullopt;
}

Language LanguageOfEnvironment()
{
    QByteArray locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qgetenv(name);
        if (!locale.isEmpty())
            break;
    }
    // "C.UTF-8" and "ru_RU.UTF-8" give Russian, "de_DE.UTF-8" gives English.
    if (locale.isEmpty() || locale == "C" || locale == "POSIX" || locale.startsWith("C.")
        || locale.startsWith("ru"))
        return Language::Russian;
    return Language::English;
}

std::optional<Language> ConfiguredLanguage()
{
    const QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    // A missing key reads as an empty text, which LanguageNamed turns into none, so the choice
    // falls through to the environment.
    return LanguageNamed(settings.value(QStringLiteral("language")).toString());
}

Language ChooseLanguage(std::optional<Language> commandLine)
{
    if (commandLine)
        return *commandLine;
    if (const auto configured = ConfiguredLanguage())
        return *configured;
    return LanguageOfEnvironment();
}

std::optional<Language> LanguageOption(const QStringList& arguments, std::optional<QString>* unknown)
{
    std::optional<Language> language;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString value;
        // The separate form consumes the next argument whatever it is: "--lang de --lang=en"
        // stores "de" in `unknown` and still returns English.
        if (arguments[i] == QLatin1String("--lang"))
            value = i + 1 < arguments.size() ? arguments[++i] : QString();
        else if (arguments[i].startsWith(QLatin1String("--lang=")))
            value = arguments[i].mid(7);
        else
            continue;
        if (const auto named = LanguageNamed(value))
            language = named;
        else if (unknown)
            *unknown = value;
    }
    return language;
}

void InstallLanguage(QCoreApplication& app, Language language)
{
    // The exchange empties the shared list before the loop, ready for the new translators; a
    // QPointer is null if its translator has already been destroyed.
    for (const QPointer<QTranslator>& translator : std::exchange(installedTranslators(), {})) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    const QString code = LanguageCode(language);
    // Qt searches the translator installed last first, so the built-in files loaded below take
    // precedence over qtbase.
    installTranslator(app, QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    const QDir builtIn(QStringLiteral(":/i18n"));
    for (const QString& file : builtIn.entryList({QStringLiteral("*_") + code + QStringLiteral(".qm")}, QDir::Files,
                                                 QDir::Name))
        installTranslator(app, file, builtIn.path());
    app.setProperty(LanguageProperty, code);
    SetTextTranslator(language == Language::Russian ? nullptr : &translateText);
    g_installed.store(language);
}

Language InstalledLanguage()
{
    return g_installed.load();
}

}  // namespace fm
