#pragma once
// Lets a bound number glide from one sample to the next: samples are queued with their arrival
// times (monotonic clock) and the shown value moves in a straight line between the two oldest
// over the interval estimate, which follows the arrival spacing when adaptive, capped at the
// maximum. Repeated samples are queued once.
#include <cstdint>

#include "base/core/parray.h"

class QuentValueSmoother {
public:
    void AddSample(double value);
    // Drops the samples the glide has passed.
    double GetValue();
    void SetAdaptive(bool adaptive) { m_adaptive = adaptive; }
    void SetMaxInterval(uint64_t ms) { m_maxInterval = ms; }
    bool IsAdaptive() const { return m_adaptive; }
    uint64_t GetInterval() const { return m_interval; }
    uint64_t GetMaxInterval() const { return m_maxInterval; }
    uint32_t GetSampleCount() const { return m_samples.GetCount(); }

private:
    PArrayFloat64 m_samples;
    PArrayInt64 m_arrivalTimes;
    bool m_adaptive = true;
    uint64_t m_interval = 100;
    uint64_t m_maxInterval = 500;
};
