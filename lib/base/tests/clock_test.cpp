#include "base/core/pclock.h"
#include "base/core/pstopwatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Sets the process's time zone for one test and puts the old one back.
class ZoneGuard {
public:
    explicit ZoneGuard(const char *zone)
    {
        const char *old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        Set(zone);
    }
    ~ZoneGuard()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void Set(const char *zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

constexpr int64_t kHourMs = 3600 * 1000;

} // namespace

TEST(Clock, SplitTimeOfDay)
{
    struct Case {
        uint64_t ms;
        int32_t hour12, hour24, minute, second, millisecond;
    } cases[] = {
        {0, 12, 0, 0, 0, 0},
        {47109250, 1, 13, 5, 9, 250},          // 13:05:09.250
        {25 * 3600000ull, 1, 1, 0, 0, 0},      // whole days are dropped
        {12 * 3600000ull + 999, 12, 12, 0, 0, 999},
        {86399999, 11, 23, 59, 59, 999},
        {0xFFFFFFFFFFFFFFFFull, 2, 14, 25, 51, 615}, // no signed overflow at the top
    };
    for (const Case &c : cases) {
        PTimeOfDay t;
        SplitTimeOfDay(t, c.ms);
        EXPECT_EQ(t.hour12, c.hour12) << c.ms;
        EXPECT_EQ(t.hour24, c.hour24) << c.ms;
        EXPECT_EQ(t.minute, c.minute) << c.ms;
        EXPECT_EQ(t.second, c.second) << c.ms;
        EXPECT_EQ(t.millisecond, c.millisecond) << c.ms;
    }
}

TEST(Clock, UtcOffsetAndLocalTimeFollowTheZone)
{
    struct Case {
        const char *zone;
        int32_t minutes;
    } cases[] = {
        {"UTC0", 0},
        {"EET-2", 120},
        {"EST5", -300},
        {"IST-5:30", 330},
        // Standard time even while daylight saving is on for half the year.
        {"CET-1CEST,M3.5.0,M10.5.0/3", 60},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 600},
        // A zone whose standard offset changed after 1970 (+7:30 then, +8 now).
        {"Asia/Singapore", 480},
    };
    for (const Case &c : cases) {
        ZoneGuard zone(c.zone);
        EXPECT_EQ(GetUtcOffsetMinutes(), c.minutes) << c.zone;

        // Local minus UTC is the zone's offset now (standard or daylight), within a generous
        // margin for the two separate readings.
        const int64_t now = std::time(nullptr);
        tm parts{};
        const time_t t = now;
        localtime_r(&t, &parts);
        const int64_t expected = parts.tm_gmtoff * 1000;
        const int64_t diff = GetLocalTimeMs() - GetSystemTimeMs();
        EXPECT_LT(std::llabs(diff - expected), 60 * 1000) << c.zone;

        const int64_t utc = 1700000000000;
        EXPECT_EQ(LocalTimeMsToUtc(UtcTimeMsToLocal(utc)), utc) << c.zone;
    }
}

TEST(Clock, DaylightSavingByDate)
{
    ZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_TRUE(IsDaylightSavingTime(1719835200000));    // 2024-07-01 12:00 UTC
    EXPECT_FALSE(IsDaylightSavingTime(1704110400000));   // 2024-01-01 12:00 UTC
    // Beyond 2038: the seconds are not cut to 32 bits.
    EXPECT_TRUE(IsDaylightSavingTime(4118731200000));    // 2100-07-06 12:00 UTC
    EXPECT_FALSE(IsDaylightSavingTime(4102488000000));   // 2100-01-01 12:00 UTC

    ZoneGuard::Set("UTC0");
    EXPECT_FALSE(IsDaylightSavingTime(1719835200000));
}

TEST(Clock, SleepLastsAtLeastTheAskedTime)
{
    const int64_t before = GetMonotonicTimeMs();
    SleepMs(30);
    EXPECT_GE(GetMonotonicTimeMs() - before, 30);
    SleepMs(0);
}

TEST(Stopwatch, StartsStoppedAndStopFreezesElapsed)
{
    PStopwatch watch;
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsed(), 0u);
    EXPECT_EQ(watch.GetStartTime(), 0);
    EXPECT_EQ(watch.GetRemaining(1000), 1000u);
    EXPECT_EQ(watch.Update(), 0u);

    watch.Start();
    EXPECT_TRUE(watch.IsRunning());
    SleepMs(40);
    const uint32_t stopped = watch.Stop();
    EXPECT_GE(stopped, 40u);
    EXPECT_FALSE(watch.IsRunning());
    // Stopped: nothing moves any more, and Update reports 0 while keeping the value.
    SleepMs(5);
    EXPECT_EQ(watch.Update(), 0u);
    EXPECT_EQ(watch.GetElapsed(), stopped);
    EXPECT_EQ(watch.GetRemaining(1000), stopped < 1000 ? 1000 - stopped : 0u);
    EXPECT_EQ(watch.GetRemaining(stopped), 0u);
    EXPECT_EQ(watch.GetRemaining(stopped - 1), 0u);

    // Restart while stopped clears and stays stopped.
    watch.Restart();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsed(), 0u);
    EXPECT_EQ(watch.GetStartTime(), 0);
}

TEST(Stopwatch, RemainingReachesZeroOnceTheTimeoutPassed)
{
    PStopwatch watch;
    watch.Start();
    SleepMs(120);
    EXPECT_EQ(watch.GetRemaining(100), 0u);
    EXPECT_GE(watch.GetElapsed(), 120u);

    // Restart while running begins a new measurement.
    const int64_t firstStart = watch.GetStartTime();
    watch.Restart();
    EXPECT_TRUE(watch.IsRunning());
    EXPECT_GE(watch.GetStartTime(), firstStart + 120);
    EXPECT_GT(watch.GetRemaining(60 * 60 * 1000), 0u);
}

TEST(Stopwatch, TimeZoneChangeDoesNotMoveARunningStopwatch)
{
    ZoneGuard zone("UTC0");
    PStopwatch watch;
    watch.Start();
    const int64_t localBefore = GetLocalTimeMs();
    ZoneGuard::Set("LINT-14");
    // The local clock jumps fourteen hours ahead...
    EXPECT_GT(GetLocalTimeMs() - localBefore, 13 * kHourMs);
    // ...the stopwatch does not (the bound is only a generous liveness limit).
    EXPECT_LT(watch.GetElapsed(), 60u * 1000u);
    ZoneGuard::Set("HST10");
    EXPECT_LT(watch.GetElapsed(), 60u * 1000u);
    EXPECT_GT(watch.GetRemaining(60 * 1000), 0u);
}
