#pragma once
// The results of a dyno pull: engine power and torque over engine speed, computed from road speed
// over time, the tire diameter, the drive ratio and the vehicle's weight (the power that
// accelerates the vehicle's mass; no rolling, air or drivetrain losses). The dyno chart reads
// them through its iterator.
#include <cstddef>
#include <cstdint>

#include "brevik/tools/dynodatapoint.h"
#include "pgraphics/chart/pchartdatasource.h"

class DynoFramePidArray;
struct ObdiiPidValue;

class DynoDataSource : public PChartDataSource
{
public:
    static constexpr double kRpmFactor = 336.0;
    static constexpr double kMphToFeetPerSecond = 1.4666666666666666;
    static constexpr double kFeetPerSecondSquaredToG = 0.031080997078386276;
    static constexpr double kFootPoundsPerSecondToHP = 0.0018181818181818182;
    static constexpr double kTorqueFactor = 5252.0;
    static constexpr double kHPToKW = 0.745699872;
    static constexpr double kFtLbsToNm = 1.35581795;
    static constexpr double kMphToKmh = 1.609344;

    DynoDataSource() = default;
    ~DynoDataSource() override = default;

    PChartDataSourceIterator *CreateIterator(double minimumX, double maximumX, int parameter) override;

    // New points from the samples and the specs, smoothed, with a new summary. Fewer than two
    // samples of rising speed keep the previous results; specs that are not above 0 leave no
    // points. Only the pull itself counts: the rise before the last pause (FindPullStart) and the
    // points before the steady rise (FindSteadyStart) are left out. The smoothing spans
    // smoothFactor seconds (SmoothOverTime), whatever the adapter's rate. The samples are not
    // changed.
    void CalcResults(const DynoFramePidArray &samples, double finalDriveRatio, double tireDiameter,
                     double weightPounds, double smoothFactor);
    static double CalcEngineRpmFromSpeed(double speedMph, double finalDriveRatio, double tireDiameter);

    // The point's value at index (clamped into the array, which must not be empty), in display
    // units when convert is set.
    double GetPower(const DynoDataPointArray &points, int index, bool convert) const;
    double GetTorque(const DynoDataPointArray &points, int index, bool convert) const;

    // Each point's power and torque become the mean of the unsmoothed values within
    // windowCount / 2 points either side, the ends repeated.
    void SmoothResults(uint32_t windowCount);
    // Each point's torque becomes the time-weighted mean of the unsmoothed points whose mid times
    // lie within spanMs / 2 of its own (the mean accelerating force: the speed gained over that
    // time), and its power that torque at its own engine speed. So a fast adapter's many short,
    // quantised steps give the same curve as a slow one's few. A span not above 0 leaves the
    // points as they are.
    void SmoothOverTime(double spanMs);
    void UpdateSummary();

    double GetMaxPower() const { return m_maxPower; }
    double GetMaxPowerRpm() const { return m_maxPowerRpm; }
    double GetMaxTorque() const { return m_maxTorque; }
    double GetMaxTorqueRpm() const { return m_maxTorqueRpm; }
    double GetMinRpm() const { return m_minRpm; }
    double GetMaxRpm() const { return m_maxRpm; }

    bool IsMetricUnits() const { return m_metric; }
    void SetMetricUnits(bool metric);

    const DynoDataPointArray &GetDataPoints() const { return m_points; }

    // How many samples the computation keeps: the run of strictly rising speeds.
    static size_t CountRisingSpeeds(const DynoFramePidArray &samples);
    // The index of the first point of the steady rise: the leading points whose accelerating
    // force is more than kSteadyForceFactor times the pull's median are passed over (0 for pulls
    // of fewer than kLeastPointsForSteadyStart points).
    static constexpr double kSteadyForceFactor = 2.0;
    static constexpr size_t kLeastPointsForSteadyStart = 5;
    static size_t FindSteadyStart(const DynoDataPointArray &points);
    // The index (into `rising`, the indexes of the samples whose speed rose) of the rising sample
    // the pull starts from: after the last time of more than kLongestPullStepMs in which the
    // samples showed the car holding or losing speed (rolling in the pull gear before the driver
    // floored it), so the launch and the gear changes before it are no part of the pull. A
    // pause of the samples themselves keeps the pull.
    static constexpr uint32_t kLongestPullStepMs = 2000;
    static size_t FindPullStart(const DynoFramePidArray &samples, const std::vector<size_t> &rising);
    // The span of a smooth factor: one second per unit, never below 0.
    static double GetSmoothingSpanMs(double smoothFactor);
    // The span the points are smoothed over: that of the factor, widened for a slow adapter to
    // hold kLeastPointsPerSpan points of the median duration (a factor of 0 stays 0).
    static constexpr double kLeastPointsPerSpan = 20.0;
    static double GetSmoothingSpan(const DynoDataPointArray &points, double smoothFactor);

    // Samples per second of the capture, at least 3: the smoothing window of a factor of 1.
    static uint32_t GetSmoothingBase(const DynoFramePidArray &samples);
    // base x factor truncated, never below 0.
    static uint32_t GetSmoothingCount(uint32_t base, double smoothFactor);

private:
    void ClearResults();
    void AddPoint(const ObdiiPidValue &previous, const ObdiiPidValue &current, double finalDriveRatio,
                  double tireDiameter, double weightPounds);

    DynoDataPointArray m_points;
    double m_maxPower = 0.0;
    double m_maxPowerRpm = 0.0;
    double m_maxTorque = 0.0;
    double m_maxTorqueRpm = 0.0;
    double m_minRpm = 0.0;
    double m_maxRpm = 0.0;
    bool m_metric = false;
};
