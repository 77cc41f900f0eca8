// A serial balance driver build (Ohaus or Vibra, chosen when compiling) through its real libpondlink.so,
// talking to a fake balance on a pseudo-terminal pair.
#include "FakeBalance.h"
#include "drivers/pondlink.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

using fmtest::FakeBalance;
using Clock = std::chrono::steady_clock;

constexpr double Untouched = -999.0;
constexpr auto GetWResBound = std::chrono::milliseconds(1000);

struct MakeSpec {
    const char* settingsName;
    const char* make;
    const char* request;
    const char* tare;
    const char* zero;
    std::string fiveGrams;   // a good reply of 5 g
    std::string sevenGrams;  // another, unstable, 7 g
};

struct ReplyCase {
    const char* name;
    std::string reply;  // what the balance sends on the weight request
    std::optional<double> grams;  // nullopt: a failed reading
};

#if defined(FM_TEST_MAKE_OHAUS)
const MakeSpec Make{"ohaus", "Ohaus", "IP", "T", "Z", "       5.00 g\r\n", "       7.00 g ?\r\n"};
const std::vector<ReplyCase> Cases = {
    {"stable", "     192.21 g\r\n", 192.21},
    {"unstable", "       0.01 g ?\r\n", 0.01},
    {"negative", "     -12.50 g\r\n", -12.5},
    {"kilograms", "       0.211 kg ?\r\n", 211.0},
    {"milligrams", "     1500 mg\r\n", 1.5},
    {"legend", "     207.80 g TOTAL\r\n", 207.8},
    {"pounds", "       1.25 lb\r\n", std::nullopt},
    {"error code", "Err 0\r\n", std::nullopt},
    {"overload text", "-OL-\r\n", std::nullopt},
    {"unknown command", "ES\r\n", std::nullopt},
    {"huge number", "1e308 g\r\n", std::nullopt},
};
#else
const MakeSpec Make{"vibra", "Vibra", "O8", "T ", "Z ", "+0005.00 G S\r\n", "+0007.00 G U\r\n"};
const std::vector<ReplyCase> Cases = {
    {"stable", "+0012.34 G S\r\n", 12.34},
    {"unstable negative", "-0000.52 G U\r\n", -0.52},
    {"space padding", "+  12.34 G S\r\n", 12.34},
    {"kilograms", "-65.4321KG U\r\n", -65432.1},
    {"milligrams", "+1500.00MG S\r\n", 1.5},
    {"A&D style", "ST,+00012.34  g\r\n", 12.34},
    {"carats", "+0012.34CT S\r\n", std::nullopt},
    {"overload", "+9999999 G E\r\n", std::nullopt},
    {"command error", "E01\r\n", std::nullopt},
    {"ACK byte only", "\x06", std::nullopt},
    {"huge number", "1e308\r\n", std::nullopt},
};
#endif

const std::vector<ReplyCase> CommonCases = {
    {"silence", "", std::nullopt},
    {"empty line", "\r\n", std::nullopt},
    {"binary garbage", std::string("\x00\xff\xfe\x80\x13garbage\r\n", 14), std::nullopt},
    {"over-long line without terminator", std::string(300, '7'), std::nullopt},
};

void pointDriverAt(const std::string& port)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pondlink"), QString::fromLatin1(Make.settingsName));
    s.setValue(QStringLiteral("port"), QString::fromStdString(port));
    s.sync();
}

// Answers the weight request with `weight`, other commands with nothing.
FakeBalance::Responder answering(std::string weight)
{
    return [weight](const std::string& command) { return command == Make.request ? weight : std::string(); };
}

// Calls GetWRes on a target holding `before`; returns what it holds afterwards and checks the time bound.
double timedGetWRes(double before = Untouched)
{
    double w = before;
    const auto start = Clock::now();
    GetWRes(&w);
    EXPECT_LT(Clock::now() - start, GetWResBound);
    return w;
}

// Runs `act` on the driver window once it is up, then closes it.
void withStatusWindow(const std::function<void(QWidget&)>& act)
{
    QTimer::singleShot(0, [act] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) {
            ADD_FAILURE() << "no modal driver window";
            return;
        }
        act(*window);
        window->close();
    });
}

TEST(SerialDriver, EveryReplyOfTheBalanceWithinOneSecond)
{
    FakeBalance fake;
    pointDriverAt(fake.slavePath());
    std::vector<ReplyCase> cases = Cases;
    cases.insert(cases.end(), CommonCases.begin(), CommonCases.end());
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        InitPondlink();
        fake.setResponder(answering(Make.fiveGrams));
        EXPECT_DOUBLE_EQ(timedGetWRes(), 5.0);
        fake.setResponder(answering(c.reply));
        const double w = timedGetWRes();
        if (c.grams)
            EXPECT_NEAR(w, *c.grams, 1e-9 * std::max(1.0, std::abs(*c.grams)));
        else
            EXPECT_DOUBLE_EQ(w, 5.0) << "a failed reading repeats the last good one";
        // The next good reply is read correctly whatever came before.
        fake.setResponder(answering(Make.sevenGrams));
        EXPECT_DOUBLE_EQ(timedGetWRes(), 7.0);
        DonePondlink();
    }
}

