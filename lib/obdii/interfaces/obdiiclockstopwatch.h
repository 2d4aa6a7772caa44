#pragma once
// A stopwatch on the interface's clock, for the drivers' time-outs: tests that hand the
// interface a clock of their own decide how fast the drivers' waits pass.
#include <cstdint>

#include "obdii/obdiiclock.h"

class ObdiiClockStopwatch
{
public:
    explicit ObdiiClockStopwatch(ObdiiClock *clock)
        : m_clock(clock ? clock : ObdiiClock::GetDefault()), m_startMs(m_clock->NowMs())
    {
    }

    void Restart() { m_startMs = m_clock->NowMs(); }
    uint32_t Elapsed() const
    {
        int64_t elapsed = m_clock->NowMs() - m_startMs;
        if (elapsed < 0)
            return 0;
        return elapsed > INT32_MAX ? static_cast<uint32_t>(INT32_MAX) : static_cast<uint32_t>(elapsed);
    }
    // What is left of timeoutMs: 0 once it has passed.
    uint32_t Remaining(uint32_t timeoutMs) const
    {
        uint32_t elapsed = Elapsed();
        return elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
    }
    bool HasPassed(uint32_t timeoutMs) const { return Elapsed() >= timeoutMs; }

private:
    ObdiiClock *m_clock;
    int64_t m_startMs;
};
