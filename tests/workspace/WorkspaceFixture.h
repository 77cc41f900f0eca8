// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program as the tests meet it (support/AppFixture.h), bound to the recording balance driver, with
// the scripted user answering every question: a message nobody expected fails the test.
#pragma once

#include "support/AppFixture.h"
#include "support/ScriptedPrompts.h"

#include "drivers/recording/RecordingControl.h"
#include "workspace/BalanceThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <string>

namespace fm::test {

inline std::string driverCalls()
{
    char text[4096];
    RecordingSequenceText(text, sizeof text);
    return text;
}

class Workspace : public AppFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppFixture::SetUp());
        RecordingReset();
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        EXPECT_TRUE(prompts.messages.empty()) << "unexpected message: "
                                              << (prompts.messages.empty() ? "" : prompts.messages[0].text.toStdString());
    }

    // Runs the event loop until every driver call asked for has run and its outcome is back (a few seconds
    // at most).
    bool settleBalance()
    {
        QElapsedTimer clock;
        clock.start();
        while (!form().balance().idle() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return form().balance().idle();
    }
    TMeasureData& data() { return form().Data; }

    ScriptedPrompts prompts;
};

// Polling through the recording driver, the ticks given by the test or run fast through the event loop.
class Polling : public Workspace {
protected:
    // Runs the event loop until `done` holds (at most a few seconds).
    template <typename Done>
    bool spinUntil(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    void startFast()
    {
        form().GoACPClick();
        form().Timer1->setInterval(1);
    }
    // Until every driver call asked for has run and its outcome is back on this thread.
    void settle() { ASSERT_TRUE(settleBalance()); }
    // One tick as Timer1 gives it, with its reading back.
    void tick()
    {
        form().Timer1Timer();
        settle();
    }
};

}  // namespace fm::test
