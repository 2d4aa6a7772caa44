#pragma once
// The readiness monitors of the primary ECU (Mode $01 PID $01): three continuous monitors and
// up to eight non-continuous ones, each not supported, complete or incomplete. Byte B bit 3 says
// whether the engine is spark or compression ignition; the non-continuous bits are named by it.
#include <cstdint>
#include <vector>

#include "obdii/obdiistatus.h"

class ObdiiInstance;

enum : uint32_t {
    kObdiiMonitorNotSupported = 1,
    kObdiiMonitorComplete = 2,
    kObdiiMonitorIncomplete = 3,
};

// Indexes into ObdiiMonitorStatus::states, in the order of the reply's bits, named as on a
// spark-ignition engine. Index 3 is byte B bit 3, the ignition type: never a monitor.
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
    // 1 when byte B bit 3 is set: a compression-ignition (diesel) engine.
    uint32_t compressionIgnition = 0;
};

// One monitor a vehicle of an ignition type has: its index into the states and its name.
struct ObdiiMonitorRow
{
    uint32_t index;
    const char *name;
};

// The name of the monitor at index on an engine of that ignition type; null for the ignition bit
// and for the bits that are reserved on that type.
const char *J1979MonitorName(uint32_t index, bool compressionIgnition);
// The continuous (indexes 0-3) or the non-continuous monitors of that ignition type, in the
// order of the reply's bits, without the ignition bit and the reserved ones.
std::vector<ObdiiMonitorRow> J1979MonitorRows(bool compressionIgnition, bool continuous);

// 107 without an open interface, 200 not sent, 201 no answer from the primary ECU, 203 refused,
// 206 an answer too short to hold bytes B to D. Every state is 0 unless the read succeeds; the
// ignition bit's state (index 3) is always 0.
ObdiiStatus J1979ReadMonitorStatus(ObdiiInstance *instance, ObdiiMonitorStatus &out);
