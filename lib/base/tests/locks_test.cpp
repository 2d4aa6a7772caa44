/*
 * Tests a recursive mutex through its plain functions, then the scoped guard built over PLock. The
 * owner can always take the lock again, so whether it is held can only be seen from another
 * thread; OnOtherThread runs such a probe and hands back its result. A probe that gets the lock
 * has to release it on its own thread before it ends.
 */
#include "base/core/plock.h"
#include "base/core/pmutex.h"
#include "base/core/pscopedlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

// Runs fn on a new thread and gives its result; the generous deadline only guards against a hang.
template <typename Fn>
auto OnOtherThread(Fn fn) -> decltype(fn())
{
    // The async policy forces a real thread. A deferred call would run on the caller, which may
    // already own the lock.
    auto result = std::async(std::launch::async, fn);
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "other thread did not finish";
        // Returning is no way out here: the destructor of a future from std::async waits for its
        // thread, so a hung probe would hang the test too.
        std::abort();
    }
    return result.get();
}

// The framework builds a new fixture for each test, so every test starts with an unheld mutex of
// its own.
struct MutexFixture : testing::Test {
    PMutex *lock = PMutexCreate(1);
    ~MutexFixture() override { PMutexDestroy(lock); }
};

} // namespace

TEST_F(MutexFixture, RecursiveOwnerMustReleaseEveryLevel)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(PMutexLock(lock), PMUTEX_OK);
    // The owner may take it again without waiting.
    EXPECT_EQ(PMutexTryLock(lock), PMUTEX_OK);
    // Undoes the try-lock, which leaves three levels held.
    EXPECT_EQ(PMutexUnlock(lock), PMUTEX_OK);

    // The probes run with three, two and then one level still held, so each must be refused. Only
    // the third release frees the lock.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(OnOtherThread([&] { return PMutexTryLock(lock); }), PMUTEX_BUSY) << "after " << i << " releases";
        EXPECT_EQ(PMutexUnlock(lock), PMUTEX_OK);
    }
    EXPECT_EQ(OnOtherThread([&] {
        int32_t got = PMutexTryLock(lock);
        if (got == PMUTEX_OK)
            PMutexUnlock(lock);
        return got;
    }),
              PMUTEX_OK);
}

TEST_F(MutexFixture, TimeoutAndTryLockOnLockHeldElsewhere)
{
    ASSERT_EQ(PMutexLock(lock), PMUTEX_OK);
    EXPECT_EQ(OnOtherThread([&] { return PMutexTryLock(lock); }), PMUTEX_BUSY);
    // The time-out is waited in full (never cut short); only the lower bound is certain.
    EXPECT_EQ(OnOtherThread([&] {
        // The steady clock is not moved by changes to the system time, so the measured wait can be
        // relied on.
        const auto start = std::chrono::steady_clock::now();
        int32_t got = PMutexLockTimeout(lock, 50);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
        return got;
    }),
              PMUTEX_BUSY);
    EXPECT_EQ(OnOtherThread([&] { return PMutexLockTimeout(lock, 0); }), PMUTEX_BUSY);
    ASSERT_EQ(PMutexUnlock(lock), PMUTEX_OK);

    // Refused attempts leave no claim behind: the lock is free and takes the fast path again.
    EXPECT_EQ(OnOtherThread([&] {
        int32_t got = PMutexLockTimeout(lock, 50);
        PMutexUnlock(lock);
        return got;
    }),
              PMUTEX_OK);
    EXPECT_EQ(PMutexTryLock(lock), PMUTEX_OK);
    EXPECT_EQ(PMutexUnlock(lock), PMUTEX_OK);
}

TEST_F(MutexFixture, ReleaseLetsWaiterWithInfiniteTimeoutIn)
{
    ASSERT_EQ(PMutexLock(lock), PMUTEX_OK);
    std::atomic<bool> waiting{false};
    auto waiter = std::async(std::launch::async, [&] {
        // Set before the blocking call, so it tells only that the thread has started.
        waiting = true;
        int32_t got = PMutexLockTimeout(lock, PMUTEX_INFINITE);
        PMutexUnlock(lock);
        return got;
    });
    while (!waiting)
        std::this_thread::yield();
    // Gives the waiter time to block. If it is slower than that, it simply finds the lock free and
    // the test still passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(PMutexUnlock(lock), PMUTEX_OK);
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(waiter.get(), PMUTEX_OK);
}

