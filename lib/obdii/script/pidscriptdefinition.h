#pragma once
// The description of one script parameter, read from a PID script file (".psf") or handed in by
// the application.
#include <cstdint>

#include "base/text/pstring.h"

struct PidScriptDefinition
{
    PString UniqueId;
    PString Name;
    PString Category;
    // Given by whoever loads the definition; files carry one but it is not read.
    PString Manufacturer;
    PString EnglishUnits;
    PString MetricUnits;
    int32_t Priority = 0;
    int32_t EnglishPrecision = 0;
    int32_t MetricPrecision = 0;
    int32_t ExecutionOrder = 0;
    PString Script;

    // Back to the empty definition.
    void Clear();
};
