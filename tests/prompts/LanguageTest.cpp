// SPDX-License-Identifier: GPL-3.0-or-later
// The program's language: its choice from the locale, the settings file and the command line, and what
// installing it switches (Qt's texts, the programs' texts, the libraries without Qt, the error box).
#include "prompts/Language.h"

#include "numeric/Checked.h"
#include "prompts/Prompts.h"
#include "prompts/SettingsFile.h"
#include "prompts/StandardButtons.h"
#include "texts/Texts.h"
#include "support/ScriptedPrompts.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using fm::Language;

// The locale variables and the settings file's folder, restored afterwards.
class LanguageChoice : public ::testing::Test {
protected:
    // XDG_CONFIG_HOME is included because a test redirects the settings folder through it. The
    // position in this array is also the index into m_saved.
    static constexpr const char* Variables[] = {"LC_ALL", "LC_MESSAGES", "LANG", "XDG_CONFIG_HOME"};

    void SetUp() override
    {
        // An unset variable is stored as nullopt and an empty one as an empty array, so that
        // TearDown can restore exactly the state found.
        for (const char* name : Variables)
            m_saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    void TearDown() override
    {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i])
                qputenv(Variables[i], *m_saved[i]);
            else
                qunsetenv(Variables[i]);
        }
    }
    // nullptr leaves a variable unset.
    static void setLocale(const char* lcAll, const char* lcMessages, const char* lang)
    {
        // The first element is spelled out as a std::pair because it fixes the type of the list;
        // the braced ones after it are converted to that type.
        for (auto [name, value] : {std::pair{"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}}) {
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    // Writes a settings file holding just the language. The path follows XDG_CONFIG_HOME, so the
    // variable must be set before this call. A failed ASSERT here leaves only this function, and
    // the calling test runs on.
    static void configure(const char* language)
    {
        const QString file = fm::SettingsFilePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray("[General]\nlanguage=") + language + "\n");
    }

    std::vector<std::optional<QByteArray>> m_saved;
};

TEST_F(LanguageChoice, TheLocaleNamesRussianOrEnglish)
{
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        Language expected;
    };
    // LC_ALL decides before LC_MESSAGES, and that before LANG; an empty variable counts as unset
    // and the next one is asked. C, POSIX or no locale at all give Russian, and other languages
    // such as German give English. In the row with LC_ALL=C the two English variables behind it
    // therefore do not matter.
    const Case cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", Language::Russian},
        {nullptr, nullptr, "ru", Language::Russian},
        {nullptr, nullptr, "C", Language::Russian},
        {nullptr, nullptr, "C.UTF-8", Language::Russian},
        {nullptr, nullptr, "POSIX", Language::Russian},
        {nullptr, nullptr, "", Language::Russian},
        {nullptr, nullptr, nullptr, Language::Russian},
        {nullptr, nullptr, "en_US.UTF-8", Language::English},
        {nullptr, nullptr, "de_DE.UTF-8", Language::English},
        {"en_US.UTF-8", nullptr, "ru_RU.UTF-8", Language::English},
        {"C", "en_US.UTF-8", "en_US.UTF-8", Language::Russian},
        {nullptr, "en_US.UTF-8", "ru_RU.UTF-8", Language::English},
        {"", nullptr, "en_US.UTF-8", Language::English},
        {"", "", "ru_RU.UTF-8", Language::Russian},
    };
    for (const Case& c : cases) {
        setLocale(c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(fm::LanguageOfEnvironment(), c.expected)
            << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
            << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
}

TEST_F(LanguageChoice, CommandLineOverSettingsFileOverLocale)
{
    struct Case {
        const char* locale;
        const char* configured;  // nullptr: no settings file
        std::optional<Language> commandLine;
        Language expected;
    };
    // A row's result comes from the strongest source that names a known language. The setting is
    // read without regard to case, so EN counts, while de falls through to the locale.
    const Case cases[] = {
        {"en_US.UTF-8", nullptr, std::nullopt, Language::English},
        {"en_US.UTF-8", "ru", std::nullopt, Language::Russian},
        {"ru_RU.UTF-8", "en", std::nullopt, Language::English},
        {"C", "EN", std::nullopt, Language::English},
        {"en_US.UTF-8", "de", std::nullopt, Language::English},  // a value it does not know counts for nothing
        {"ru_RU.UTF-8", "en", Language::Russian, Language::Russian},
        {"ru_RU.UTF-8", "ru", Language::English, Language::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " / " + (c.configured ? c.configured : "no file"));
        setLocale(nullptr, nullptr, c.locale);
        // A settings file of its own for each case: Qt keeps what it read of a file by its name.
        const QTemporaryDir config;
        // Has to come before configure and ChooseLanguage, so that both work in this folder. The
        // folder is deleted at the end of the pass, and TearDown restores the variable after the
        // last one.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        if (c.configured)
            configure(c.configured);
        EXPECT_EQ(fm::ChooseLanguage(c.commandLine), c.expected);
    }
}

TEST(LanguageOption, ReadsBothFormsAndReportsAnUnknownValue)
{
    struct Case {
        QStringList arguments;  // after the program's name
        std::optional<Language> expected;
        // What the function reports as not understood: nullopt for nothing, an empty string for an
        // option without its value.
        std::optional<QString> unknown;
    };
    // A bad value does not cancel an earlier good one: --lang=en followed by --lang=fr keeps
    // English and reports fr. Only the exact option name counts, so --language=en is passed over
    // without a report.
    const Case cases[] = {
        {{"--lang", "en"}, Language::English, std::nullopt},
        {{"--lang=en"}, Language::English, std::nullopt},
        {{"--lang=RU", "series.dat"}, Language::Russian, std::nullopt},
        {{"--lang=en", "--lang", "ru"}, Language::Russian, std::nullopt},  // the last one given
        {{"--lang"}, std::nullopt, QString()},
        {{"--lang="}, std::nullopt, QString()},
        {{"--lang", "de"}, std::nullopt, QStringLiteral("de")},
        {{"--lang=en", "--lang=fr"}, Language::English, QStringLiteral("fr")},
        {{"--language=en", "series.dat"}, std::nullopt, std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // Declared anew for each case, so a report from an earlier one cannot be mistaken for the
        // current one.
        std::optional<QString> unknown;
        // The first element stands for the program's name, as in the argument list of an
        // application.
        EXPECT_EQ(fm::LanguageOption(QStringList{QStringLiteral("fallmass")} + c.arguments, &unknown), c.expected);
        EXPECT_EQ(unknown, c.unknown);
    }
}

// What a person sees of each language: the programs' texts (Qt and plain C++), Qt's own buttons, the error
// box, and the property the balance driver reads.
struct Seen {
    QString qtText, plainText, cancel, close, errorBox, arithmeticBox, property;
};

// Collects everything the installed language affects by really asking for it, so InstallLanguage
// has to run first. The Russian text itself serves as the lookup key, which is why the expected
// Russian strings equal the ones passed here.
Seen seen()
{
    Seen s;
    s.qtText = QCoreApplication::translate("fm::MeasureFiles", "файл не найден");
    s.plainText = QString::fromStdString(fm::TranslateText("fm::FileError", "нет прав на запись"));
    s.cancel = fm::StandardButtonText(QDialogButtonBox::Cancel);
    s.close = fm::CloseButtonText();
    // Has to exist before the Guarded calls, since it records the messages they show.
    fm::test::ScriptedPrompts prompts;
    // An int is no exception class, so it carries no message and leads to the general text for an
    // unknown error. The division on the next line raises an arithmetic error with a text of its
    // own.
    fm::Guarded([] { throw 42; });
    fm::Guarded([] { (void)(fm::Real(1.0) / fm::Real(0.0)); });
    // With any other number of messages both box texts stay empty, so the comparison in expectSeen
    // fails instead of an index running out of range.
    if (prompts.messages.size() == 2) {
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Fallmass"));
        s.errorBox = prompts.messages[0].text;
        s.arithmeticBox = prompts.messages[1].text;
    }
    s.property = qApp->property(fm::LanguageProperty).toString();
    return s;
}

// Compares field by field with EXPECT, so one run names every text that was not switched.
void expectSeen(const Seen& s, const Seen& expected)
{
    EXPECT_EQ(s.qtText, expected.qtText);
    EXPECT_EQ(s.plainText, expected.plainText);
    EXPECT_EQ(s.cancel, expected.cancel);
    EXPECT_EQ(s.close, expected.close);
    EXPECT_EQ(s.errorBox, expected.errorBox);
    EXPECT_EQ(s.arithmeticBox, expected.arithmeticBox);
    EXPECT_EQ(s.property, expected.property);
}

// Installing a language again replaces the one before: nothing of English is left once Russian is back.
TEST(InstallLanguage, SwitchesEveryTextAndBackAgain)
{
    // The values are assigned by position and must follow the order of the fields in Seen.
    const Seen russian{QStringLiteral("файл не найден"),
                       QStringLiteral("нет прав на запись"),
                       QStringLiteral("Отмена"),
                       QStringLiteral("&Закрыть"),
                       QStringLiteral("Неизвестная ошибка."),
                       QStringLiteral("Деление на ноль"),
                       QStringLiteral("ru")};
    const Seen english{QStringLiteral("file not found"),
                       QStringLiteral("no permission to write"),
                       QStringLiteral("Cancel"),
                       QStringLiteral("&Close"),
                       QStringLiteral("Unknown error."),
                       QStringLiteral("Division by zero"),
                       QStringLiteral("en")};
    // Alternating twice tests the change in both directions and a return to each language after
    // the other one. The pointers refer to the two local objects above.
    for (const auto& [language, expected] : {std::pair{Language::Russian, &russian}, {Language::English, &english},
                                             {Language::Russian, &russian}, {Language::English, &english}}) {
        SCOPED_TRACE(fm::LanguageCode(language).toStdString());
        fm::InstallLanguage(*qApp, language);
        EXPECT_EQ(fm::InstalledLanguage(), language);
        expectSeen(seen(), *expected);
    }
    // The loop ends in English. The language belongs to the whole application, so Russian is put
    // back for tests that run later in the same process.
    fm::InstallLanguage(*qApp, Language::Russian);
}

}  // namespace
