#pragma once
// One scaled parameter value: what the logging callback, the value lookups and the log files pass.
#include <cstdint>

#include "base/pstring.h"

enum : uint32_t {
    kObdiiPidValueNone = 0,
    kObdiiPidValueNumber = 1,
    kObdiiPidValueText = 2,
};

struct ObdiiPidValue
{
    PString UniqueId;
    // Carried along unchanged by the core; the application gives it its meaning.
    PString SecondText;
    uint32_t PidValueType = kObdiiPidValueNone;
    double EnglishValue = 0.0;
    double MetricValue = 0.0;
    PString EnglishValueString;
    PString MetricValueString;
    // Milliseconds since the capture started.
    uint32_t TimeStamp = 0;

    // Empties every field except the second text.
    void Reset();
};
