#pragma once
// One of the user's PID scripts as the settings file keeps it, in the order its fields are
// stored. The worker's reload and test requests carry it to the core.
#include <cstdint>

#include "base/text/pstring.h"

struct PidScriptListItem
{
    PString UniqueId;
    PString Name;
    PString Category;
    PString Manufacturer;
    PString EnglishUnits;
    PString MetricUnits;
    int32_t Priority = 0;
    int32_t EnglishPrecision = 0;
    int32_t MetricPrecision = 0;
    int32_t ExecutionOrder = 0;
    PString PidScript; // the script's JavaScript text
};