TEST(SerialDriver, WritesNothingBeforeTheFirstGoodReadingOfAConnection)
{
    FakeBalance fake;
    pointDriverAt(fake.slavePath());
    InitPondlink();
    fake.setResponder(answering(Make.fiveGrams));
    EXPECT_DOUBLE_EQ(timedGetWRes(), 5.0);
    DonePondlink();
    InitPondlink();  // a new connection: the 5 g of the last one do not count
    fake.setResponder(answering(""));
    EXPECT_EQ(timedGetWRes(), Untouched);
    DonePondlink();
    EXPECT_EQ(timedGetWRes(), Untouched) << "no connection after DonePondlink";

    pointDriverAt("/nonexistent/ttyFAKE");
    InitPondlink();
    EXPECT_EQ(timedGetWRes(), Untouched);
    DonePondlink();
}

TEST(SerialDriver, SkipsTheRestOfAnUnsolicitedLineUnderWay)
{
    FakeBalance fake;
    pointDriverAt(fake.slavePath());
    InitPondlink();
    fake.setResponder(answering(Make.fiveGrams));
    EXPECT_DOUBLE_EQ(timedGetWRes(), 5.0);
    // Continuous output: one whole line and half of the next wait in the input when the request goes out.
    const std::string spam = Make.sevenGrams;
    fake.send(spam + spam.substr(0, 6));
    QTest::qWait(100);
    fake.setResponder(answering(spam.substr(6) + Make.fiveGrams));
    EXPECT_DOUBLE_EQ(timedGetWRes(), 5.0);
    DonePondlink();
}

TEST(SerialDriver, ClosedLineFailsWithinASecondAndAReturningPortIsReopened)
{
    QTemporaryDir dir;
    const std::string link = QDir(dir.path()).filePath(QStringLiteral("ttyFAKE")).toStdString();
    pointDriverAt(link);
    double last;
    {
        FakeBalance first;
        std::filesystem::create_symlink(first.slavePath(), link);
        first.setResponder(answering(Make.fiveGrams));
        InitPondlink();
        EXPECT_DOUBLE_EQ(timedGetWRes(), 5.0);
        first.hangUp();
        last = timedGetWRes();
        EXPECT_DOUBLE_EQ(last, 5.0);
        EXPECT_DOUBLE_EQ(timedGetWRes(), 5.0) << "the port is gone: reopening fails quickly";
    }
    FakeBalance second;  // the adapter is plugged in again
    std::filesystem::remove(link);
    std::filesystem::create_symlink(second.slavePath(), link);
    second.setResponder(answering(Make.sevenGrams));
    EXPECT_DOUBLE_EQ(timedGetWRes(), 7.0);
    DonePondlink();
    EXPECT_EQ(fmtest::OpenDescriptorsOf(second.slavePath()), 1) << "only the fake's own side stays open";
}

TEST(SerialDriver, WindowShowsTheLiveReadingTheFaultAndSendsTareAndZero)
{
    FakeBalance fake;
    pointDriverAt(fake.slavePath());
    InitPondlink();
    fake.setResponder(answering(Make.fiveGrams));
    EXPECT_DOUBLE_EQ(timedGetWRes(), 5.0);
    fake.setResponder(answering(""));
    timedGetWRes();  // a silent balance: one fault
    fake.setResponder(answering(Make.sevenGrams));
    withStatusWindow([](QWidget& window) {
        EXPECT_TRUE(window.findChild<QLabel*>("MakeLabel")->text().contains(QLatin1String(Make.make)));
        EXPECT_TRUE(window.findChild<QLabel*>("FaultLabel")->text().contains(QStringLiteral("не ответили")));
        auto* reading = window.findChild<QLabel*>("ReadingLabel");
        EXPECT_TRUE(QTest::qWaitFor([reading] { return reading->text().contains(QStringLiteral("нестабильно")); }, 3000))
            << reading->text().toStdString();
        EXPECT_TRUE(reading->text().contains(QStringLiteral("7")));
        window.findChild<QPushButton*>("TareButton")->click();
        window.findChild<QPushButton*>("ZeroButton")->click();
    });
    EXPECT_DOUBLE_EQ(GetStatusWindow(), 7.0);
    EXPECT_EQ(fake.commandCount(Make.tare), 1);
    EXPECT_EQ(fake.commandCount(Make.zero), 1);
    DonePondlink();
}

TEST(SerialDriver, WindowWithoutASessionLeavesNoPortOpen)
{
    FakeBalance fake;
    pointDriverAt(fake.slavePath());
    fake.setResponder(answering(Make.fiveGrams));
    withStatusWindow([&fake](QWidget& window) {
        auto* reading = window.findChild<QLabel*>("ReadingLabel");
        EXPECT_TRUE(QTest::qWaitFor([reading] { return reading->text().contains(QStringLiteral("5")); }, 3000));
        EXPECT_EQ(fmtest::OpenDescriptorsOf(fake.slavePath()), 2) << "the window opened the port";
    });
    GetStatusWindow();
    EXPECT_EQ(fmtest::OpenDescriptorsOf(fake.slavePath()), 1);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir settings;  // the driver's own settings go here, not into the user's configuration
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
