// SPDX-License-Identifier: GPL-3.0-or-later
// A serial driver build in the program's English: the library carries its own translation and its own copy
// of the texts without Qt, so Fallmass's language reaches it only through the application's language. Its
// window and the reasons it hands Fallmass (GetPondlinkFault) must then be English; back in Russian, they
// are as written again.
#include "SerialDriverTesting.h"
#include "drivers/pondlink.h"
#include "prompts/Language.h"
#include "support/VisibleTexts.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace fmtest;

QString fault()
{
    char text[512] = "";
    GetPondlinkFault(text, sizeof text);
    return QString::fromUtf8(text);
}

// The reason GetPondlinkFault gives after GetWRes got `reply` to its weight request.
QString reasonFor(FakeBalance& fake, const std::string& reply)
{
    fake.setResponder(answering(reply));
    EXPECT_EQ(timedGetWRes().result, Untouched) << reply;
    return fault();
}

const std::string& overloadReply()
{
    const auto found = std::find_if(Cases.begin(), Cases.end(),
                                    [](const ReplyCase& c) { return std::string(c.name).starts_with("overload"); });
    EXPECT_NE(found, Cases.end()) << "every make has an overload case";
    return found->reply;
}

class SerialDriverInEnglish : public testing::Test {
protected:
    void SetUp() override { fm::InstallLanguage(*qApp, fm::Language::English); }
    void TearDown() override { fm::InstallLanguage(*qApp, fm::Language::Russian); }
};

TEST_F(SerialDriverInEnglish, WindowAndReasonsAreEnglishThenRussianAgain)
{
    FakeBalance fake(Make.make);
    pointDriverAt(fake.slavePath());
    InitPondlink();

    EXPECT_EQ(reasonFor(fake, Make.pounds).toLower(),
              QStringLiteral("unit \"lb\" cannot be read: switch the balance to grams (g, kg or mg)"));
    // Ohaus' overload is a line outside its layout: no answer, so no reason at all.
    const QString overload = reasonFor(fake, overloadReply());
    EXPECT_FALSE(fm::test::HasCyrillic(overload)) << overload.toStdString();
    if (Make.make != FakeMake::Ohaus)
        EXPECT_TRUE(overload.contains(QStringLiteral("overload"), Qt::CaseInsensitive)) << overload.toStdString();

    // A reading in grams again (a Sartorius balance reads its unstable lines in the last stable unit); the
    // window shows the faults so far (made on the balance's thread) and the live reading.
    fake.setResponder(answering(Make.fiveGrams));
    EXPECT_DOUBLE_EQ(timedGetWRes().result, 5.0);
    fake.setResponder(answering(Make.sevenGrams));
    withStatusWindow([](QWidget& window) {
        auto* reading = window.findChild<QLabel*>("ReadingLabel");
        EXPECT_TRUE(QTest::qWaitFor([reading] { return reading->text().contains(QStringLiteral("unstable")); }, 4000))
            << reading->text().toStdString();
        EXPECT_EQ(fm::test::CyrillicTexts(window), QStringList());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("%1 balance").arg(QLatin1String(Make.name)));
    });
    GetStatusWindow();
    DonePondlink();

    // Back in Russian, the next session speaks Russian again.
    fm::InstallLanguage(*qApp, fm::Language::Russian);
    InitPondlink();
    EXPECT_EQ(reasonFor(fake, Make.pounds).toLower(),
              QStringLiteral("единица «lb» не читается: переключите весы на граммы (г, кг или мг)"));
    withStatusWindow([](QWidget& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Весы %1").arg(QLatin1String(Make.name)));
    });
    GetStatusWindow();
    DonePondlink();
}

}  // namespace
