// SPDX-License-Identifier: GPL-3.0-or-later
// A serial driver build and its port: lost during a request and plugged in again, its line settings applied
// (and nothing read over a line set up otherwise), and one balance for one program (a second driver in a
// process of its own finds the port taken).
#include "SerialDriverTesting.h"
#include "drivers/pondlink.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using namespace fmtest;

TEST(SerialDriver, PortLostDuringARequestAndTheFirstReadingAfterReplugging)
{
    QTemporaryDir dir;
    const std::string link = QDir(dir.path()).filePath(QStringLiteral("ttyFAKE")).toStdString();
    pointDriverAt(link);
    std::vector<Call> calls;
    std::vector<SentReading> sent;
    {
        FakeBalance first(Make.make);
        first.setStrict(true);
        first.setWeights(10.0, 0.5);
        first.setLatencyMs(20, 60);
        std::filesystem::create_symlink(first.slavePath(), link);
        InitPondlink();
        calls = poll(2, 300);
        first.hangUpDuringNextReply();
        calls.push_back(timedGetWRes());
        EXPECT_EQ(calls.back().result, Untouched) << "the line went during the reply";
        calls.push_back(timedGetWRes());
        EXPECT_EQ(calls.back().result, Untouched) << "the port is gone: reopening fails quickly";
        sent = first.readings();
    }
    // Plugged in again: the balance starts with continuous output, as after power-on, where the connect
    // command stops it.
    FakeBalance second(Make.make);
    second.setStrict(true);
    second.setWeights(20.0, 0.5);
    second.setLatencyMs(20, 60);
    if (Make.connectStopsOutput)
        second.setContinuous(true, 20);
    std::filesystem::remove(link);
    std::filesystem::create_symlink(second.slavePath(), link);
    const Call reconnect = timedGetWRes();
    calls.push_back(reconnect);
    DonePondlink();
    const std::vector<SentReading> more = second.readings();
    sent.insert(sent.end(), more.begin(), more.end());

    const Verdict v = judge(calls, sent);
    EXPECT_TRUE(v.wrong.empty()) << describe(v);
    EXPECT_GE(reconnect.result, 20.0) << "the first call after replugging reconnects and reads the balance";
    EXPECT_EQ(v.fresh, 3) << describe(v);
    EXPECT_EQ(second.lostCommands(), 0);
    EXPECT_EQ(OpenDescriptorsOf(second.slavePath()), 1) << "only the fake's own side stays open";
}

TEST(SerialDriver, AppliesItsLineSettingsAndReadsNothingOverALineSetUpOtherwise)
{
    // A pseudo-terminal takes 8 data bits without parity only, so the cases vary the rest.
    FakeLine slow = FakeBalance::DefaultLine(Make.make);
    slow.baud = 4800;
    slow.stopBits = 3 - slow.stopBits;
    slow.hardwareHandshake = true;
    slow.softwareHandshake = false;
    FakeLine otherStopBits = FakeBalance::DefaultLine(Make.make);
    otherStopBits.stopBits = 3 - otherStopBits.stopBits;
    struct LineCase {
        const char* name;
        std::optional<FakeLine> driver;  // nullopt: the driver's defaults
        FakeLine balance;
        bool reads;
    };
    const LineCase cases[] = {
        {"the make's defaults", std::nullopt, FakeBalance::DefaultLine(Make.make), true},
        {"4800 baud, the other stop bits, RTS/CTS", slow, slow, true},
        {"baud rate differs", std::nullopt, slow, false},
        {"stop bits differ", std::nullopt, otherStopBits, false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBalance fake(Make.make);
        fake.setLine(c.balance);
        fake.setWeights(42.0, 0.0);
        pointDriverAt(fake.slavePath());
        if (c.driver)
            setDriverLine(*c.driver);
        InitPondlink();
        const std::vector<Call> calls = poll(2, 300);
        EXPECT_EQ(fake.appliedLine(), c.driver.value_or(FakeBalance::DefaultLine(Make.make)));
        DonePondlink();
        EXPECT_EQ(calls.back().result, c.reads ? 42.0 : Untouched);
        EXPECT_EQ(fake.misunderstoodCommands() > 0, !c.reads);
    }
}

// The second driver of OneBalanceOneProgram, in a process of its own: FM_SECOND_DRIVER says whether the
// port is held by the first (busy) or free again (free), FM_SECOND_PORT names it (another name for the
// same device, so the lock does not rest on the name).
TEST(SecondDriver, OnThePortOfTheFirst)
{
    const char* mode = std::getenv("FM_SECOND_DRIVER");
    if (!mode)
        GTEST_SKIP() << "started by SerialDriver.OneBalanceOneProgram";
    const bool busy = std::string(mode) == "busy";
    pointDriverAt(std::getenv("FM_SECOND_PORT"));
    // 8 data bits without parity: a pseudo-terminal that one side has set up refuses the 7-bit settings of
    // the Sartorius and A&D defaults from the other.
    setDriverLine(FakeBalance::DefaultLine(Make.make));
    InitPondlink();
    const std::vector<Call> calls = poll(3, 300);
    QString fault;
    withStatusWindow([&fault](QWidget& window) { fault = window.findChild<QLabel*>("FaultLabel")->text(); });
    GetStatusWindow();
    DonePondlink();
    if (busy) {
        for (const Call& c : calls)
            EXPECT_EQ(c.result, Untouched) << "no reading from a port another driver holds";
        EXPECT_TRUE(fault.contains(QStringLiteral("занят другой программой"))) << fault.toStdString();
    } else {
        EXPECT_NE(calls.back().result, Untouched) << "the port is free again";
    }
}

// Two drivers (two processes) on one port: the second says the port is taken and reads nothing; the first
// keeps its line to itself, every tick fresh, no request of the other in between. Once the first lets the
// port go, the second reads.
TEST(SerialDriver, OneBalanceOneProgram)
{
    FakeBalance fake(Make.make);
    fake.setStrict(true);
    fake.setWeights(70.0, 0.5);
    fake.setLatencyMs(20, 60);
    pointDriverAt(fake.slavePath());
    QTemporaryDir dir;
    const QString otherName = QDir(dir.path()).filePath(QStringLiteral("ttyOTHER"));
    std::filesystem::create_symlink(fake.slavePath(), otherName.toStdString());
    const auto startSecond = [&otherName](QProcess& second, const char* mode) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FM_SECOND_DRIVER"), QString::fromLatin1(mode));
        env.insert(QStringLiteral("FM_SECOND_PORT"), otherName);
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SecondDriver.*")});
        EXPECT_TRUE(second.waitForStarted(10000));
    };

    InitPondlink();
    std::vector<Call> calls = poll(1, 300);
    QProcess second;
    startSecond(second, "busy");
    while (second.state() != QProcess::NotRunning && calls.size() < 100)
        calls.push_back(poll(1, 300).front());
    if (second.state() != QProcess::NotRunning) {
        EXPECT_TRUE(second.waitForFinished(30000));
    }
    DonePondlink();
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    const Verdict v = judge(calls, fake.readings());
    EXPECT_EQ(v.fresh, static_cast<int>(calls.size())) << describe(v);
    EXPECT_EQ(fake.lostCommands(), 0) << "no request of the second driver on the line";

    QProcess again;
    startSecond(again, "free");
    EXPECT_TRUE(again.waitForFinished(30000));
    EXPECT_EQ(again.exitCode(), 0) << again.readAll().toStdString();
}

}  // namespace
