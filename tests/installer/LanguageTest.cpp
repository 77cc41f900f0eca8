// SPDX-License-Identifier: GPL-3.0-or-later
// Pondset in each language: under English no Russian word in the window or in any box; under Russian a
// Russian window (its Latin words are names) and the boxes exactly as they are written. Also the programs as
// processes, choosing the language from the locale and from --lang. A program of its own, since the other
// installer tests run without any language installed.
#include "PondsetInstall.h"
#include "installer/Messages.h"
#include "prompts/Language.h"
#include "support/VisibleTexts.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>

#include <optional>

namespace {

using namespace pondsettest;

class PondsetLanguage : public PondsetInstall {
protected:
    void TearDown() override { fm::InstallLanguage(*qApp, fm::Language::Russian); }
    static void speak(fm::Language language) { fm::InstallLanguage(*qApp, language); }
};

// The Latin words of the window's texts that are not names. Names are the program's title, Pondset and the
// makes; in the hints of the list, also the models and protocols, which are written capitalised.
QStringList LatinWordsButNames(const QWidget& window)
{
    const QStringList names = {pondset::ApplicationTitle(), "Pondset", "Ohaus", "Vibra", "Mettler Toledo",
                               "Sartorius", "A&D"};
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z][A-Za-z-]*"));
    QStringList found;
    for (const QString& entry : fm::test::VisibleTexts(window)) {
        const qsizetype colon = entry.indexOf(QStringLiteral(": "));
        const bool hint = entry.left(colon).endsWith(QStringLiteral(" tip"));
        QString text = entry.mid(colon + 2);
        for (const QString& name : names)
            text.replace(name, QStringLiteral(" "));
        for (const QRegularExpressionMatch& word : latinWord.globalMatch(text)) {
            if (!(hint && word.captured().at(0).isUpper()))
                found << entry + QStringLiteral(" -> ") + word.captured();
        }
    }
    return found;
}

// The window in every state it shows before an install: no driver, a driver of none of the builds, a make's
// build active (the simulated balance's name is translated).
TEST_F(PondsetLanguage, TheRussianWindowHoldsNoLatinWordButNames)
{
    speak(fm::Language::Russian);
    const QString simulated = m_folders.program + "WSimulated/libpondlink.so";
    WriteAll(simulated, "simulated build");
    const std::optional<QByteArray> actives[] = {std::nullopt, QByteArray("some other library"), m_vibra,
                                                 QByteArray("simulated build")};
    for (const std::optional<QByteArray>& active : actives) {
        SCOPED_TRACE(active.value_or("none").toStdString());
        QFile::remove(target());
        if (active)
            WriteAll(target(), *active);
        TForm1 form(m_folders);
        EXPECT_EQ(LatinWordsButNames(form).join(u'\n').toStdString(), "");
        EXPECT_TRUE(fm::test::HasCyrillic(form.ActiveLabel->text()));
    }
}

// The texts the window shows while an install runs: checking the build, waiting for another Pondset, stopping.
TEST_F(PondsetLanguage, TheEnglishWindowHoldsNoCyrillicBeforeAndDuringAnInstall)
{
    speak(fm::Language::English);
    TForm1 form(m_folders);
    form.setMessageSink([](const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); });
    form.show();
    EXPECT_EQ(fm::test::CyrillicTexts(form).join(u'\n').toStdString(), "");

    OtherPondset other(m_folders.target);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(form.StatusLabel->text().isEmpty()) << "checking the build";
    EXPECT_EQ(fm::test::CyrillicTexts(form).join(u'\n').toStdString(), "");
    ASSERT_TRUE(WaitFor([&form] { return form.StatusLabel->text() == pondset::WaitingMessage(); }, 5s));
    EXPECT_EQ(fm::test::CyrillicTexts(form).join(u'\n').toStdString(), "");
    form.close();
    EXPECT_TRUE(form.isVisible()) << "stopping the install";
    EXPECT_EQ(fm::test::CyrillicTexts(form).join(u'\n').toStdString(), "");
    EXPECT_TRUE(WaitFor([&form] { return !form.isVisible(); }));
}

