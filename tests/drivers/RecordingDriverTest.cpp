// SPDX-License-Identifier: GPL-3.0-or-later
// The recording driver, reached through the load-time binding of its libpondlink.so.
#include "drivers/recording/RecordingControl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that the driver logs the calls made to it in order, hands out scripted results and runs a
// hook inside a call. The tests make calls through the pondlink functions and read the log back
// through the Recording ones. That log is not held by the fixture, so it is reset ahead of each
// test.
std::string sequence()
{
    char text[256];
    RecordingSequenceText(text, sizeof text);
    return text;
}

class RecordingDriver : public testing::Test {
protected:
    // The tests expect absolute counts and positions, which calls left over from an earlier test
    // would shift.
    void SetUp() override { RecordingReset(); }
};

TEST_F(RecordingDriver, CountsAndOrdersTheFourCalls)
{
    double w = 0;
    InitPondlink();
    GetWRes(&w);
    GetWRes(&w);
    GetStatusWindow();
    DonePondlink();
    EXPECT_EQ(sequence(), "InitPondlink GetWRes GetWRes GetStatusWindow DonePondlink");
    char letters[16];
    EXPECT_EQ(RecordingSequenceLetters(letters, sizeof letters), 5);
    EXPECT_STREQ(letters, "IGGSD");
    EXPECT_EQ(RecordingCallCount(RecordingGetWRes), 2);
    EXPECT_EQ(RecordingCallCount(RecordingInitPondlink), 1);
    EXPECT_EQ(RecordingCallCount(7), -1);
    EXPECT_EQ(RecordingSequenceAt(3), RecordingGetStatusWindow);
    // Positions count from 0: five calls fill 0 to 4, so 5 is past the end.
    EXPECT_EQ(RecordingSequenceAt(5), -1);
}

TEST_F(RecordingDriver, HandsOutQueuedReadingsThenTheDefault)
{
    RecordingQueueReading(1.25);
    RecordingQueueNoWrite();
    RecordingSetDefaultReading(9.0);
    double w = -1;
    GetWRes(&w);
    EXPECT_EQ(w, 1.25);
    // Set back, or the 1.25 of the last call would hide whether this one wrote.
    w = -1;
    GetWRes(&w);
    EXPECT_EQ(w, -1) << "a no-write entry leaves the target alone";
    // The no-write entry used up a call too, so the queue is empty here.
    GetWRes(&w);
    EXPECT_EQ(w, 9.0);
    GetWRes(nullptr);  // a null address is ignored, not a crash
    RecordingSetStatusResult(4.5);
    EXPECT_EQ(GetStatusWindow(), 4.5);
}

TEST_F(RecordingDriver, HookRunsInsideEachCallAfterItWasCounted)
{
    struct Seen { int function = -1; int countAtHook = -1; } seen;
    // The lambda captures nothing and reaches `seen` through ctx alone.
    RecordingSetCallHook([](int f, void* ctx) {
        auto* s = static_cast<Seen*>(ctx);
        s->function = f;
        s->countAtHook = RecordingCallCount(f);
    }, &seen);
    GetStatusWindow();
    EXPECT_EQ(seen.function, RecordingGetStatusWindow);
    EXPECT_EQ(seen.countAtHook, 1);
}

TEST_F(RecordingDriver, TextIsCutToTheBufferAndAlwaysTerminated)
{
    InitPondlink();
    DonePondlink();
    char small[8];
    // The result is the uncut length, 12 + 1 + 12 = 25; eight bytes hold seven letters and the
    // terminator.
    EXPECT_EQ(RecordingSequenceText(small, sizeof small), 25);
    EXPECT_STREQ(small, "InitPon");
}

}  // namespace
