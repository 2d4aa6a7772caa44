/*
 * AddSample fills two parallel arrays, values and arrival times, and GetValue consumes them from
 * the front; both must always be changed together. GetValue keeps the last sample, which AddSample
 * needs for spotting repeats and measuring spacing.
 */
#include "morvex/model/quentvaluesmoother.h"

#include "morvex/core/quentclock.h"
#include "morvex/core/quentmath.h"

void QuentValueSmoother::AddSample(double value)
{
    const uint32_t count = m_samples.GetCount();
    if (count > 0 && QuentDoublesEqual(value, m_samples[count - 1]))
        return;
    const int64_t now = QuentMonotonicMs();
    m_samples.Add(value);
    m_arrivalTimes.Add(now);
    if (!m_adaptive || count == 0)
        return;
    const uint64_t spacing = uint64_t(now) - uint64_t(m_arrivalTimes[count - 1]);
    // The old estimate weighs four fifths: 100 ms and a spacing of 200 ms give 120.
    m_interval = (4 * m_interval + spacing) / 5;
    if (m_interval > m_maxInterval)
        m_interval = m_maxInterval;
}

double QuentValueSmoother::GetValue()
{
    for (;;) {
        const uint64_t now = uint64_t(QuentMonotonicMs());
        if (m_samples.GetCount() == 0)
            return 0.0;
        if (m_samples.GetCount() == 1)
            return m_samples[0];
        const uint64_t first = uint64_t(m_arrivalTimes[0]);
        const uint64_t second = uint64_t(m_arrivalTimes[1]);
        uint64_t span = second - first;
        if (m_interval < span)
            span = m_interval;
        const uint64_t elapsed = now - second;
        // With 10 at 0 ms, 20 at 200 ms and an interval of 120, the value at 260 ms is 15. A zero
        // span never reaches the division, as elapsed cannot be below it.
        if (elapsed < span)
            return m_samples[0] + (m_samples[1] - m_samples[0]) * double(elapsed) / double(span);
        m_samples.RemoveAt(0);
        m_arrivalTimes.RemoveAt(0);
    }
}
