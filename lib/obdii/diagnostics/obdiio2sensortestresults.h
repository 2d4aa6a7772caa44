#pragma once
// The oxygen-sensor test results of one sensor: Mode $05 on the older buses (ten tests, one
// request each), Mode $06 on CAN (one request for the sensor's monitor id). Values are in volts
// or seconds.
#include <cstdint>

#include "obdii/obdiistatus.h"

class ObdiiInstance;

constexpr uint32_t kObdiiO2TestCount = 10;

struct ObdiiO2TestResult
{
    uint32_t present = 0;
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
};

struct ObdiiO2SensorTestResults
{
    uint32_t layout = 0;
    uint32_t bank = 0;
    uint32_t sensor = 0;
    // 1 when one of the results is present.
    uint32_t anyResult = 0;
    // Test ids $01 to $0A at index id - 1.
    ObdiiO2TestResult results[kObdiiO2TestCount];
};

// Mode $05: 1100 for a sensor the layout cannot have; a test that fails or goes unanswered is
// simply absent.
ObdiiStatus J1979ReadO2SensorTestResultsNonCan(ObdiiInstance *instance, uint32_t bank,
                                               uint32_t sensor, uint32_t layout,
                                               ObdiiO2SensorTestResults &out);
// The Mode $05 sensor bit for the layout of PID $13 (0) or $1D (1); 1100 out of range.
ObdiiStatus J1979GetO2SensorMask(uint32_t bank, uint32_t sensor, uint32_t layout, uint8_t &mask);
ObdiiStatus J1979ReadO2SensorTestValue(ObdiiInstance *instance, uint8_t sensorMask,
                                       uint8_t testId, ObdiiO2TestResult &out);

// Mode $06: 1100 out of range; the request's failure is the answer.
ObdiiStatus J1979ReadO2SensorTestResultsCan(ObdiiInstance *instance, uint32_t bank,
                                            uint32_t sensor, uint32_t layout,
                                            ObdiiO2SensorTestResults &out);
// The J1979 monitor id of bank 1-4, sensor 1-4.
ObdiiStatus J1979GetO2SensorId(uint32_t bank, uint32_t sensor, uint8_t &id);
ObdiiStatus J1979ScaleO2TestResultCan(ObdiiInstance *instance, uint8_t id,
                                      ObdiiO2SensorTestResults &out);
