#pragma once
// One computed point of a dyno pull, between two consecutive usable speed samples. Power and
// torque are always stored in horsepower and lb-ft; the source converts them for display.
#include <cstdint>
#include <vector>

struct DynoDataPoint {
    // Mid time of the two samples, milliseconds, truncated.
    uint32_t SampleTime = 0;
    double PowerHP = 0.0;
    double TorqueFtLbs = 0.0;
    double EngineRPM = 0.0;
    // Mean road speed of the two samples.
    double SpeedMPH = 0.0;
    double SpeedKMH = 0.0;
    // Time between the two samples, milliseconds: the point's weight in the smoothing.
    double DurationMs = 0.0;
};

// In computation order, which is the order of rising road speed.
using DynoDataPointArray = std::vector<DynoDataPoint>;
