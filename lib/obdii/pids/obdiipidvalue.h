#pragma once
// One captured parameter value: the record in which the core hands values to the application and
// in which log frames keep them. Copied field by field wherever it is stored.
#include <cstdint>

#include "base/text/pstring.h"

// Kinds of a value: the two numeric fields hold a number; every other kind is a text value.
constexpr uint32_t kObdiiPidValueNone = 0;
constexpr uint32_t kObdiiPidValueNumber = 1;
constexpr uint32_t kObdiiPidValueText = 2;

struct ObdiiPidValue {
    PString m_uniqueId;
    PString m_dataId;
    uint32_t m_type = kObdiiPidValueNumber;
    double m_englishValue = 0.0;
    double m_metricValue = 0.0;
    PString m_englishText;
    PString m_metricText;
    // Milliseconds since the start of the capture that produced the value.
    uint32_t m_timestamp = 0;

    bool IsNumber() const { return m_type == kObdiiPidValueNumber; }
    // Empties every field but the data id, which the application gives its meaning and the core
    // carries along unchanged.
    void Reset()
    {
        m_uniqueId.Empty();
        m_type = kObdiiPidValueNone;
        m_englishValue = 0.0;
        m_metricValue = 0.0;
        m_englishText.Empty();
        m_metricText.Empty();
        m_timestamp = 0;
    }
};
