#include "obdii/diagnostics/obdiio2sensorlocations.h"

#include "obdii/messages/obdiij1979request.h"
#include "obdii/messages/obdiimessage.h"

namespace {

// Fuel-system states are single bits, and no bit says the system is not there; a byte with
// several bits, or one the standard does not name, is unknown.
uint32_t FuelSystemState(uint8_t byte)
{
    switch (byte) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x04:
    case 0x08:
    case 0x10:
        return byte;
    default:
        return kObdiiFuelSystemUnknown;
    }
}

} // namespace

ObdiiStatus J1979ReadO2SensorsPresent(ObdiiInstance *instance, ObdiiO2SensorLocations &out,
                                      uint8_t pid)
{
    ObdiiMessage reply;
    ObdiiStatus status = J1979Exchange(instance, {0x01, pid}, reply);
    if (status != kStatusSuccess)
        return status;
    const uint8_t present = reply.GetDataByte(2);
    for (uint32_t i = 0; i < 8; ++i)
        out.present[i] = present >> i & 1;
    return kStatusSuccess;
}

ObdiiStatus J1979ReadFuelSystemStatus(ObdiiInstance *instance, ObdiiO2SensorLocations &out)
{
    ObdiiMessage reply;
    ObdiiStatus status = J1979Exchange(instance, {0x01, 0x03}, reply);
    if (status != kStatusSuccess)
        return status;
    out.fuelSystem1Status = FuelSystemState(reply.GetDataByte(2));
    out.fuelSystem2Status = FuelSystemState(reply.GetDataByte(3));
    return kStatusSuccess;
}

ObdiiStatus J1979ReadO2SensorLocations(ObdiiInstance *instance, ObdiiO2SensorLocations &out)
{
    out = ObdiiO2SensorLocations();
    if (J1979ReadO2SensorsPresent(instance, out, 0x13) != kStatusSuccess) {
        ObdiiStatus status = J1979ReadO2SensorsPresent(instance, out, 0x1D);
        if (status != kStatusSuccess)
            return status;
        out.layout = kObdiiO2LayoutFourBanks;
    }
    return J1979ReadFuelSystemStatus(instance, out);
}
