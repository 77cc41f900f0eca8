// SPDX-License-Identifier: GPL-3.0-or-later
#include "prompts/Prompts.h"
#include "support/ScriptedPrompts.h"

#include "numeric/Checked.h"

#include <gtest/gtest.h>

namespace {

TEST(Prompts, GuardedReportsAnErrorWithTheApplicationTitleAndErrorIcon)
{
    // Constructing the script makes it the object fm::Prompts() returns, so it has to exist before
    // the calls under test and outlive them.
    fm::test::ScriptedPrompts prompts;
    bool after = false;
    // The exception must end inside Guarded, or the next call would not run. That second call
    // succeeds and adds no message, which is why the count below stays at one.
    fm::Guarded([] { throw fm::DivisionByZeroError(); });
    fm::Guarded([&] { after = true; });
    EXPECT_TRUE(after);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Fallmass"));
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Floating point division by zero"));
    EXPECT_EQ(prompts.messages[0].icon, fm::MessageIcon::Error);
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
    // An empty optional plays the user cancelling: the second inputBox call then returns its last
    // argument, "1".
    prompts.inputs = {QStringLiteral("2.5"), std::nullopt};
    prompts.saveFiles = {QStringLiteral("/tmp/a.bmp")};
    EXPECT_TRUE(fm::Prompts().askYesNo(nullptr, "Выход", "?"));
    EXPECT_FALSE(fm::Prompts().askYesNo(nullptr, "Выход", "?"));
    EXPECT_EQ(fm::Prompts().inputBox(nullptr, "Smooth Value", "R = ", "1"), QStringLiteral("2.5"));
    EXPECT_EQ(fm::Prompts().inputBox(nullptr, "Smooth Value", "R = ", "1"), QStringLiteral("1"));
    EXPECT_EQ(fm::Prompts().saveFileName(nullptr, {}), QStringLiteral("/tmp/a.bmp"));
    // Two yes/no questions and two inputs make four; the file name request is not counted among
    // them. Index 2 is therefore the first input.
    ASSERT_EQ(prompts.questions.size(), 4u);
    EXPECT_EQ(prompts.questions[2].text, QStringLiteral("R = "));
}

TEST(Prompts, ScriptedModalAnswerSeesTheDialog)
{
    fm::test::ScriptedPrompts prompts;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Mst."));
    // The callback runs in place of the user: it receives the very dialog passed to execModal, and
    // its return value becomes the result of that call.
    prompts.modals.push_back([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Mst."));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(fm::Prompts().execModal(dialog), QDialog::Accepted);
    EXPECT_EQ(prompts.modalTitles, std::vector<QString>{QStringLiteral("Mst.")});
}

TEST(Prompts, RemovingTheScriptRestoresTheQtPrompts)
{
    fm::UserPrompts* scripted = nullptr;
    {
        // The inner block ends the script's lifetime before the last check, since its destruction
        // is what takes it out of use.
        fm::test::ScriptedPrompts prompts;
        scripted = &fm::Prompts();
        EXPECT_EQ(scripted, &prompts);
    }
    // The script is gone by now, so the saved pointer is only compared, not dereferenced.
    EXPECT_NE(&fm::Prompts(), scripted);
}

}  // namespace
