// The mailbox between the worker's logging callback and the main window, with the times given:
// at most one event waits, and with an interval the events come no closer together than it,
// the newest frame going out once it is due; a taker of every frame gets the frames replaced
// meanwhile too, in order and bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <vector>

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

// The worker finishes a frame every 2 ms; the window, behind, takes its one event only at every
// seventh frame, and the 16 ms interval holds frames back besides. A taker of every frame gets
// each frame once and in order; without one, the window sees only some frames, newest last, and
// nothing is kept for it.
TEST(CapturedFrameMailboxTest, ATakerOfEveryFrameGetsThemAllInOrderOthersOnlyTheNewest)
{
    constexpr int32_t kFrames = 300;
    for (const bool taker : {true, false}) {
        SCOPED_TRACE(taker ? "taker of every frame" : "no taker");
        CapturedFrameMailbox mailbox;
        mailbox.SetInterval(milliseconds(16));
        if (taker)
            mailbox.AddEveryFrameTaker();
        const Clock::time_point t0 = Clock::now();
        std::optional<CapturedFrame> event;
        std::vector<int32_t> seen;
        size_t replacedSeen = 0;
        auto post = [&event](CapturedFrame &frame) {
            ASSERT_FALSE(event.has_value()) << "never two events at a time";
            event = std::move(frame);
        };
        auto take = [&] {
            std::deque<CapturedFrame> replaced;
            mailbox.TakeNewest(*event, replaced);
            replacedSeen += replaced.size();
            for (const CapturedFrame &older : replaced)
                seen.push_back(older.frameNumber);
            seen.push_back(event->frameNumber);
            event.reset();
        };
        for (int32_t number = 1; number <= kFrames; ++number) {
            const Clock::time_point now = t0 + milliseconds(2 * number);
            CapturedFrame frame = Frame(number);
            if (mailbox.Put(frame, now))
                post(frame);
            CapturedFrame due;
            if (mailbox.TakeDue(due, now))
                post(due);
            if (number % 7 == 0 && event)
                take();
        }
        for (int turn = 0; turn < 2; ++turn) {
            CapturedFrame due;
            if (!event && mailbox.TakeDue(due, t0 + milliseconds(10000)))
                post(due);
            if (event)
                take();
        }
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), kFrames);
        if (taker) {
            std::vector<int32_t> every;
            for (int32_t number = 1; number <= kFrames; ++number)
                every.push_back(number);
            EXPECT_EQ(seen, every);
            EXPECT_EQ(mailbox.GetOverflowCount(), 0u);
            continue;
        }
        EXPECT_EQ(replacedSeen, 0u);
        EXPECT_LT(seen.size(), static_cast<size_t>(kFrames) / 3);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_EQ(mailbox.GetSkippedCount(), kFrames - seen.size());
    }
}

// A window far behind: the frames kept for the taker stop at the bound, the oldest going first
// and counted; once no taker is left nothing more is kept.
TEST(CapturedFrameMailboxTest, TheFramesKeptForATakerAreBoundedAndCountedAndEndWithTheTaker)
{
    constexpr int32_t kMax = static_cast<int32_t>(CapturedFrameMailbox::kMaxKeptFrames);
    CapturedFrameMailbox mailbox;
    mailbox.AddEveryFrameTaker();
    const Clock::time_point t0 = Clock::now();
    CapturedFrame first = Frame(1);
    ASSERT_TRUE(mailbox.Put(first, t0));
    const int32_t last = kMax + 12;
    for (int32_t number = 2; number <= last; ++number) {
        CapturedFrame later = Frame(number);
        ASSERT_FALSE(mailbox.Put(later, t0));
    }
    std::deque<CapturedFrame> replaced;
    mailbox.TakeNewest(first, replaced);
    EXPECT_EQ(first.frameNumber, last);
    ASSERT_EQ(replaced.size(), CapturedFrameMailbox::kMaxKeptFrames);
    // Frames 1 to 11 overflowed; the rest are there in order.
    EXPECT_EQ(mailbox.GetOverflowCount(), 11u);
    for (size_t index = 0; index < replaced.size(); ++index)
        ASSERT_EQ(replaced[index].frameNumber, static_cast<int32_t>(index) + 12) << index;

    mailbox.RemoveEveryFrameTaker();
    EXPECT_FALSE(mailbox.KeepsReplaced());
    CapturedFrame next = Frame(last + 1);
    ASSERT_TRUE(mailbox.Put(next, t0));
    for (int32_t number = last + 2; number <= last + 5; ++number) {
        CapturedFrame later = Frame(number);
        ASSERT_FALSE(mailbox.Put(later, t0));
    }
    replaced.clear();
    mailbox.TakeNewest(next, replaced);
    EXPECT_EQ(next.frameNumber, last + 5);
    EXPECT_TRUE(replaced.empty());
}

} // namespace