TEST_F(MutexFixture, ContendingThreadsNeverHoldTogether)
{
    // Mix of plain locks, try-locks and short time-outs: refused attempts must not weaken the
    // exclusion for those that follow.
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    // Deliberately not atomic: the mutex alone protects it, and the main thread reads it only
    // after joining the others.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                int32_t got;
                // Shifts the kind of call by thread number. In round 0, thread 0 locks, thread 1
                // tries and thread 2 uses a time-out, so the kinds compete with each other.
                switch ((i + t) % 3) {
                case 0: got = PMutexLock(lock); break;
                case 1: got = PMutexTryLock(lock); break;
                default: got = PMutexLockTimeout(lock, 1); break;
                }
                if (got != PMUTEX_OK)
                    continue;
                // Nested level inside the held lock.
                EXPECT_EQ(PMutexLock(lock), PMUTEX_OK);
                // fetch_add returns the previous count, so anything but zero means another thread
                // is inside as well.
                if (inside.fetch_add(1) != 0)
                    ++overlaps;
                ++counter;
                // Must come before the releases, or the next owner could still see this thread
                // counted and report a false overlap.
                inside.fetch_sub(1);
                // Two releases match the outer and the nested level.
                PMutexUnlock(lock);
                PMutexUnlock(lock);
            }
        });
    }
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_GT(counter, 0);
    // Whatever happened, the lock ends free.
    EXPECT_EQ(OnOtherThread([&] {
        int32_t got = PMutexTryLock(lock);
        PMutexUnlock(lock);
        return got;
    }),
              PMUTEX_OK);
}

// A refused release must not lower the owner's count: the lock stays busy for others, and the
// owner can still release it exactly once.
TEST_F(MutexFixture, ReleaseByNonOwnerChangesNothing)
{
    ASSERT_EQ(PMutexLock(lock), PMUTEX_OK);
    EXPECT_EQ(OnOtherThread([&] { return PMutexUnlock(lock); }), PMUTEX_FAILED);
    EXPECT_EQ(OnOtherThread([&] { return PMutexTryLock(lock); }), PMUTEX_BUSY);
    EXPECT_EQ(PMutexUnlock(lock), PMUTEX_OK);
    EXPECT_EQ(PMutexUnlock(lock), PMUTEX_FAILED); // not held any more
}

TEST(Mutex, NullLockReportsFailure)
{
    EXPECT_EQ(PMutexLock(nullptr), PMUTEX_FAILED);
    EXPECT_EQ(PMutexTryLock(nullptr), PMUTEX_FAILED);
    EXPECT_EQ(PMutexLockTimeout(nullptr, 10), PMUTEX_FAILED);
    EXPECT_EQ(PMutexUnlock(nullptr), PMUTEX_FAILED);
    PMutexDestroy(nullptr);
}

// The calling thread is alive during the comparison, so its id cannot have been reused for the
// other thread.
TEST(Mutex, ThreadIdsAreDistinctAndNonZero)
{
    uint32_t mine = PGetCurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(mine, PGetCurrentThreadId());
    EXPECT_NE(OnOtherThread([] { return PGetCurrentThreadId(); }), mine);
}

TEST(ScopedLock, HoldsForScopeAndReleasesOnlyWhatItGot)
{
    PLock lock;
    {
        PScopedLock guard(lock);
        EXPECT_TRUE(guard.IsLocked());
        EXPECT_EQ(OnOtherThread([&] { return lock.TryLock(); }), PMUTEX_BUSY);
        {
            // Takes a second level on the same thread, this time through the pointer constructor.
            // When it ends, the outer guard must still hold the lock, which the next probe
            // confirms.
            PScopedLock nested(&lock);
            EXPECT_TRUE(nested.IsLocked());
        }
        EXPECT_EQ(OnOtherThread([&] { return lock.TryLock(); }), PMUTEX_BUSY);
    }
    EXPECT_EQ(OnOtherThread([&] {
        int32_t got = lock.TryLock();
        lock.Unlock();
        return got;
    }),
              PMUTEX_OK);

    // A guard without a lock records the failure and releases nothing.
    PScopedLock none(static_cast<PLock *>(nullptr));
    EXPECT_FALSE(none.IsLocked());
}
