// SPDX-License-Identifier: GPL-3.0-or-later
// fm::Prompts() and fm::Guarded: the error box and its Russian texts, the scripted answers, and the file
// dialogs' folder memory.
#include "prompts/Prompts.h"
#include "support/ScriptedPrompts.h"

#include "numeric/Checked.h"
#include "prompts/FolderMemory.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the prompt layer without showing a box, then the folder memory on real files. A
// ScriptedPrompts object makes itself what fm::Prompts() returns for as long as it lives, so each
// prompt test creates one first, loads any answers it needs, calls the code, and reads back what
// was recorded. The folder tests use a fixture that redirects the configuration directory through
// the environment, which is process-wide and so has to be put back after each test.
TEST(Prompts, GuardedReportsAnErrorWithTheApplicationTitleAndErrorIcon)
{
    fm::test::ScriptedPrompts prompts;
    bool after = false;
    fm::Guarded([] { throw std::runtime_error("Нет данных!"); });
    // A second guarded call shows that the first swallowed its exception and that later work still
    // runs. It adds no box, so the count below stays at 1.
    fm::Guarded([&] { after = true; });
    EXPECT_TRUE(after);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Fallmass"));
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Нет данных!"));
    EXPECT_EQ(prompts.messages[0].icon, fm::MessageIcon::Error);
}

// The faults keep their English what() for logs; the operator's box shows Russian.
TEST(Prompts, ArithmeticFaultsAreShownInRussian)
{
    struct Case {
        const char* what;
        void (*fault)();
        const char* shown;
    };
    // Division of a nonzero number by zero has its own text, while 0 / 0 and the logarithm of zero
    // share the invalid-operation text. e^1000 is about 2e434, beyond the largest double of about
    // 1.8e308, hence the overflow.
    const Case cases[] = {
        {"division", [] { (void)(fm::Real(1.0) / fm::Real(0.0)); }, "Деление на ноль"},
        {"logarithm of zero", [] { (void)fm::Ln(fm::Real(0.0)); }, "Недопустимая арифметическая операция"},
        {"0 / 0", [] { (void)(fm::Real(0.0) / fm::Real(0.0)); }, "Недопустимая арифметическая операция"},
        {"overflow", [] { (void)fm::Exp(fm::Real(1000.0)); }, "Переполнение: число слишком велико"},
    };
    for (const Case& c : cases) {
        // A new script for each case starts with an empty message list; one shared by the loop
        // would hold two messages by the second case.
        fm::test::ScriptedPrompts prompts;
        fm::Guarded(c.fault);
        // Being an ASSERT, this leaves the test before messages[0] is read from an empty list.
        ASSERT_EQ(prompts.messages.size(), 1u) << c.what;
        EXPECT_EQ(prompts.messages[0].text, QString::fromUtf8(c.shown)) << c.what;
        EXPECT_EQ(prompts.messages[0].icon, fm::MessageIcon::Error) << c.what;
    }
}

