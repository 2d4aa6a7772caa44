/*
 * Turns the simulated car's drive model into the values, log frames, dyno samples and time slip
 * that the pictures show. DriveValue is the centre: it looks a parameter up in kParameters, reads
 * it from a DriveState, rounds it and converts it. LogDriveMoment, ForEachDriveFrame and
 * DriveDynoPull build on it, while DriveTimeSlip integrates the model's speed itself. Only
 * LogDriveMoment touches the program's global log; the others hand their data to the caller.
 */
#include "drivesamples.h"

#include <cmath>
#include <cstring>

#include "brevik/documents/currentlogfile.h"
#include "obdii/logfile/logfile.h"

namespace {

using testsupport::DriveState;

constexpr double kMilesPerKm = 0.621371;

// How one parameter is obtained. The english function is given the already rounded metric value,
// not the state. The members are plain function pointers, so the lambdas in the table cannot
// capture anything.
struct Parameter {
    const char16_t *id;
    double (*metric)(const DriveState &);
    double (*english)(double metric);
    double resolution;  // one count of the encoding
};

double Same(double value) { return value; }
double Fahrenheit(double celsius) { return celsius * 9 / 5 + 32; }
double Mph(double kmh) { return kmh * kMilesPerKm; }
double PoundsPerMinute(double gramsPerSecond) { return gramsPerSecond * 0.132277; }
double InchesOfMercury(double kpa) { return kpa * 0.2953; }

// Supporting another parameter takes one row here. Same marks the values that read alike in both
// unit systems. Ids should be unique, as the search stops at the first match.
const Parameter kParameters[] = {
    {u"SAE.RPM", [](const DriveState &s) { return s.rpm; }, Same, 0.25},
    {u"SAE.VSS", [](const DriveState &s) { return s.speedKmh; }, Mph, 1},
    {u"SAE.ECT", [](const DriveState &s) { return s.coolantC; }, Fahrenheit, 1},
    {u"SAE.IAT", [](const DriveState &s) { return s.intakeC; }, Fahrenheit, 1},
    {u"SAE.EOT", [](const DriveState &s) { return s.oilC; }, Fahrenheit, 1},
    {u"SAE.MAF", [](const DriveState &s) { return s.mafGs; }, PoundsPerMinute, 0.01},
    {u"SAE.MAP", [](const DriveState &s) { return s.mapKpa; }, InchesOfMercury, 1},
    {u"SAE.LOAD_PCT", [](const DriveState &s) { return s.loadPct; }, Same, 100.0 / 255},
    {u"SAE.LOAD_ABS", [](const DriveState &s) { return s.absoluteLoadPct; }, Same, 100.0 / 255},
    {u"SAE.TP", [](const DriveState &s) { return s.throttlePct; }, Same, 100.0 / 255},
    {u"SAE.APP_D", [](const DriveState &s) { return s.pedalPct; }, Same, 100.0 / 255},
    {u"SAE.SPARKADV", [](const DriveState &s) { return s.timingDeg; }, Same, 0.5},
    {u"SAE.SHRTFT1", [](const DriveState &s) { return s.shortTrimPct; }, Same, 100.0 / 128},
    {u"SAE.LONGFT1", [](const DriveState &s) { return s.longTrimPct; }, Same, 100.0 / 128},
    {u"SAE.O2S11_V", [](const DriveState &s) { return s.o2UpstreamV; }, Same, 0.005},
    {u"SAE.O2S12_V", [](const DriveState &s) { return s.o2DownstreamV; }, Same, 0.005},
    {u"SAE.VPWR", [](const DriveState &s) { return s.moduleVolts; }, Same, 0.001},
    {u"SAE.FLI", [](const DriveState &s) { return s.fuelLevelPct; }, Same, 100.0 / 255},
    {u"SAE.CATEMP11", [](const DriveState &s) { return s.catalystC; }, Fahrenheit, 0.1},
    {u"SAE.LAMBDA", [](const DriveState &s) { return s.lambda; }, Same, 2.0 / 65536},
    {u"SAE.BARO", [](const DriveState &s) { return s.baroKpa; }, InchesOfMercury, 1},
};

// Rounds to the nearest whole count of the encoding; step must not be 0. With a step of 100/255,
// 41 % is 104.55 counts, becomes 105 and reads about 41.18 %.
double Quantised(double value, double step)
{
    return std::round(value / step) * step;
}

} // namespace

ObdiiPidValue DriveValue(const char16_t *uniqueId, const DriveState &state)
{
    ObdiiPidValue value;
    value.m_uniqueId = uniqueId;
    value.m_type = kObdiiPidValueNumber;
    for (const Parameter &parameter : kParameters) {
        // Comparing one character more than the length takes in the terminator, so "SAE.TPX" would
        // not pass for "SAE.TP". An id with no row leaves the loop with its id and type set and
        // the two numbers untouched.
        if (std::char_traits<char16_t>::compare(parameter.id, uniqueId,
                                                std::char_traits<char16_t>::length(parameter.id) + 1) != 0)
            continue;
        value.m_metricValue = Quantised(parameter.metric(state), parameter.resolution);
        // Converted from the rounded value, so both systems agree on the same count: 100.4 km/h
        // becomes 100 and then 62.1371 mph, not 62.39.
        value.m_englishValue = parameter.english(value.m_metricValue);
        break;
    }
    return value;
}

void LogDriveMoment(testsupport::DriveCycle cycle, double seconds, const std::vector<const char16_t *> &ids)
{
    const testsupport::DriveModel drive(cycle);
    const DriveState state = drive.At(seconds);
    // Replaces whatever the program's log held. Frame 0 is made current last, once it has been
    // written and closed.
    LogFileClear();
    LogFileSetStartTime(1000000);
    LogFileStartFrame(1000000);
    for (const char16_t *id : ids)
        LogFileAddPidValueToFrame(DriveValue(id, state));
    LogFileEndFrame();
    CurrentLogFile::SetCurrentFrame(0);
}

