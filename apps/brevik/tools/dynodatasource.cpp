#include "brevik/tools/dynodatasource.h"

#include <cmath>
#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "brevik/app/consolelog.h"
#include "brevik/tools/dynodatasourceiterator.h"
#include "brevik/tools/dynoframepidarray.h"

namespace {

bool IsUsableSpec(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// The run of strictly rising metric speeds: a sample not above the last one kept is dropped.
DynoFramePidArray KeepRisingSpeeds(const DynoFramePidArray &samples, std::vector<size_t> *indexes = nullptr)
{
    DynoFramePidArray rising;
    for (size_t i = 0; i < samples.GetCount(); ++i) {
        if (rising.IsEmpty() || samples[i].m_metricValue > rising.Last().m_metricValue) {
            rising.Add(samples[i]);
            if (indexes)
                indexes->push_back(i);
        }
    }
    return rising;
}

} // namespace

size_t DynoDataSource::CountRisingSpeeds(const DynoFramePidArray &samples)
{
    return KeepRisingSpeeds(samples).GetCount();
}

size_t DynoDataSource::FindSteadyStart(const DynoDataPointArray &points)
{
    if (points.size() < kLeastPointsForSteadyStart)
        return 0;
    // A point's power over its speed is its accelerating force: at a start from standstill the
    // first samples (a speed that jumps a step within a few milliseconds) give forces of many g.
    std::vector<double> forces;
    forces.reserve(points.size());
    for (const DynoDataPoint &point : points)
        forces.push_back(point.SpeedMPH > 0.0 ? point.PowerHP / point.SpeedMPH : 0.0);
    std::vector<double> sorted = forces;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = sorted[sorted.size() / 2];
    if (!(median > 0.0))
        return 0;
    size_t start = 0;
    while (start < forces.size() && !(forces[start] <= kSteadyForceFactor * median))
        ++start;
    return start;
}

size_t DynoDataSource::FindPullStart(const DynoFramePidArray &samples, const std::vector<size_t> &rising)
{
    // Between two rising samples the car held or lost speed when samples came in between; a
    // stretch of that longer than kLongestPullStepMs ends what came before. A time without any
    // sample (an adapter that paused) says nothing of the car and keeps the pull whole.
    size_t start = rising.empty() ? 0 : rising.size() - 1;
    while (start > 0) {
        const size_t before = rising[start - 1];
        const size_t after = rising[start];
        const bool heldBetween =
            after > before + 1 && samples[after - 1].m_timestamp - samples[before].m_timestamp > kLongestPullStepMs;
        if (heldBetween)
            break;
        --start;
    }
    return start;
}

double DynoDataSource::GetSmoothingSpanMs(double smoothFactor)
{
    if (!(smoothFactor > 0.0))
        return 0.0;
    // A day is more than any pull: the mean of the whole pull then.
    return std::min(smoothFactor, 86400.0) * 1000.0;
}

double DynoDataSource::GetSmoothingSpan(const DynoDataPointArray &points, double smoothFactor)
{
    const double span = GetSmoothingSpanMs(smoothFactor);
    if (!(span > 0.0) || points.empty())
        return span;
    // A slow adapter's few, coarse steps: at least kLeastPointsPerSpan of them, else the
    // highest of the few-point means stands above the car's curve.
    std::vector<double> durations;
    durations.reserve(points.size());
    for (const DynoDataPoint &point : points)
        durations.push_back(point.DurationMs);
    std::nth_element(durations.begin(), durations.begin() + durations.size() / 2, durations.end());
    return std::max(span, kLeastPointsPerSpan * durations[durations.size() / 2]);
}

PChartDataSourceIterator *DynoDataSource::CreateIterator(double minimumX, double maximumX, int parameter)
{
    return new DynoDataSourceIterator(*this, minimumX, maximumX, parameter);
}

double DynoDataSource::CalcEngineRpmFromSpeed(double speedMph, double finalDriveRatio, double tireDiameter)
{
    return speedMph * kRpmFactor * finalDriveRatio / tireDiameter;
}

uint32_t DynoDataSource::GetSmoothingBase(const DynoFramePidArray &samples)
{
    constexpr uint32_t kLeast = 3;
    const size_t count = samples.GetCount();
    if (count < 2)
        return kLeast;
    uint32_t sum = 0;
    for (size_t i = 1; i < count; ++i)
        sum += samples[i].m_timestamp - samples[i - 1].m_timestamp;
    const uint32_t mean = static_cast<uint32_t>(sum / (count - 1));
    // Stamps closer than a millisecond apart on average: as many samples a second as can be.
    if (mean == 0)
        return kLeast;
    const uint32_t base = 1000 / mean;
    return base < kLeast ? kLeast : base;
}

uint32_t DynoDataSource::GetSmoothingCount(uint32_t base, double smoothFactor)
{
    const double count = static_cast<double>(base) * smoothFactor;
    if (!(count > 0.0))
        return 0;
    if (count >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    return static_cast<uint32_t>(static_cast<int32_t>(count));
}

void DynoDataSource::CalcResults(const DynoFramePidArray &samples, double finalDriveRatio, double tireDiameter,
                                 double weightPounds, double smoothFactor)
{
    std::vector<size_t> risingIndexes;
    const DynoFramePidArray rising = KeepRisingSpeeds(samples, &risingIndexes);
    if (rising.GetCount() < 2)
        return;
    ClearResults();
    // A diameter, ratio or weight that is not above 0 would give infinite or meaningless
    // curves: no points then.
    if (!IsUsableSpec(finalDriveRatio) || !IsUsableSpec(tireDiameter) || !IsUsableSpec(weightPounds))
        return;
    // Begun at idle, the samples hold the launch through the lower gears too: its engine speeds,
    // derived for the pull's gear, lie below the pull and its forces above it.
    const size_t pullStart = FindPullStart(samples, risingIndexes);
    if (pullStart > 0)
        LogDebug(u"Dyno: %u samples before the pull left out.", static_cast<uint32_t>(pullStart));
    for (size_t i = pullStart + 1; i < rising.GetCount(); ++i)
        AddPoint(rising[i - 1], rising[i], finalDriveRatio, tireDiameter, weightPounds);
    // The smoothing repeats the first point over half its window, which carried a start-up spike
    // into the maxima ("272 hp at 117 RPM" from standstill): the curve begins where the engine
    // speed first rises steadily.
    const size_t steadyStart = FindSteadyStart(m_points);
    if (steadyStart > 0) {
        LogDebug(u"Dyno: %u points before the steady rise left out.", static_cast<uint32_t>(steadyStart));
        m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(steadyStart));
    }
    const double span = GetSmoothingSpan(m_points, smoothFactor);
    LogDebug(u"Smoothing results over %g ms.", span);
    SmoothOverTime(span);
    UpdateSummary();
}

void DynoDataSource::AddPoint(const ObdiiPidValue &previous, const ObdiiPidValue &current,
                              double finalDriveRatio, double tireDiameter, double weightPounds)
{
    const double s1 = previous.m_englishValue;
    const double s2 = current.m_englishValue;
    const double t1 = previous.m_timestamp;
    const double t2 = current.m_timestamp;
    // Two samples of the same instant have no acceleration to measure.
    if (t2 == t1)
        return;
    const double acceleration = (s2 - s1) / ((t2 - t1) * 0.001);
    const double speed = (s2 + s1) * 0.5;
    const double feetPerSecond = speed * kMphToFeetPerSecond;
    const double feetPerSecondSquared = acceleration * kMphToFeetPerSecond;
    const double gs = feetPerSecondSquared * kFeetPerSecondSquaredToG;
    const double force = gs * weightPounds;

    DynoDataPoint point;
    point.PowerHP = force * feetPerSecond * kFootPoundsPerSecondToHP;
    point.SampleTime = static_cast<uint32_t>((t2 + t1) * 0.5);
    point.SpeedMPH = speed;
    point.SpeedKMH = speed * kMphToKmh;
    point.DurationMs = t2 - t1;
    point.EngineRPM = CalcEngineRpmFromSpeed(speed, finalDriveRatio, tireDiameter);
    point.TorqueFtLbs = kTorqueFactor / point.EngineRPM * point.PowerHP;
    m_points.push_back(point);
    LogDebug(u"Dyno: Speed1: %g Speed2: %g Time1: %g Time2: %g AccelerationMphPerSecond: %g "
             u"SpeedFeetPerSecond: %g AccelerationFeetPerSecPerSec: %g AccelerationGs: %g ForcePounds: %g "
             u"PowerHP: %g SampleTime: %u DataPoint.SpeedMPH: %g DataPoint.SpeedKMH: %g "
             u"DataPoint.EngineRPM: %g DataPoint.TorqueFtLbs: %g",
             s1, s2, t1, t2, acceleration, feetPerSecond, feetPerSecondSquared, gs, force, point.PowerHP,
             point.SampleTime, point.SpeedMPH, point.SpeedKMH, point.EngineRPM, point.TorqueFtLbs);
}

void DynoDataSource::ClearResults()
{
    m_points.clear();
    m_maxPower = m_maxPowerRpm = m_maxTorque = m_maxTorqueRpm = m_minRpm = m_maxRpm = 0.0;
}

double DynoDataSource::GetPower(const DynoDataPointArray &points, int index, bool convert) const
{
    const int last = static_cast<int>(points.size()) - 1;
    const double power = points[static_cast<size_t>(index < 0 ? 0 : index > last ? last : index)].PowerHP;
    return convert && m_metric ? power * kHPToKW : power;
}

double DynoDataSource::GetTorque(const DynoDataPointArray &points, int index, bool convert) const
{
    const int last = static_cast<int>(points.size()) - 1;
    const double torque = points[static_cast<size_t>(index < 0 ? 0 : index > last ? last : index)].TorqueFtLbs;
    return convert && m_metric ? torque * kFtLbsToNm : torque;
}

void DynoDataSource::SmoothResults(uint32_t windowCount)
{
    if (m_points.empty())
        return;
    const DynoDataPointArray unsmoothed = m_points;
    const int64_t half = windowCount / 2;
    const double width = static_cast<double>(2 * half + 1);
    const int64_t count = static_cast<int64_t>(m_points.size());
    for (int64_t i = 0; i < count; ++i) {
        double power = 0.0;
        double torque = 0.0;
        for (int64_t j = i - half; j <= i + half; ++j) {
            // Clamped here so that the index fits GetPower's int.
            const int index = static_cast<int>(j < 0 ? 0 : j >= count ? count - 1 : j);
            power += GetPower(unsmoothed, index, false);
            torque += GetTorque(unsmoothed, index, false);
        }
        m_points[static_cast<size_t>(i)].PowerHP = power / width;
        m_points[static_cast<size_t>(i)].TorqueFtLbs = torque / width;
    }
}

void DynoDataSource::SmoothOverTime(double spanMs)
{
    if (m_points.empty() || !(spanMs > 0.0))
        return;
    const DynoDataPointArray unsmoothed = m_points;
    const double half = spanMs * 0.5;
    // The points are in time order: the window's ends only move forward.
    size_t first = 0;
    size_t end = 0;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const double mid = unsmoothed[i].SampleTime;
        while (first < i && mid - unsmoothed[first].SampleTime > half)
            ++first;
        if (end <= i)
            end = i + 1;
        while (end < unsmoothed.size() && unsmoothed[end].SampleTime - mid <= half)
            ++end;
        // Torque is the accelerating force times a fixed lever: its time-weighted mean is the
        // mean force, m times the speed gained over the time; the power follows at the point's
        // own engine speed, so both curves stay one and a window cut short at an end of the pull
        // does not lift them.
        double time = 0.0;
        double twist = 0.0;
        for (size_t j = first; j < end; ++j) {
            time += unsmoothed[j].DurationMs;
            twist += unsmoothed[j].TorqueFtLbs * unsmoothed[j].DurationMs;
        }
        if (!(time > 0.0))
            continue;
        m_points[i].TorqueFtLbs = twist / time;
        m_points[i].PowerHP = m_points[i].TorqueFtLbs * m_points[i].EngineRPM / kTorqueFactor;
    }
}

void DynoDataSource::UpdateSummary()
{
    m_maxPower = m_maxPowerRpm = m_maxTorque = m_maxTorqueRpm = m_minRpm = m_maxRpm = 0.0;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const double rpm = m_points[i].EngineRPM;
        if (i == 0)
            m_minRpm = rpm;
        const double power = GetPower(m_points, static_cast<int>(i), true);
        if (power > m_maxPower) {
            m_maxPower = power;
            m_maxPowerRpm = rpm;
        }
        const double torque = GetTorque(m_points, static_cast<int>(i), true);
        if (torque > m_maxTorque) {
            m_maxTorque = torque;
            m_maxTorqueRpm = rpm;
        }
        if (rpm < m_minRpm)
            m_minRpm = rpm;
        if (rpm > m_maxRpm)
            m_maxRpm = rpm;
    }
}

void DynoDataSource::SetMetricUnits(bool metric)
{
    if (metric == m_metric)
        return;
    m_metric = metric;
    UpdateSummary();
}
