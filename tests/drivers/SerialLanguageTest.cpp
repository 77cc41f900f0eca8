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
#include <string>
#include <thread>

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

    // The session's calls come from a thread of their own, as in Fallmass, while the GUI thread waits for
    // them: the driver's language must not wait for the GUI thread.
    std::string pounds;
    std::string overload;
    std::thread balanceThread([&] {
        InitPondlink();
        pounds = reasonFor(fake, Make.pounds).toLower().toStdString();
        overload = reasonFor(fake, overloadReply()).toStdString();
        // A reading in grams again (a Sartorius balance reads its unstable lines in the last stable unit).
        fake.setResponder(answering(Make.fiveGrams));
        EXPECT_DOUBLE_EQ(timedGetWRes().result, 5.0);
    });
    balanceThread.join();
    EXPECT_EQ(pounds, "unit \"lb\" cannot be read: switch the balance to grams (g, kg or mg)");
    // Ohaus' overload is a line outside its layout: no answer, so no reason at all.
    EXPECT_FALSE(fm::test::HasCyrillic(QString::fromStdString(overload))) << overload;
    if (Make.make != FakeMake::Ohaus)
        EXPECT_TRUE(QString::fromStdString(overload).contains(QStringLiteral("overload"), Qt::CaseInsensitive))
            << overload;

    // The window shows the faults so far and the live reading.
    fake.setResponder(answering(Make.sevenGrams));
    withStatusWindow([](QWidget& window) {
        auto* reading = window.findChild<QLabel*>("ReadingLabel");
        EXPECT_TRUE(QTest::qWaitFor([reading] { return reading->text().contains(QStringLiteral("unstable")); }, 4000))
            << reading->text().toStdString();
        const QStringList russian = fm::test::CyrillicTexts(window);
        EXPECT_TRUE(russian.isEmpty()) << russian.join(QStringLiteral("\n")).toStdString();
        // "Mettler Toledo balance": the name the tests know is the make's first word.
        const QString title = window.windowTitle();
        EXPECT_TRUE(title.startsWith(QLatin1String(Make.name)) && title.endsWith(QLatin1String(" balance")))
            << title.toStdString();
    });
    GetStatusWindow();
    DonePondlink();

    // Back in Russian, the next session speaks Russian again.
    fm::InstallLanguage(*qApp, fm::Language::Russian);
    InitPondlink();
    EXPECT_EQ(reasonFor(fake, Make.pounds).toLower().toStdString(),
              "единица «lb» не читается: переключите весы на граммы (г, кг или мг)");
    withStatusWindow([](QWidget& window) {
        EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Весы ") + QLatin1String(Make.name)))
            << window.windowTitle().toStdString();
    });
    GetStatusWindow();
    DonePondlink();
}

}  // namespace
