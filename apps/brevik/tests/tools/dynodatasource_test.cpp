// The dyno pull computation over speed samples: which samples count, the physics of each point,
// the smoothing over time whatever the adapter's rate, the pull apart from the launch before it,
// the smoothing window and its base, the summary with its units, numbers that would give infinite
// or undefined results, and the chart iterator's walk over an engine-speed range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <wx/debug.h>

#include "brevik/tools/dynodatasource.h"
#include "brevik/tools/dynodatasourceiterator.h"
#include "brevik/tools/dynoframepidarray.h"
#include "pgraphics/chart/pchartdatapid.h"

namespace {

constexpr double kRatio = 3.55;
constexpr double kDiameter = 25.681;
constexpr double kWeight = 3000.0;

struct Sample {
    double mph;
    uint32_t ms;
};

ObdiiPidValue Speed(double mph, uint32_t ms)
{
    ObdiiPidValue value;
    value.m_uniqueId = u"SAE.VSS";
    value.m_englishValue = mph;
    value.m_metricValue = mph * 1.609344;
    value.m_timestamp = ms;
    return value;
}

DynoFramePidArray Samples(const std::vector<Sample> &list)
{
    DynoFramePidArray samples;
    for (const Sample &s : list)
        samples.Add(Speed(s.mph, s.ms));
    return samples;
}

// A steady pull: speed rising by step mph every interval ms.
DynoFramePidArray Ramp(int count, double step, uint32_t interval)
{
    DynoFramePidArray samples;
    for (int i = 0; i < count; ++i)
        samples.Add(Speed(5.0 + step * i + 0.01 * i * i, 1000 + interval * static_cast<uint32_t>(i)));
    return samples;
}

// The power that accelerates the vehicle's mass (weight / g) from s1 to s2 mph in the time.
double ExpectedPower(double s1, double s2, double seconds, double weightPounds)
{
    const double feetPerSecondPerMph = 5280.0 / 3600.0;
    const double acceleration = (s2 - s1) * feetPerSecondPerMph / seconds;
    const double mass = weightPounds / 32.174;
    const double speed = (s1 + s2) * 0.5 * feetPerSecondPerMph;
    return mass * acceleration * speed / 550.0;
}

PChartDataPid Pid(const char16_t *id)
{
    PChartDataPid pid;
    pid.SetUniqueId(id);
    return pid;
}

TEST(DynoDataSourceTest, EachPointIsThePowerThatAcceleratesTheMassWithItsTorqueAndEngineSpeed)
{
    DynoDataSource source;
    source.CalcResults(Samples({{10, 1000}, {20, 2000}, {26, 2500}}), kRatio, kDiameter, kWeight, 0.0);
    const DynoDataPointArray &points = source.GetDataPoints();
    ASSERT_EQ(points.size(), 2u);

    EXPECT_NEAR(points[0].PowerHP, ExpectedPower(10, 20, 1.0, kWeight), 1e-3);
    EXPECT_NEAR(points[1].PowerHP, ExpectedPower(20, 26, 0.5, kWeight), 1e-3);
    EXPECT_EQ(points[0].SampleTime, 1500u);
    EXPECT_EQ(points[1].SampleTime, 2250u);
    EXPECT_DOUBLE_EQ(points[0].SpeedMPH, 15.0);
    EXPECT_DOUBLE_EQ(points[0].SpeedKMH, 15.0 * 1.609344);
    // 336 is 63360 inches a mile over 60 minutes over pi.
    EXPECT_NEAR(points[0].EngineRPM, 15.0 * 63360.0 / 60.0 / (M_PI * kDiameter) * kRatio, 0.5);
    for (const DynoDataPoint &point : points)
        EXPECT_NEAR(point.TorqueFtLbs, point.PowerHP * 5252.0 / point.EngineRPM, 1e-9);

    EXPECT_DOUBLE_EQ(DynoDataSource::CalcEngineRpmFromSpeed(60.0, 3.0, 24.0), 60.0 * 336.0 * 3.0 / 24.0);
}

TEST(DynoDataSourceTest, OnlyStrictlyRisingSpeedsCountButTheBaseCountsEverySample)
{
    // km/h 10, 10, 12, 11, 15: the second 10 and the 11 go.
    DynoFramePidArray samples;
    const double kmh[] = {10, 10, 12, 11, 15};
    for (int i = 0; i < 5; ++i) {
        ObdiiPidValue value = Speed(kmh[i] / 1.609344, 1000 + 50 * static_cast<uint32_t>(i));
        value.m_metricValue = kmh[i];
        samples.Add(value);
    }
    DynoDataSource source;
    source.CalcResults(samples, kRatio, kDiameter, kWeight, 0.0);
    ASSERT_EQ(source.GetDataPoints().size(), 2u);
    EXPECT_NEAR(source.GetDataPoints()[0].SpeedKMH, 11.0, 1e-9);
    EXPECT_NEAR(source.GetDataPoints()[1].SpeedKMH, 13.5, 1e-9);
    EXPECT_EQ(source.GetDataPoints()[0].SampleTime, 1050u);
    EXPECT_EQ(DynoDataSource::GetSmoothingBase(samples), 20u);
    // The caller's samples stay as they were.
    EXPECT_EQ(samples.GetCount(), 5u);
}

TEST(DynoDataSourceTest, TooFewRisingSamplesKeepThePreviousResults)
{
    DynoDataSource source;
    source.CalcResults(Ramp(30, 1.0, 100), kRatio, kDiameter, kWeight, 1.0);
    const DynoDataPointArray before = source.GetDataPoints();
    const double maxPower = source.GetMaxPower();
    ASSERT_EQ(before.size(), 29u);

    const DynoFramePidArray inputs[] = {
        DynoFramePidArray(),
        Samples({{30, 1000}}),
        Samples({{30, 1000}, {25, 1100}, {20, 1200}}),
        Samples({{30, 1000}, {30, 1100}}),
    };
    for (const DynoFramePidArray &input : inputs) {
        source.CalcResults(input, kRatio, kDiameter, kWeight, 1.0);
        ASSERT_EQ(source.GetDataPoints().size(), before.size()) << input.GetCount();
        EXPECT_EQ(source.GetDataPoints()[3].PowerHP, before[3].PowerHP);
        EXPECT_EQ(source.GetMaxPower(), maxPower);
    }
}

TEST(DynoDataSourceTest, TheSmoothingBaseIsSamplesASecondAtLeastThree)
{
    const struct {
        uint32_t interval;
        int count;
        uint32_t base;
    } cases[] = {
        {50, 10, 20}, {20, 10, 50}, {400, 10, 3}, {333, 10, 3}, {250, 10, 4},
        {0, 10, 3},   // every stamp equal: no division by a mean of 0
        {50, 1, 3},   {50, 0, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DynoDataSource::GetSmoothingBase(Ramp(c.count, 1.0, c.interval)), c.base) << c.interval;

    const struct {
        uint32_t base;
        double factor;
        uint32_t count;
    } counts[] = {
        {20, 1.0, 20}, {20, 0.5, 10}, {20, 0.0, 0}, {3, 0.34, 1}, {20, -1.0, 0}, {20, -1e12, 0},
        {20, std::nan(""), 0}, {20, 1e12, static_cast<uint32_t>(std::numeric_limits<int32_t>::max())},
    };
    for (const auto &c : counts)
        EXPECT_EQ(DynoDataSource::GetSmoothingCount(c.base, c.factor), c.count) << c.factor;
}

TEST(DynoDataSourceTest, SmoothingTakesTheMeanOfUnsmoothedNeighboursWithTheEndsRepeated)
{
    // Uneven steps so that every point differs.
    DynoFramePidArray samples = Ramp(12, 2.0, 50);
    DynoDataSource raw;
    raw.CalcResults(samples, kRatio, kDiameter, kWeight, 0.0);
    const DynoDataPointArray unsmoothed = raw.GetDataPoints();
    const int n = static_cast<int>(unsmoothed.size());
    ASSERT_EQ(n, 11);

    for (uint32_t window : {0u, 1u, 3u, 4u, 21u}) {
        DynoDataSource smoothed;
        smoothed.CalcResults(samples, kRatio, kDiameter, kWeight, 0.0);
        smoothed.SmoothResults(window);
        const int h = static_cast<int>(window / 2);
        for (int i = 0; i < n; ++i) {
            double power = 0.0;
            double torque = 0.0;
            for (int j = i - h; j <= i + h; ++j) {
                const int k = j < 0 ? 0 : j >= n ? n - 1 : j;
                power += unsmoothed[static_cast<size_t>(k)].PowerHP;
                torque += unsmoothed[static_cast<size_t>(k)].TorqueFtLbs;
            }
            const DynoDataPoint &point = smoothed.GetDataPoints()[static_cast<size_t>(i)];
            EXPECT_NEAR(point.PowerHP, power / (2 * h + 1), 1e-9) << window << " " << i;
            EXPECT_NEAR(point.TorqueFtLbs, torque / (2 * h + 1), 1e-9) << window << " " << i;
            EXPECT_EQ(point.EngineRPM, unsmoothed[static_cast<size_t>(i)].EngineRPM);
            EXPECT_EQ(point.SampleTime, unsmoothed[static_cast<size_t>(i)].SampleTime);
        }
    }

}

// The smooth factor is seconds: each point's torque becomes the mean force over that span
// (time-weighted), its power that torque at its own engine speed, whatever the adapter's rate.
TEST(DynoDataSourceTest, AFactorSmoothsOverThatManySecondsWeightedByEachPointsTime)
{
    // Uneven steps in time too: 50 ms, then 150 ms.
    DynoFramePidArray samples;
    for (int i = 0; i < 30; ++i)
        samples.Add(Speed(5.0 + 1.5 * i + 0.02 * i * i, 1000 + (i < 15 ? 50 * i : 750 + 150 * (i - 15))));
    DynoDataSource raw;
    raw.CalcResults(samples, kRatio, kDiameter, kWeight, 0.0);
    const DynoDataPointArray unsmoothed = raw.GetDataPoints();
    ASSERT_EQ(unsmoothed.size(), 29u);

    for (double factor : {0.25, 1.0, 3.0}) {
        DynoDataSource smoothed;
        smoothed.CalcResults(samples, kRatio, kDiameter, kWeight, factor);
        ASSERT_EQ(smoothed.GetDataPoints().size(), unsmoothed.size());
        const double half = DynoDataSource::GetSmoothingSpan(unsmoothed, factor) / 2;
        for (size_t i = 0; i < unsmoothed.size(); ++i) {
            double time = 0.0;
            double twist = 0.0;
            for (const DynoDataPoint &other : unsmoothed) {
                if (std::fabs(static_cast<double>(other.SampleTime) - unsmoothed[i].SampleTime) > half)
                    continue;
                time += other.DurationMs;
                twist += other.TorqueFtLbs * other.DurationMs;
            }
            const DynoDataPoint &point = smoothed.GetDataPoints()[i];
            EXPECT_NEAR(point.TorqueFtLbs, twist / time, 1e-9) << factor << " " << i;
            EXPECT_NEAR(point.PowerHP, twist / time * unsmoothed[i].EngineRPM / 5252.0, 1e-9) << factor << " " << i;
            EXPECT_EQ(point.EngineRPM, unsmoothed[i].EngineRPM);
        }
    }
    // A second per unit, but at least twenty of the points' median steps (50 ms here).
    EXPECT_DOUBLE_EQ(DynoDataSource::GetSmoothingSpan(unsmoothed, 0.25), 1000.0);
    EXPECT_DOUBLE_EQ(DynoDataSource::GetSmoothingSpan(unsmoothed, 4.0), 4000.0);
    EXPECT_DOUBLE_EQ(DynoDataSource::GetSmoothingSpan(unsmoothed, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(DynoDataSource::GetSmoothingSpanMs(1.0), 1000.0);
    EXPECT_DOUBLE_EQ(DynoDataSource::GetSmoothingSpanMs(-2.0), 0.0);
    EXPECT_DOUBLE_EQ(DynoDataSource::GetSmoothingSpanMs(std::nan("")), 0.0);
}

// A pull on the road as adapters of different rates report it: whole km/h, a sample every 2,
// 10, 40 or 100 ms. The peak is the car's at every rate, at its engine speed.
TEST(DynoDataSourceTest, ThePeakIsTheCarsWhateverTheAdaptersRate)
{
    // 10 s in the pull gear from 30 km/h, the acceleration falling from 10 to 4 km/h a second.
    const auto kmhAt = [](double t) { return 30.0 + 10.0 * t - 0.3 * t * t; };
    const auto accelerationAt = [](double t) { return 10.0 - 0.6 * t; };
    double truePeak = 0.0;
    double truePeakMph = 0.0;
    for (double t = 0.0; t <= 10.0; t += 0.001) {
        const double mph = kmhAt(t) / 1.609344;
        const double hp = ExpectedPower(mph, mph + accelerationAt(t) / 1.609344 * 0.001, 0.001, kWeight);
        if (hp > truePeak) {
            truePeak = hp;
            truePeakMph = mph;
        }
    }
    const double truePeakRpm = DynoDataSource::CalcEngineRpmFromSpeed(truePeakMph, kRatio, kDiameter);

    for (uint32_t interval : {2u, 10u, 40u, 100u}) {
        DynoFramePidArray samples;
        for (uint32_t ms = 0; ms <= 10000; ms += interval) {
            ObdiiPidValue value = Speed(0.0, 5000 + ms);
            value.m_metricValue = std::floor(kmhAt(ms * 0.001));
            value.m_englishValue = value.m_metricValue / 1.609344;
            samples.Add(value);
        }
        DynoDataSource source;
        source.CalcResults(samples, kRatio, kDiameter, kWeight, 1.0);
        EXPECT_NEAR(source.GetMaxPower(), truePeak, 0.03 * truePeak) << interval;
        EXPECT_NEAR(source.GetMaxPowerRpm(), truePeakRpm, 200.0) << interval;
    }
}

// Begun at idle: the launch through the lower gears, a few seconds rolling at a steady speed in
// the pull gear, then the pull. Only the pull makes the curve and its maxima.
TEST(DynoDataSourceTest, TheLaunchBeforeThePauseIsNoPartOfThePull)
{
    DynoFramePidArray pull;
    for (int i = 0; i < 60; ++i)
        pull.Add(Speed(21.0 + 0.5 * i, 20000 + 100 * static_cast<uint32_t>(i)));
    DynoDataSource reference;
    reference.CalcResults(pull, kRatio, kDiameter, kWeight, 1.0);

    DynoFramePidArray samples;
    // Hard steps in first and second gear up to 21 mph; then 5 s at that speed.
    for (int i = 0; i < 20; ++i)
        samples.Add(Speed(1.0 + 1.0 * i, 5000 + 60 * static_cast<uint32_t>(i)));
    for (uint32_t ms = 6500; ms < 20000; ms += 100)
        samples.Add(Speed(20.0, ms));
    for (size_t i = 0; i < pull.GetCount(); ++i)
        samples.Add(pull[i]);

    DynoDataSource source;
    source.CalcResults(samples, kRatio, kDiameter, kWeight, 1.0);
    ASSERT_FALSE(source.GetDataPoints().empty());
    EXPECT_NEAR(source.GetMaxPower(), reference.GetMaxPower(), 1e-9);
    EXPECT_NEAR(source.GetMaxTorque(), reference.GetMaxTorque(), 1e-9);
    EXPECT_NEAR(source.GetMinRpm(), reference.GetMinRpm(), 1e-9);
    EXPECT_GE(source.GetDataPoints().front().SampleTime, 20000u);
}

// An adapter that stops answering for a few seconds in the middle of a pull leaves a gap in the
// samples, not a car holding its speed: the pull before the gap stays part of it.
TEST(DynoDataSourceTest, APauseOfTheSamplesInThePullKeepsThePullBeforeIt)
{
    DynoFramePidArray samples;
    for (int i = 0; i < 30; ++i)
        samples.Add(Speed(21.0 + 0.5 * i, 20000 + 100 * static_cast<uint32_t>(i)));
    // 3 s without a sample while the car went on accelerating, then the rest of the pull.
    for (int i = 30; i < 60; ++i)
        samples.Add(Speed(21.0 + 0.5 * (i + 30), 20000 + 100 * static_cast<uint32_t>(i + 30)));
    DynoDataSource source;
    source.CalcResults(samples, kRatio, kDiameter, kWeight, 1.0);
    ASSERT_FALSE(source.GetDataPoints().empty());
    EXPECT_LT(source.GetDataPoints().front().SampleTime, 21000u) << "the pull's start is kept";

    // The same gap filled with samples of a held speed is the car rolling: the rise before it
    // is then no part of the pull.
    DynoFramePidArray held;
    for (int i = 0; i < 30; ++i)
        held.Add(Speed(21.0 + 0.5 * i, 20000 + 100 * static_cast<uint32_t>(i)));
    for (int i = 30; i < 60; ++i)
        held.Add(Speed(35.5, 20000 + 100 * static_cast<uint32_t>(i)));
    for (int i = 60; i < 90; ++i)
        held.Add(Speed(36.0 + 0.5 * (i - 60), 20000 + 100 * static_cast<uint32_t>(i)));
    DynoDataSource rolled;
    rolled.CalcResults(held, kRatio, kDiameter, kWeight, 1.0);
    ASSERT_FALSE(rolled.GetDataPoints().empty());
    EXPECT_GE(rolled.GetDataPoints().front().SampleTime, 25900u);
}

TEST(DynoDataSourceTest, TheSummaryHoldsTheFirstMaximaAndTheEngineSpeedRangeInDisplayUnits)
{
    // Equal accelerations at rising speeds give rising power; the last two pairs give equal
    // power through a smaller speed step at higher speed.
    DynoDataSource source;
    source.CalcResults(Samples({{10, 0}, {20, 1000}, {30, 2000}, {40, 3000}}), kRatio, kDiameter, kWeight, 0.0);
    const DynoDataPointArray &points = source.GetDataPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(source.GetMaxPower(), points[2].PowerHP);
    EXPECT_DOUBLE_EQ(source.GetMaxPowerRpm(), points[2].EngineRPM);
    // Torque is force times a fixed lever: equal at equal accelerations; the first one holds.
    EXPECT_NEAR(points[0].TorqueFtLbs, points[2].TorqueFtLbs, 1e-9);
    EXPECT_DOUBLE_EQ(source.GetMaxTorqueRpm(), points[0].EngineRPM);
    EXPECT_DOUBLE_EQ(source.GetMinRpm(), points[0].EngineRPM);
    EXPECT_DOUBLE_EQ(source.GetMaxRpm(), points[2].EngineRPM);

    const double hp = source.GetMaxPower();
    const double lbft = source.GetMaxTorque();
    source.SetMetricUnits(true);
    EXPECT_DOUBLE_EQ(source.GetMaxPower(), hp * 0.745699872);
    EXPECT_DOUBLE_EQ(source.GetMaxTorque(), lbft * 1.35581795);
    EXPECT_DOUBLE_EQ(source.GetMaxPowerRpm(), points[2].EngineRPM);
    EXPECT_DOUBLE_EQ(source.GetPower(points, 0, false), points[0].PowerHP);
    // The stored points stay in horsepower.
    EXPECT_DOUBLE_EQ(source.GetDataPoints()[2].PowerHP, hp);
    source.SetMetricUnits(false);
    EXPECT_DOUBLE_EQ(source.GetMaxPower(), hp);
    EXPECT_DOUBLE_EQ(source.GetMaxTorque(), lbft);

    // Indexes outside the array are clamped to its ends.
    EXPECT_DOUBLE_EQ(source.GetPower(points, -4, false), points[0].PowerHP);
    EXPECT_DOUBLE_EQ(source.GetTorque(points, 99, false), points[2].TorqueFtLbs);
}

// A start from standstill: the speed jumps a step within a few milliseconds before the steady
// rise. Smoothing repeats the first point over half its window, which made that jump the pull's
// maximum power at almost no engine speed.
TEST(DynoDataSourceTest, AStartUpSpikeBeforeTheSteadyRiseIsNoPartOfTheCurveOrItsMaxima)
{
    DynoFramePidArray clean;
    for (int i = 0; i < 60; ++i)
        clean.Add(Speed(4.0 + 1.0 * i, 1000 + 100 * static_cast<uint32_t>(i)));
    DynoDataSource reference;
    reference.CalcResults(clean, kRatio, kDiameter, kWeight, 1.0);
    ASSERT_GT(reference.GetMaxPower(), 0.0);

    const struct {
        const char *what;
        std::vector<Sample> start;
    } starts[] = {
        {"one jump", {{0.6, 980}, {2.5, 985}}},
        {"two jumps", {{0.6, 960}, {1.9, 962}, {3.1, 966}}},
    };
    for (const auto &start : starts) {
        DynoFramePidArray samples = Samples(start.start);
        for (size_t i = 0; i < clean.GetCount(); ++i)
            samples.Add(clean[i]);
        DynoDataSource source;
        source.CalcResults(samples, kRatio, kDiameter, kWeight, 1.0);
        // The maxima are those of the steady pull, at the engine speeds the pull reached.
        EXPECT_NEAR(source.GetMaxPower(), reference.GetMaxPower(), reference.GetMaxPower() * 0.05) << start.what;
        EXPECT_GT(source.GetMaxPowerRpm(), 1000.0) << start.what;
        EXPECT_NEAR(source.GetMaxTorque(), reference.GetMaxTorque(), reference.GetMaxTorque() * 0.05) << start.what;
        EXPECT_GE(source.GetMinRpm(), reference.GetMinRpm() * 0.9) << start.what;
    }
    EXPECT_EQ(DynoDataSource::FindSteadyStart(reference.GetDataPoints()), 0u);
}

// The hardest launch of a steady pull stays: only forces far beyond the pull's own are passed over.
TEST(DynoDataSourceTest, AHardLaunchIsKeptAndShortPullsAreNotJudged)
{
    DynoFramePidArray samples;
    // Half as much again over the first half second, then the steady rise.
    double mph = 3.0;
    for (int i = 0; i < 40; ++i) {
        samples.Add(Speed(mph, 1000 + 100 * static_cast<uint32_t>(i)));
        mph += i < 5 ? 1.5 : 1.0;
    }
    DynoDataSource source;
    source.CalcResults(samples, kRatio, kDiameter, kWeight, 0.0);
    EXPECT_EQ(source.GetDataPoints().size(), samples.GetCount() - 1);

    DynoDataSource shortPull;
    shortPull.CalcResults(Samples({{0.6, 980}, {2.5, 985}, {3.5, 1085}, {4.5, 1185}}), kRatio, kDiameter,
                          kWeight, 0.0);
    EXPECT_EQ(shortPull.GetDataPoints().size(), 3u);
}

TEST(DynoDataSourceTest, NumbersThatWouldGiveInfiniteResultsGiveNoPoints)
{
    // Two samples of the same instant carry no acceleration: that pair gives no point.
    DynoDataSource source;
    source.CalcResults(Samples({{10, 1000}, {12, 1000}, {14, 1100}, {16, 1200}}), kRatio, kDiameter, kWeight,
                       1.0);
    ASSERT_EQ(source.GetDataPoints().size(), 2u);
    for (const DynoDataPoint &point : source.GetDataPoints()) {
        EXPECT_TRUE(std::isfinite(point.PowerHP));
        EXPECT_TRUE(std::isfinite(point.TorqueFtLbs));
    }
    EXPECT_TRUE(std::isfinite(source.GetMaxPower()));

    const struct {
        double ratio, diameter, weight;
    } specs[] = {
        {0, kDiameter, kWeight}, {kRatio, 0, kWeight}, {kRatio, kDiameter, 0},
        {-3, kDiameter, kWeight}, {kRatio, -1, kWeight}, {kRatio, kDiameter, -10},
        {std::nan(""), kDiameter, kWeight}, {kRatio, HUGE_VAL, kWeight},
    };
    for (const auto &s : specs) {
        DynoDataSource bad;
        bad.CalcResults(Ramp(10, 1.0, 50), kRatio, kDiameter, kWeight, 1.0);
        bad.CalcResults(Ramp(10, 1.0, 50), s.ratio, s.diameter, s.weight, 1.0);
        EXPECT_TRUE(bad.GetDataPoints().empty()) << s.ratio << " " << s.diameter << " " << s.weight;
        EXPECT_EQ(bad.GetMaxPower(), 0.0);
        EXPECT_EQ(bad.GetMaxRpm(), 0.0);
    }
}

TEST(DynoDataSourceTest, TheIteratorWalksTheEngineSpeedRangeBothEndsIncluded)
{
    DynoDataSource source;
    source.CalcResults(Ramp(8, 10.0, 500), kRatio, kDiameter, kWeight, 0.0);
    const DynoDataPointArray &points = source.GetDataPoints();
    ASSERT_EQ(points.size(), 7u);

    const struct {
        double start, end;
        size_t first, count;
    } ranges[] = {
        {0, 100000, 0, 7},
        {points[2].EngineRPM, points[4].EngineRPM, 2, 3},
        {points[2].EngineRPM + 0.001, points[4].EngineRPM - 0.001, 3, 1},
        {points[6].EngineRPM, 100000, 6, 1},
        {points[6].EngineRPM + 1, 100000, 0, 0},
    };
    const PChartDataPid hp = Pid(u"HP");
    for (const auto &r : ranges) {
        std::unique_ptr<PChartDataSourceIterator> walk(source.CreateIterator(r.start, r.end, 0));
        ASSERT_NE(walk, nullptr);
        std::vector<double> xs;
        double x = 0.0;
        for (bool more = walk->First(x); more; more = walk->Next(x)) {
            double y = 0.0;
            ASSERT_TRUE(walk->GetValue(y, x, hp, 0));
            EXPECT_DOUBLE_EQ(y, points[r.first + xs.size()].PowerHP);
            xs.push_back(x);
        }
        ASSERT_EQ(xs.size(), r.count) << r.start;
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_EQ(xs[i], points[r.first + i].EngineRPM);
        // A walk that found nothing stays finished.
        EXPECT_FALSE(walk->Next(x));
    }
}

TEST(DynoDataSourceTest, TheIteratorAnswersPowerAndTorqueInDisplayUnitsAndNothingElse)
{
    DynoDataSource source;
    double x = 0.0;
    double y = 0.0;
    {
        std::unique_ptr<PChartDataSourceIterator> empty(source.CreateIterator(0, 6000, 0));
        EXPECT_FALSE(empty->First(x));
        EXPECT_FALSE(empty->Next(x));
        EXPECT_FALSE(empty->GetValue(y, 0, Pid(u"HP"), 0));
    }
    source.CalcResults(Ramp(5, 10.0, 500), kRatio, kDiameter, kWeight, 0.0);
    const DynoDataPoint first = source.GetDataPoints()[0];
    source.SetMetricUnits(true);
    std::unique_ptr<PChartDataSourceIterator> walk(source.CreateIterator(0, 100000, 0));
    ASSERT_TRUE(walk->First(x));
    const struct {
        const char16_t *id;
        bool answers;
        double value;
    } ids[] = {
        {u"HP", true, first.PowerHP * 0.745699872},
        {u"TQ", true, first.TorqueFtLbs * 1.35581795},
        {u"hp", false, 0},
        {u"tq", false, 0},
        {u"X0", false, 0},
        {u"", false, 0},
    };
    for (const auto &c : ids) {
        y = -1.0;
        EXPECT_EQ(walk->GetValue(y, x, Pid(c.id), 0), c.answers);
        if (c.answers) {
            EXPECT_DOUBLE_EQ(y, c.value);
        }
    }
    EXPECT_FALSE(walk->GetSampleInfo(x, 0));
}

TEST(DynoFramePidArrayTest, PairsKeepTheLatestTwoAndRemovalChecksItsIndex)
{
    DynoFramePidArray pair;
    for (uint32_t stamp = 1; stamp <= 4; ++stamp) {
        pair.PushPair(Speed(10.0 * stamp, stamp));
        EXPECT_EQ(pair.Last().m_timestamp, stamp);
    }
    ASSERT_EQ(pair.GetCount(), 2u);
    EXPECT_EQ(pair[0].m_timestamp, 3u);
    EXPECT_EQ(pair[0].m_uniqueId, u"SAE.VSS");

    DynoFramePidArray many;
    many.Add(Speed(1, 1), 3);
    EXPECT_EQ(many.GetCount(), 3u);
    many.RemoveAt(1, 5);
    EXPECT_EQ(many.GetCount(), 1u);
    {
        // Past the end: nothing removed, the toolkit's assertion raised (and answered here).
        wxAssertHandler_t old = wxSetAssertHandler(nullptr);
        many.RemoveAt(1);
        wxSetAssertHandler(old);
    }
    EXPECT_EQ(many.GetCount(), 1u);
}

} // namespace