void ForEachDriveFrame(testsupport::DriveCycle cycle, double startSeconds, int frames,
                       uint32_t stepMs, const std::vector<const char16_t *> &ids,
                       const std::function<void(uint32_t, const std::vector<ObdiiPidValue> &)> &frame)
{
    const testsupport::DriveModel drive(cycle);
    // One vector serves all the frames and is overwritten for the next one, so a callback has to
    // copy what it wants to keep.
    std::vector<ObdiiPidValue> values(ids.size());
    for (int i = 0; i < frames; ++i) {
        // The stamp counts from 0 whatever startSeconds is; the offset enters only the model's
        // time. Starting at 34.0 s with 250 ms steps, frame 24 has stamp 6000 and shows the car at
        // 40.0 s. Callers add their log's start time themselves.
        const uint32_t stamp = static_cast<uint32_t>(i) * stepMs;
        const DriveState state = drive.At(startSeconds + stamp / 1000.0);
        for (size_t p = 0; p < ids.size(); ++p) {
            values[p] = DriveValue(ids[p], state);
            values[p].m_timestamp = stamp;
        }
        frame(stamp, values);
    }
}

DynoFramePidArray DriveDynoPull()
{
    const testsupport::DriveModel drive(testsupport::DriveCycle::Pull);
    DynoFramePidArray samples;
    const double start = drive.PullStartSeconds() - 1.0;
    for (double t = start; t <= drive.PullEndSeconds(); t += 0.05) {
        ObdiiPidValue value = DriveValue(u"SAE.VSS", drive.At(t));
        // Adding 0.05 repeatedly does not give exact sums, so the time is rounded, not truncated,
        // to milliseconds. The stamps run 100, 150, 200 and so on.
        value.m_timestamp = static_cast<uint32_t>(std::lround((t - start) * 1000.0)) + 100;
        samples.Add(value);
    }
    return samples;
}

// Steps through the run in 0.01 s slices from the launch, adding up distance and noting times as
// it goes. Times count from the launch, so the reaction time is stored but not included in them. A
// mark the car does not reach before the cycle ends keeps the slip's initial value.
DragStripTimeSlip DriveTimeSlip(double reactionSeconds)
{
    const testsupport::DriveModel drive(testsupport::DriveCycle::Pull);
    DragStripTimeSlip slip;
    slip.time_slip_time = 1781280000;  // 2026-06-12
    slip.reaction_time = reactionSeconds;
    constexpr double kFoot = 0.3048;
    // Pointers to members say which slip fields a distance fills. A null speed means that only the
    // time is recorded. The factor sets the unit: 1 keeps km/h for the 200 m and 400 m speeds,
    // kMilesPerKm gives mph for the eighth and quarter mile.
    struct Mark {
        double metres;
        double DragStripTimeSlip::*time;
        double DragStripTimeSlip::*speed;
        double speedFactor;
    } marks[] = {
        {20, &DragStripTimeSlip::twenty_meter_time, nullptr, 0},
        {60 * kFoot, &DragStripTimeSlip::sixty_foot_time, nullptr, 0},
        {100, &DragStripTimeSlip::one_hundred_meter_time, nullptr, 0},
        {330 * kFoot, &DragStripTimeSlip::three_thirty_foot_time, nullptr, 0},
        {200, &DragStripTimeSlip::two_hundred_meter_time, &DragStripTimeSlip::two_hundred_meter_speed, 1},
        {660 * kFoot, &DragStripTimeSlip::eighth_mile_time, &DragStripTimeSlip::eighth_mile_speed, kMilesPerKm},
        {300, &DragStripTimeSlip::three_hundred_meter_time, nullptr, 0},
        {1000 * kFoot, &DragStripTimeSlip::thousand_foot_time, nullptr, 0},
        {400, &DragStripTimeSlip::four_hundred_meter_time, &DragStripTimeSlip::four_hundred_meter_speed, 1},
        {1320 * kFoot, &DragStripTimeSlip::quarter_mile_time, &DragStripTimeSlip::quarter_mile_speed, kMilesPerKm},
    };
    const double step = 0.01;
    double distance = 0;
    size_t next = 0;
    for (double t = drive.LaunchSeconds(); t < drive.CycleSeconds() && next < std::size(marks); t += step) {
        const DriveState now = drive.At(t);
        const DriveState later = drive.At(t + step);
        // Mean speed over the slice, divided by 3.6 to get m/s, times its length: 36 and 36.72
        // km/h average 10.1 m/s and add 0.101 m.
        distance += (now.speedKmh + later.speedKmh) / 2 / 3.6 * step;
        const double elapsed = t + step - drive.LaunchSeconds();
        // Zero stands for "not reached yet", so only the first crossing is kept; elapsed belongs
        // to the end of the slice and is already above 0 in the first one. 60 mph is about 96.56
        // km/h.
        if (slip.zero_to_sixty_time == 0 && later.speedKmh * kMilesPerKm >= 60)
            slip.zero_to_sixty_time = elapsed;
        if (slip.zero_to_one_hundred_time == 0 && later.speedKmh >= 100)
            slip.zero_to_one_hundred_time = elapsed;
        while (next < std::size(marks) && distance >= marks[next].metres) {
            slip.*(marks[next].time) = elapsed;
            if (marks[next].speed)
                slip.*(marks[next].speed) = later.speedKmh * marks[next].speedFactor;
            ++next;
        }
    }
    return slip;
}
