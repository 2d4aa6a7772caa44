/*
 * Forwards time and sleep to the platform functions.
 */
#include "obdii/obdiiclock.h"

#include "base/core/pclock.h"

ObdiiClock::~ObdiiClock() = default;

int64_t ObdiiClock::NowMs()
{
    return GetMonotonicTimeMs();
}

void ObdiiClock::SleepMs(uint32_t ms)
{
    ::SleepMs(ms);
}

ObdiiClock *ObdiiClock::GetDefault()
{
    // Built on first use and shared; callers must not delete it.
    static ObdiiClock clock;
    return &clock;
}
