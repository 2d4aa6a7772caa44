#pragma once
// Where the vehicle has oxygen sensors (Mode $01 PID $13, or PID $1D on vehicles with four
// banks) and the state of its two fuel systems (PID $03), as the primary ECU reports them.
#include <cstdint>

#include "obdii/obdiistatus.h"

class ObdiiInstance;

enum : uint32_t {
    // PID $13: bits 0-3 bank 1 sensors 1-4, bits 4-7 bank 2 sensors 1-4.
    kObdiiO2LayoutTwoBanks = 0,
    // PID $1D: two bits a bank, banks 1 to 4.
    kObdiiO2LayoutFourBanks = 1,
};

// A fuel-system state byte that is no single state (several bits, or an unknown one).
constexpr uint32_t kObdiiFuelSystemUnknown = 0x100;

struct ObdiiO2SensorLocations
{
    uint32_t layout = kObdiiO2LayoutTwoBanks;
    // Bit i of the sensors-present byte, 0 or 1.
    uint32_t present[8] = {};
    // $01, $02, $04, $08 or $10; 0 when the vehicle reports no such fuel system ($00, as a car
    // with one fuel system answers for the second); kObdiiFuelSystemUnknown for anything else
    // and before a read.
    uint32_t fuelSystem1Status = kObdiiFuelSystemUnknown;
    uint32_t fuelSystem2Status = kObdiiFuelSystemUnknown;
};

// PID $13, and PID $1D when $13 fails; then the fuel-system status, whose result is the answer.
ObdiiStatus J1979ReadO2SensorLocations(ObdiiInstance *instance, ObdiiO2SensorLocations &out);
// The present flags from the sensors-present byte of the PID ($13 or $1D).
ObdiiStatus J1979ReadO2SensorsPresent(ObdiiInstance *instance, ObdiiO2SensorLocations &out,
                                      uint8_t pid);
ObdiiStatus J1979ReadFuelSystemStatus(ObdiiInstance *instance, ObdiiO2SensorLocations &out);
