// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated balance through its libpondlink.so, called as Fallmass calls it: on the GUI thread of a
// QApplication, with the status window closed from a timer.
#include "drivers/pondlink.h"
#include "prompts/Language.h"
#include "support/VisibleTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Runs `act` on the modal driver window once it is up, then closes it.
void withStatusWindow(const std::function<void(QWidget&)>& act)
{
    QTimer::singleShot(50, [act] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        act(*window);
        window->close();
    });
}

TEST(SimulatedDriver, EmptyPanBeforeInitThenASettlingPowder)
{
    double w = 1e9;
    GetWRes(&w);  // before InitPondlink: an empty pan, no crash
    EXPECT_LT(std::abs(w), 0.015);

    // Speed the simulation up through the window, then start.
    withStatusWindow([](QWidget& window) {
        auto* speed = window.findChild<QComboBox*>("SpeedBox");
        ASSERT_NE(speed, nullptr);
        speed->setCurrentIndex(speed->findData(60));
        EXPECT_NE(window.findChild<QLabel*>("ReadingLabel")->text().indexOf(QStringLiteral("г")), -1);
    });
    GetStatusWindow();
    InitPondlink();
    QTimer::singleShot(1000, qApp, &QCoreApplication::quit);
    qApp->exec();
    GetWRes(&w);  // about 60 s of sedimentation: some 0.6 g of the 3 g on the pan
    EXPECT_GT(w, 0.2);
    EXPECT_LT(w, 1.5);
    DonePondlink();
}

TEST(SimulatedDriver, TareMakesLaterReadingsNet)
{
    InitPondlink();
    QTimer::singleShot(300, qApp, &QCoreApplication::quit);
    qApp->exec();
    double before = 0;
    GetWRes(&before);
    withStatusWindow([](QWidget& window) {
        auto* tare = window.findChild<QPushButton*>("TareButton");
        ASSERT_NE(tare, nullptr);
        tare->click();
    });
    const double shown = GetStatusWindow();
    double after = 1e9;
    GetWRes(&after);
    EXPECT_LT(std::abs(shown), 0.1);
    EXPECT_LT(std::abs(after), 0.1);
    EXPECT_GT(before - after, 0.05) << "the tare removes what lay on the pan";
    DonePondlink();
}

// The library carries its own translation: the program's English reaches its window through the
// application's language alone; back in Russian, the window is as written again.
TEST(SimulatedDriver, WindowFollowsTheProgramsLanguage)
{
    fm::InstallLanguage(*qApp, fm::Language::English);
    InitPondlink();
    withStatusWindow([](QWidget& window) {
        const QStringList russian = fm::test::CyrillicTexts(window);
        EXPECT_TRUE(russian.isEmpty()) << russian.join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(window.windowTitle().toStdString(), "Simulated balance");
    });
    GetStatusWindow();
    DonePondlink();
    fm::InstallLanguage(*qApp, fm::Language::Russian);
    withStatusWindow([](QWidget& window) { EXPECT_EQ(window.windowTitle().toStdString(), "Имитация весов"); });
    GetStatusWindow();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
