// The mailbox between the worker's logging callback and the main window, with the times given:
// at most one event waits, and with an interval the events come no closer together than it,
// the newest frame going out once it is due.
#include <gtest/gtest.h>

#include <chrono>

#include "brevik/app/capturedframemailbox.h"

namespace {

using Clock = CapturedFrameMailbox::Clock;
using std::chrono::milliseconds;

CapturedFrame Frame(int32_t number)
{
    CapturedFrame frame;
    frame.frameNumber = number;
    frame.values.resize(1);
    frame.values[0].m_englishValue = number;
    return frame;
}

TEST(CapturedFrameMailboxTest, WithoutAnIntervalEachFrameGoesOutOnceTheWindowHasTakenTheLast)
{
    CapturedFrameMailbox mailbox;
    const Clock::time_point t0 = Clock::now();
    CapturedFrame first = Frame(1);
    ASSERT_TRUE(mailbox.Put(first, t0));
    for (int32_t number = 2; number <= 4; ++number) {
        CapturedFrame later = Frame(number);
        EXPECT_FALSE(mailbox.Put(later, t0)) << "one event at a time";
    }
    CapturedFrame taken = Frame(1);
    mailbox.TakeNewest(taken);
    EXPECT_EQ(taken.frameNumber, 4);
    EXPECT_EQ(mailbox.GetSkippedCount(), 3u);
    CapturedFrame next = Frame(5);
    EXPECT_TRUE(mailbox.Put(next, t0)) << "same instant: no interval holds it back";
}

TEST(CapturedFrameMailboxTest, WithAnIntervalFramesInBetweenWaitAndTheNewestGoesOutWhenDue)
{
    CapturedFrameMailbox mailbox;
    mailbox.SetInterval(milliseconds(16));
    const Clock::time_point t0 = Clock::now();
    CapturedFrame first = Frame(1);
    ASSERT_TRUE(mailbox.Put(first, t0)) << "the first frame goes out at once";
    CapturedFrame taken = first;
    mailbox.TakeNewest(taken);
    EXPECT_EQ(taken.frameNumber, 1);

    // The window has taken it, but the next frames come sooner than the interval: they wait.
    for (int32_t number = 2; number <= 5; ++number) {
        CapturedFrame later = Frame(number);
        EXPECT_FALSE(mailbox.Put(later, t0 + milliseconds(number))) << number;
    }
    EXPECT_FALSE(mailbox.IsPending());
    CapturedFrame due;
    EXPECT_FALSE(mailbox.TakeDue(due, t0 + milliseconds(15)));
    ASSERT_TRUE(mailbox.TakeDue(due, t0 + milliseconds(16)));
    EXPECT_EQ(due.frameNumber, 5);
    EXPECT_TRUE(mailbox.IsPending());
    EXPECT_FALSE(mailbox.TakeDue(due, t0 + milliseconds(40))) << "nothing more waits";

    // A frame put once the interval has passed goes out itself; the one kept before it is older.
    mailbox.TakeNewest(due);
    CapturedFrame kept = Frame(6);
    EXPECT_FALSE(mailbox.Put(kept, t0 + milliseconds(20)));
    CapturedFrame late = Frame(7);
    ASSERT_TRUE(mailbox.Put(late, t0 + milliseconds(40)));
    CapturedFrame carried = late;
    mailbox.TakeNewest(carried);
    EXPECT_EQ(carried.frameNumber, 7) << "an older kept frame must not replace the posted one";
}

TEST(CapturedFrameMailboxTest, AResetForgetsTheKeptFrameAndTheLastEventsTime)
{
    CapturedFrameMailbox mailbox;
    mailbox.SetInterval(milliseconds(16));
    const Clock::time_point t0 = Clock::now();
    CapturedFrame first = Frame(1);
    ASSERT_TRUE(mailbox.Put(first, t0));
    CapturedFrame second = Frame(2);
    EXPECT_FALSE(mailbox.Put(second, t0));
    mailbox.Reset();
    CapturedFrame due;
    EXPECT_FALSE(mailbox.TakeDue(due, t0 + milliseconds(100)));
    CapturedFrame third = Frame(3);
    EXPECT_TRUE(mailbox.Put(third, t0 + milliseconds(1)));
}

} // namespace