TEST(Prompts, ShowMessageIsAPlainBoxWithTheApplicationTitle)
{
    fm::test::ScriptedPrompts prompts;
    fm::ShowMessage(QStringLiteral("Невозможно отобразить данные"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Fallmass"));
    EXPECT_EQ(prompts.messages[0].icon, fm::MessageIcon::None);
    EXPECT_EQ(prompts.messageTexts(), std::vector<QString>{QStringLiteral("Невозможно отобразить данные")});
}

TEST(Prompts, ScriptedAnswersAreGivenInOrderAndCancelGivesTheDefault)
{
    fm::test::ScriptedPrompts prompts;
    prompts.yesNo = {true, false};
    // The nullopt plays a cancelled box: the second inputBox call below then returns its own
    // default, "1".
    prompts.inputs = {QStringLiteral("2.5"), std::nullopt};
    prompts.saveFiles = {QStringLiteral("/tmp/a.bmp")};
    EXPECT_TRUE(fm::Prompts().askYesNo(nullptr, "Выход", "?"));
    EXPECT_FALSE(fm::Prompts().askYesNo(nullptr, "Выход", "?"));
    EXPECT_EQ(fm::Prompts().inputBox(nullptr, "Smooth Value", "R = ", "1"), QStringLiteral("2.5"));
    EXPECT_EQ(fm::Prompts().inputBox(nullptr, "Smooth Value", "R = ", "1"), QStringLiteral("1"));
    EXPECT_EQ(fm::Prompts().saveFileName(nullptr, {}), QStringLiteral("/tmp/a.bmp"));
    // Yes/no and input prompts are recorded in one list in call order: 2 + 2 = 4, with the file
    // dialog not counted. Index 2 is therefore the first input box.
    ASSERT_EQ(prompts.questions.size(), 4u);
    EXPECT_EQ(prompts.questions[2].text, QStringLiteral("R = "));
}

TEST(Prompts, ScriptedModalAnswerSeesTheDialog)
{
    fm::test::ScriptedPrompts prompts;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Mst."));
    // The handler runs in place of the modal loop, and the value it returns becomes the result of
    // execModal.
    prompts.modals.push_back([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Mst."));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(fm::Prompts().execModal(dialog), QDialog::Accepted);
    EXPECT_EQ(prompts.modalTitles, std::vector<QString>{QStringLiteral("Mst.")});
}

TEST(Prompts, RemovingTheScriptRestoresTheQtPrompts)
{
    // Declared outside the block so that the address outlives the script; afterwards it is only
    // compared, never dereferenced.
    fm::UserPrompts* scripted = nullptr;
    {
        fm::test::ScriptedPrompts prompts;
        scripted = &fm::Prompts();
        EXPECT_EQ(scripted, &prompts);
    }
    EXPECT_NE(&fm::Prompts(), scripted);
}

}  // namespace

// ---- the file dialogs' folder memory ----

namespace {

// Points $XDG_CONFIG_HOME at a folder of the test's own.
class FolderMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid() && m_files.isValid());
        // The old value has to be read before the next line overwrites it, since TearDown restores
        // from it.
        m_old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_old); }

    QTemporaryDir m_config;
    QTemporaryDir m_files;
    QByteArray m_old;
};

TEST_F(FolderMemory, EachKindKeepsItsLastFolderInFallmassOwnSettingsFile)
{
    EXPECT_EQ(fm::SettingsFilePath(), m_config.path() + QStringLiteral("/fallmass/fallmass.conf"));
    EXPECT_EQ(fm::RememberedFolder(QStringLiteral("report")), QString());

    ASSERT_TRUE(QDir(m_files.path()).mkpath(QStringLiteral("reports")));
    const QString reports = m_files.filePath(QStringLiteral("reports"));
    // The argument is a file path, of which only the folder is kept. r.txt is never created; just
    // its folder has to exist.
    fm::RememberFolder(QStringLiteral("report"), reports + QStringLiteral("/r.txt"));
    fm::RememberFolder(QStringLiteral("picture"), m_files.filePath(QStringLiteral("p.bmp")));
    // Read back from the file, as after a new start.
    EXPECT_EQ(fm::RememberedFolder(QStringLiteral("report")), reports);
    EXPECT_EQ(fm::RememberedFolder(QStringLiteral("picture")), m_files.path());
    // A kind that was never stored gives an empty string, not the folder of another kind.
    EXPECT_EQ(fm::RememberedFolder(QStringLiteral("workbook")), QString());
    QSettings file(fm::SettingsFilePath(), QSettings::IniFormat);
    EXPECT_EQ(file.allKeys(), (QStringList{QStringLiteral("Folders/picture"), QStringLiteral("Folders/report")}));

    // A folder that is gone is not offered.
    ASSERT_TRUE(QDir(reports).removeRecursively());
    // Nothing was stored since the last read, so the existence of the folder is checked when it is
    // asked for.
    EXPECT_EQ(fm::RememberedFolder(QStringLiteral("report")), QString());
}

TEST_F(FolderMemory, SettingsThatCannotBeWrittenOnlyLoseTheMemory)
{
    const QString blocker = m_config.filePath(QStringLiteral("plain-file"));
    QFile plain(blocker);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The configuration path now runs through a regular file, so no directory can be created
    // there, whatever the user's permissions. TearDown undoes this setting too.
    qputenv("XDG_CONFIG_HOME", (blocker + QStringLiteral("/config")).toLocal8Bit());
    fm::RememberFolder(QStringLiteral("report"), m_files.filePath(QStringLiteral("r.txt")));
    // The folder itself still exists, so the empty answer comes from the settings that could not
    // be written. The call before it also had to return without throwing.
    EXPECT_EQ(fm::RememberedFolder(QStringLiteral("report")), QString());
}

}  // namespace