// Every box the window shows, in both languages: English ones hold no Cyrillic, Russian ones are as written.
TEST_F(PondsetLanguage, BoxesSpeakTheLanguageAndStayAsWrittenInRussian)
{
    struct Case {
        const char* name;
        QByteArray build;  // Ohaus's build for the run; empty: none
        int row;
        QString russian;
    };
    const QByteArray withoutGetWRes = Build(TEST_DRIVER_WITHOUT_GETWRES);
    const Case cases[] = {
        {"installed", m_ohaus, 0, "OK!"},
        {"no make chosen", m_ohaus, -1, QStringLiteral("Марка весов не выбрана.\nУстановленный драйвер не изменен.")},
        {"missing build", {}, 0,
         ReasonText(ohausSource(), target(), QStringLiteral("Файл сборки драйвера не найден."))},
        {"build without GetWRes", withoutGetWRes, 0,
         RefusedText(ohausSource(), target(), QStringLiteral("в сборке нет функции GetWRes"))},
        {"text, not a library", "not a library\n", 0, {}},
        {"a build that ends the process", Build(TEST_DRIVER_UNDERSCORE_EXIT), 0,
         RefusedText(ohausSource(), target(), QStringLiteral("сборка завершает процесс при загрузке"))},
        {"a build killed by a signal", Build(TEST_DRIVER_SIGKILL), 0, {}},
    };
    for (const fm::Language language : {fm::Language::English, fm::Language::Russian}) {
        speak(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (language == fm::Language::English ? " (en)" : " (ru)"));
            QFile::remove(ohausSource());
            if (!c.build.isEmpty())
                WriteAll(ohausSource(), c.build);
            const QStringList texts = runInstall(c.row);
            ASSERT_EQ(texts.size(), 1);
            if (language == fm::Language::English)
                EXPECT_FALSE(fm::test::HasCyrillic(texts[0])) << texts[0].toStdString();
            else if (!c.russian.isEmpty())
                EXPECT_EQ(texts[0].toStdString(), c.russian.toStdString());
            else
                EXPECT_TRUE(fm::test::HasCyrillic(texts[0])) << texts[0].toStdString();
        }
    }
}

// The failures no window run above reaches (they need other rights, a full disk, a minute's wait or a closed
// window), each with a detail already in the program's language.
TEST_F(PondsetLanguage, TheOtherFailuresAreEnglishToo)
{
    speak(fm::Language::English);
    const pondset::InstallFailure failures[] = {pondset::InstallFailure::NoRights, pondset::InstallFailure::NoSpace,
                                                pondset::InstallFailure::Busy, pondset::InstallFailure::Cancelled,
                                                pondset::InstallFailure::Other};
    for (const pondset::InstallFailure failure : failures) {
        SCOPED_TRACE(int(failure));
        const QString text = pondset::InstallFailureMessage(ohausSource(), target(), {failure, "read-only file system"});
        EXPECT_TRUE(text.contains(ohausSource() + "->" + target())) << text.toStdString();
        EXPECT_FALSE(fm::test::HasCyrillic(text)) << text.toStdString();
    }
}

// The programs choose their language as processes: the locale (English here) unless --lang says otherwise.
// pondset_driver_test runs Pondset's window with a build missing; the shipped pondset is run with an
// unknown --lang, the only way it ends by itself.
TEST_F(PondsetLanguage, TheProgramsFollowTheLocaleAndLang)
{
    QFile::remove(ohausSource());
    const QString activeDriver = m_folders.program + "libpondlink.so";  // the installed tree's layout
    const QByteArray russianBox =
        (PondsetTitle + ": " + ReasonText(ohausSource(), activeDriver, "Файл сборки драйвера не найден.") + "\n--\n")
            .toUtf8();
    struct Case {
        QString program;
        QStringList arguments;
        int status;
        QByteArray russian;  // what it prints in Russian; empty: English, with no Cyrillic
    };
    const QString unknownRussian = QStringLiteral("pondset: --lang: язык «xx» неизвестен, возможны ru и en\n");
    const Case cases[] = {
        {PONDSET_DRIVER_TEST, {m_folders.program, "Ohaus"}, 1, {}},
        {PONDSET_DRIVER_TEST, {m_folders.program, "Ohaus", "--lang", "ru"}, 1, russianBox},
        {PONDSET_PROGRAM, {"--lang", "xx"}, 2, {}},
        {PONDSET_PROGRAM, {"--lang", "ru", "--lang=xx"}, 2, unknownRussian.toUtf8()},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    environment.insert("LANG", "en_US.UTF-8");
    environment.insert("XDG_CONFIG_HOME", m_root.path() + "/config");  // no settings file
    for (const Case& c : cases) {
        SCOPED_TRACE((c.program + ' ' + c.arguments.join(' ')).toStdString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(c.program, c.arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), c.status);
        // The driver prints its boxes on stdout, pondset the unknown language on stderr (besides Qt's notes).
        const bool box = c.program == PONDSET_DRIVER_TEST;
        QByteArray printed = box ? process.readAllStandardOutput() : process.readAllStandardError();
        if (!box)
            printed = printed.mid(printed.indexOf("pondset: --lang"));
        if (c.russian.isEmpty()) {
            EXPECT_FALSE(printed.isEmpty());
            EXPECT_FALSE(fm::test::HasCyrillic(QString::fromUtf8(printed))) << printed.toStdString();
        } else {
            EXPECT_EQ(printed.toStdString(), c.russian.toStdString());
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
