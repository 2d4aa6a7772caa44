#pragma once
// The readiness monitors of the primary ECU (Mode $01 PID $01): four continuous monitors and
// eight non-continuous ones, each not supported, complete or incomplete.
#include <cstdint>

#include "obdii/obdiistatus.h"

class ObdiiInstance;

enum : uint32_t {
    kObdiiMonitorNotSupported = 1,
    kObdiiMonitorComplete = 2,
    kObdiiMonitorIncomplete = 3,
};

// Indexes into ObdiiMonitorStatus::states, in the order of the reply's bits.
enum : uint32_t {
    kObdiiMonitorMisfire = 0,
    kObdiiMonitorFuelSystem = 1,
    kObdiiMonitorComprehensiveComponent = 2,
    kObdiiMonitorReserved = 3,
    kObdiiMonitorCatalyst = 4,
    kObdiiMonitorHeatedCatalyst = 5,
    kObdiiMonitorEvaporativeSystem = 6,
    kObdiiMonitorSecondaryAirSystem = 7,
    kObdiiMonitorAcSystem = 8,
    kObdiiMonitorOxygenSensor = 9,
    kObdiiMonitorOxygenSensorHeater = 10,
    kObdiiMonitorEgrSystem = 11,
    kObdiiMonitorCount = 12,
};

struct ObdiiMonitorStatus
{
    uint32_t states[kObdiiMonitorCount] = {};
};

// 107 without an open interface, 200 not sent, 201 no answer from the primary ECU. Every state is
// 0 unless the read succeeds.
ObdiiStatus J1979ReadMonitorStatus(ObdiiInstance *instance, ObdiiMonitorStatus &out);
