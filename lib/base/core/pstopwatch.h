#pragma once
// A millisecond stopwatch for time-outs. It runs on the monotonic clock, so setting the system
// clock or a daylight-saving change never moves a running stopwatch.
#include <cstdint>

class PStopwatch {
public:
    PStopwatch() = default;

    // Running from now, elapsed 0.
    void Start();
    // When running, the milliseconds since the start (low 32 bits), also kept as elapsed; when
    // stopped gives 0 and keeps the last elapsed value.
    uint32_t Update();
    // Updates, then stops; gives the elapsed time.
    uint32_t Stop();
    // When running, starts again from now; when stopped, clears start and elapsed.
    void Restart();
    bool IsRunning() const { return m_running; }
    // Updates, then gives the elapsed time.
    uint32_t GetElapsed();
    // The start on the monotonic clock (GetMonotonicTimeMs); only differences are meaningful.
    int64_t GetStartTime() const { return m_startMs; }
    // What is left of timeoutMs: 0 once it has passed.
    uint32_t GetRemaining(uint32_t timeoutMs);

private:
    bool m_running = false;
    int64_t m_startMs = 0;
    uint32_t m_elapsedMs = 0;
};
