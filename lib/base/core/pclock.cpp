#include "base/core/pclock.h"

#include <cerrno>
#include <ctime>

namespace {

int64_t ReadClockMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Offset of local wall-clock time from UTC at the given instant, in seconds east.
int64_t LocalOffsetSeconds(time_t when)
{
    tm parts{};
    if (!localtime_r(&when, &parts))
        return 0;
    return parts.tm_gmtoff;
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

int64_t GetSystemTimeMs()
{
    return ReadClockMs(CLOCK_REALTIME);
}

int64_t GetLocalTimeMs()
{
    const int64_t utc = GetSystemTimeMs();
    return utc + LocalOffsetSeconds(static_cast<time_t>(FloorDiv(utc, 1000))) * 1000;
}

int64_t GetMonotonicTimeMs()
{
    return ReadClockMs(CLOCK_MONOTONIC);
}

// One reading of the offset, so the two clocks are never read a millisecond apart.
static int64_t CurrentOffsetMs()
{
    return LocalOffsetSeconds(time(nullptr)) * 1000;
}

int64_t LocalTimeMsToUtc(int64_t localMs)
{
    return localMs - CurrentOffsetMs();
}

int64_t UtcTimeMsToLocal(int64_t utcMs)
{
    return utcMs + CurrentOffsetMs();
}

int32_t GetUtcOffsetMinutes()
{
    // The standard-time offset of the current year: the offset now when daylight saving is off,
    // else that of a date half a year away. Zones whose offset changed since 1970 would give a
    // stale value if a date of 1970 were used.
    const time_t now = time(nullptr);
    const time_t probes[] = {now, now + 182 * 86400, now - 182 * 86400};
    tm parts{};
    for (time_t probe : probes) {
        if (localtime_r(&probe, &parts) && parts.tm_isdst <= 0)
            return static_cast<int32_t>(parts.tm_gmtoff / 60);
    }
    // Daylight saving all year round: no standard time to find, take the current offset.
    return static_cast<int32_t>(LocalOffsetSeconds(now) / 60);
}

bool IsDaylightSavingTime(int64_t utcMs)
{
    const time_t seconds = static_cast<time_t>(FloorDiv(utcMs, 1000));
    tm parts{};
    if (!localtime_r(&seconds, &parts))
        return false;
    return parts.tm_isdst > 0;
}

void SleepMs(uint32_t ms)
{
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += ms / 1000;
    until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    // An absolute deadline: a signal that interrupts the sleep does not stretch or cut it.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void SplitTimeOfDay(PTimeOfDay &out, uint64_t ms)
{
    out.millisecond = static_cast<int32_t>(ms % 1000);
    const uint64_t s = ms / 1000;
    out.second = static_cast<int32_t>(s % 60);
    const uint64_t m = s / 60;
    out.minute = static_cast<int32_t>(m % 60);
    const uint64_t h = m / 60;
    out.hour24 = static_cast<int32_t>(h % 24);
    const int32_t h12 = out.hour24 % 12;
    out.hour12 = h12 == 0 ? 12 : h12;
}
