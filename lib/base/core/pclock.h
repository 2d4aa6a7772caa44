#pragma once
// The program's clocks: millisecond counts since 1970-01-01 00:00:00 of local wall-clock time
// (the local calendar date and time read as if they were UTC) and of UTC, their conversions,
// a monotonic clock for elapsed time, sleeping and splitting a count into a time of day.
#include <cstdint>

struct PTimeOfDay {
    int32_t hour12 = 0;   // 1 to 12
    int32_t hour24 = 0;   // 0 to 23
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
};

// Local wall-clock time for time stamps; it jumps when the clock or the time zone changes.
int64_t GetLocalTimeMs();
// UTC wall-clock time.
int64_t GetSystemTimeMs();
// Milliseconds of a clock that only moves forward at a steady rate (not related to 1970); the
// clock for elapsed time and time-outs.
int64_t GetMonotonicTimeMs();

// Convert by the current difference between local time and UTC (also for times that fall in
// another daylight-saving period).
int64_t LocalTimeMsToUtc(int64_t localMs);
int64_t UtcTimeMsToLocal(int64_t utcMs);

// The local zone's standard-time offset from UTC in minutes, east positive.
int32_t GetUtcOffsetMinutes();
// Whether daylight saving is in effect in the local zone at UTC time t (milliseconds).
bool IsDaylightSavingTime(int64_t utcMs);

// Sleeps the calling thread for at least ms milliseconds.
void SleepMs(uint32_t ms);

// Splits the time-of-day part of a millisecond count; whole days are dropped.
void SplitTimeOfDay(PTimeOfDay &out, uint64_t ms);
