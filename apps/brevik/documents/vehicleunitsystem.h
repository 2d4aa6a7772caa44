#pragma once
// The unit system the vehicle's settings give a parameter: what the pages' items that follow the
// vehicle show it in, whatever kind of page they are on.
#include <cstdint>

#include "base/text/pstring.h"

// 1 English or 0 Metric, from the open configuration's record of the parameter (the PID Config
// page's choice); 0, where every parameter starts, without a configuration or a record.
int32_t GetVehicleUnitSystem(const PString &uniqueId);
