#pragma once
// The time source of the vehicle interface: a monotonic millisecond count for its time-outs,
// idle times and keep-alive intervals, and a sleep. The default runs on the system's monotonic
// clock; tests hand an interface a clock of their own so that time moves only when they say so.
#include <cstdint>

class ObdiiClock
{
public:
    virtual ~ObdiiClock();

    // Milliseconds of a clock that only moves forward; only differences are meaningful.
    virtual int64_t NowMs();
    virtual void SleepMs(uint32_t ms);

    // The process-wide clock on the system's monotonic time.
    static ObdiiClock *GetDefault();
};
