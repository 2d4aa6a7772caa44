#include "obdii/diagnostics/obdiio2sensortestresults.h"

#include "obdii/diagnostics/obdiio2sensorlocations.h"
#include "obdii/messages/obdiij1979request.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/obdiistatus.h"
#include "obdii/obdiitrace.h"

namespace {

// Mode $05 scalings by test id (value, minimum and maximum per count, or fixed limits).
struct Mode05Scaling
{
    uint8_t firstId;
    uint8_t lastId;
    double step;
    // Threshold tests report a value only; their limits are the sensor's range.
    bool fixedLimits;
};

const Mode05Scaling kMode05Scalings[] = {
    {0x01, 0x04, 0.005, true},  // threshold and switch-point voltages
    {0x05, 0x06, 0.004, false}, // switch times
    {0x07, 0x08, 0.005, false}, // minimum and maximum sensor voltage
    {0x09, 0x0A, 0.04, false},  // time between transitions, sensor period
};

// Mode $06 unit-and-scaling ids the oxygen-sensor tests use.
bool Mode06Step(uint8_t unitAndScaling, double &step)
{
    switch (unitAndScaling) {
    case 0x0A:
        step = 0.000122; // volts
        return true;
    case 0x10:
        step = 0.001; // seconds
        return true;
    default:
        return false;
    }
}

uint16_t WordAt(const ObdiiMessage &reply, uint32_t index)
{
    return static_cast<uint16_t>(reply.GetDataByte(index) << 8 | reply.GetDataByte(index + 1));
}

} // namespace

ObdiiStatus J1979GetO2SensorMask(uint32_t bank, uint32_t sensor, uint32_t layout, uint8_t &mask)
{
    if (layout == kObdiiO2LayoutTwoBanks && bank >= 1 && bank <= 2 && sensor >= 1 && sensor <= 4) {
        mask = static_cast<uint8_t>(1u << ((sensor - 1) + (bank == 2 ? 4 : 0)));
        return kStatusSuccess;
    }
    if (layout == kObdiiO2LayoutFourBanks && bank >= 1 && bank <= 4 && sensor >= 1 &&
        sensor <= 2) {
        mask = static_cast<uint8_t>(1u << ((2 * bank - 2) + (sensor == 2 ? 1 : 0)));
        return kStatusSuccess;
    }
    return kStatusInvalidO2Sensor;
}

ObdiiStatus J1979GetO2SensorId(uint32_t bank, uint32_t sensor, uint8_t &id)
{
    if (bank < 1 || bank > 4 || sensor < 1 || sensor > 4)
        return kStatusInvalidO2Sensor;
    id = static_cast<uint8_t>(4 * (bank - 1) + sensor);
    return kStatusSuccess;
}

ObdiiStatus J1979ReadO2SensorTestValue(ObdiiInstance *instance, uint8_t sensorMask,
                                       uint8_t testId, ObdiiO2TestResult &out)
{
    const Mode05Scaling *scaling = nullptr;
    for (const Mode05Scaling &candidate : kMode05Scalings) {
        if (testId >= candidate.firstId && testId <= candidate.lastId)
            scaling = &candidate;
    }
    ObdiiMessage reply;
    ObdiiStatus status = J1979Exchange(instance, {0x05, testId, sensorMask}, reply);
    if (status != kStatusSuccess || !scaling)
        return status;
    // $45 test-id sensor value minimum maximum.
    if (!reply.HasDataBytes(3, scaling->fixedLimits ? 1 : 3))
        return kStatusMessageTooShort;
    out.value = reply.GetDataByte(3) * scaling->step;
    if (scaling->fixedLimits) {
        out.minimum = 0.0;
        out.maximum = 1.275;
    } else {
        out.minimum = reply.GetDataByte(4) * scaling->step;
        out.maximum = reply.GetDataByte(5) * scaling->step;
    }
    out.present = 1;
    return kStatusSuccess;
}

ObdiiStatus J1979ReadO2SensorTestResultsNonCan(ObdiiInstance *instance, uint32_t bank,
                                               uint32_t sensor, uint32_t layout,
                                               ObdiiO2SensorTestResults &out)
{
    out.anyResult = 0;
    uint8_t mask = 0;
    ObdiiStatus status = J1979GetO2SensorMask(bank, sensor, layout, mask);
    if (status != kStatusSuccess)
        return status;
    out.layout = layout;
    out.bank = bank;
    out.sensor = sensor;
    for (uint32_t i = 0; i < kObdiiO2TestCount; ++i) {
        ObdiiO2TestResult &result = out.results[i];
        result.present = 0;
        // A test the sensor lacks is simply left out.
        J1979ReadO2SensorTestValue(instance, mask, static_cast<uint8_t>(i + 1), result);
        if (result.present)
            out.anyResult = 1;
    }
    return kStatusSuccess;
}

ObdiiStatus J1979ScaleO2TestResultCan(ObdiiInstance *instance, uint8_t id,
                                      ObdiiO2SensorTestResults &out)
{
    ObdiiMessage reply;
    ObdiiStatus status = J1979Exchange(instance, {0x06, id}, reply);
    if (status != kStatusSuccess)
        return status;
    // $46, then records of monitor id, test id, unit-and-scaling id, value, minimum, maximum.
    const uint32_t count = reply.GetDataByteCount();
    const uint32_t records = count > 1 ? (count - 1) / 9 : 0;
    for (uint32_t r = 0; r < records; ++r) {
        const uint32_t at = 1 + 9 * r;
        const uint8_t testId = reply.GetDataByte(at + 1);
        const uint8_t unitAndScaling = reply.GetDataByte(at + 2);
        if (testId < 1 || testId > kObdiiO2TestCount)
            continue;
        double step = 0.0;
        if (!Mode06Step(unitAndScaling, step)) {
            ObdiiTracePrint(kObdiiTraceError,
                            u"Unsupported unit and scaling id (0x%02x) for oxygen sensor test "
                            u"results.",
                            unitAndScaling);
            ObdiiTracePrint(kObdiiTraceError, u"Contact your software vendor to add support for "
                                              u"this.");
            continue;
        }
        ObdiiO2TestResult &result = out.results[testId - 1];
        result.value = WordAt(reply, at + 3) * step;
        result.minimum = WordAt(reply, at + 5) * step;
        result.maximum = WordAt(reply, at + 7) * step;
        result.present = 1;
    }
    return kStatusSuccess;
}

ObdiiStatus J1979ReadO2SensorTestResultsCan(ObdiiInstance *instance, uint32_t bank,
                                            uint32_t sensor, uint32_t layout,
                                            ObdiiO2SensorTestResults &out)
{
    out.anyResult = 0;
    uint8_t id = 0;
    ObdiiStatus status = J1979GetO2SensorId(bank, sensor, id);
    if (status != kStatusSuccess)
        return status;
    out.layout = layout;
    out.bank = bank;
    out.sensor = sensor;
    for (ObdiiO2TestResult &result : out.results)
        result.present = 0;
    status = J1979ScaleO2TestResultCan(instance, id, out);
    if (status != kStatusSuccess)
        return status;
    for (const ObdiiO2TestResult &result : out.results) {
        if (result.present)
            out.anyResult = 1;
    }
    return kStatusSuccess;
}
