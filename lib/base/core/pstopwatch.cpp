#include "base/core/pstopwatch.h"

#include "base/core/pclock.h"

void PStopwatch::Start()
{
    m_running = true;
    m_startMs = GetMonotonicTimeMs();
    m_elapsedMs = 0;
}

uint32_t PStopwatch::Update()
{
    if (!m_running)
        return 0;
    m_elapsedMs = static_cast<uint32_t>(GetMonotonicTimeMs() - m_startMs);
    return m_elapsedMs;
}

uint32_t PStopwatch::Stop()
{
    Update();
    m_running = false;
    return m_elapsedMs;
}

void PStopwatch::Restart()
{
    if (m_running) {
        Start();
        return;
    }
    m_startMs = 0;
    m_elapsedMs = 0;
}

uint32_t PStopwatch::GetElapsed()
{
    Update();
    return m_elapsedMs;
}

uint32_t PStopwatch::GetRemaining(uint32_t timeoutMs)
{
    const uint32_t elapsed = GetElapsed();
    return timeoutMs < elapsed ? 0 : timeoutMs - elapsed;
}
