#pragma once
// The spacing of one kind of axis mark: ticks, grid lines or labels lie at the origin plus whole
// multiples of the interval (in data values).
class PChartAxisIntervalInfo {
public:
    PChartAxisIntervalInfo() = default;
    PChartAxisIntervalInfo(double interval, double origin) : interval(interval), origin(origin) {}
    virtual ~PChartAxisIntervalInfo() = default;
    PChartAxisIntervalInfo(const PChartAxisIntervalInfo &) = default;
    PChartAxisIntervalInfo &operator=(const PChartAxisIntervalInfo &) = default;

    // Walkable: above 0 and finite. Any other interval draws no marks.
    bool IsUsable() const;

    double interval = 1.0;
    double origin = 0.0;
};
