// The driven car behind the simulated adapter: moments of each cycle against what a car does
// there, the engine speed against road speed through the gearing, the warm-up, the pull to the
// limiter, and a drive of days that neither drifts nor changes its pass.
#include "support/drivemodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using testsupport::DriveCar;
using testsupport::DriveCycle;
using testsupport::DriveModel;
using testsupport::DriveState;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSampleStep = 0.1;  // seconds between the moments a scan looks at

// Engine speed from road speed worked out by hand for the 205/55 R16 tyre (631.9 mm across),
// the final drive 4.06 and the gear's ratio.
double HandRpm(double kmh, int gear)
{
    static const double kRatios[5] = {3.45, 1.94, 1.29, 0.97, 0.78};
    const double circumference = kPi * 0.6319;
    return kmh / 3.6 / circumference * 60.0 * kRatios[gear - 1] * 4.06;
}

TEST(DriveModel, CycleNamesAreTheCommandLineWords)
{
    for (const char *name : {"city", "highway", "pull", "loop"}) {
        DriveCycle cycle;
        ASSERT_TRUE(testsupport::DriveCycleByName(name, cycle)) << name;
        EXPECT_EQ(std::string(name), testsupport::DriveCycleName(cycle));
    }
    DriveCycle cycle;
    for (const char *name : {"", "City", "track", "loop2"})
        EXPECT_FALSE(testsupport::DriveCycleByName(name, cycle)) << name;
}

TEST(DriveModel, MomentsOfEachCycleLookLikeTheCarThere)
{
    struct Moment {
        DriveCycle cycle;
        double seconds;
        const char *what;
        double minKmh, maxKmh;
        double minRpm, maxRpm;
        int gear;  // -1: any
        double minCoolant, maxCoolant;
        double minMap, maxMap;
    };
    const Moment moments[] = {
        {DriveCycle::City, 5, "cold idle", 0, 0, 1000, 1200, 0, 15, 35, 25, 35},
        {DriveCycle::City, 35, "idle warming", 0, 0, 900, 1100, 0, 40, 60, 25, 35},
        {DriveCycle::City, 60, "town speed in third", 48, 52, 2100, 2300, 3, 55, 75, 30, 50},
        {DriveCycle::City, 82, "at the lights", 0, 0, 800, 950, 0, 65, 85, 25, 35},
        {DriveCycle::City, 96, "a short hop in second", 28, 32, 1850, 2150, 2, 70, 85, 25, 45},
        {DriveCycle::City, 240, "parked warm", 0, 0, 770, 830, 0, 89.5, 90.5, 25, 35},
        {DriveCycle::Highway, 55, "cruising in fifth", 98, 102, 2600, 2720, 5, 89.5, 90.5, 45, 65},
        {DriveCycle::Highway, 80, "overtaking", 110, 130, 2900, 3500, 5, 89.5, 90.5, 95, 100},
        {DriveCycle::Highway, 120, "cruising again", 103, 107, 2740, 2850, 5, 89.5, 90.5, 45, 65},
        {DriveCycle::Pull, 4, "idle before the pull", 0, 0, 770, 830, 0, 89.5, 90.5, 25, 35},
        {DriveCycle::Pull, 20, "rolling in third", 33, 35, 1450, 1550, 3, 89.5, 90.5, 30, 45},
        {DriveCycle::Pull, 35, "full throttle", 80, 110, 3500, 4800, 3, 89.5, 90.5, 99, 100},
    };
    for (const Moment &m : moments) {
        SCOPED_TRACE(std::string(testsupport::DriveCycleName(m.cycle)) + " " + m.what);
        DriveModel drive(m.cycle);
        const DriveState s = drive.At(m.seconds);
        EXPECT_GE(s.speedKmh, m.minKmh);
        EXPECT_LE(s.speedKmh, m.maxKmh);
        EXPECT_GE(s.rpm, m.minRpm);
        EXPECT_LE(s.rpm, m.maxRpm);
        if (m.gear >= 0) {
            EXPECT_EQ(m.gear, s.gear);
        }
        EXPECT_GE(s.coolantC, m.minCoolant);
        EXPECT_LE(s.coolantC, m.maxCoolant);
        EXPECT_GE(s.mapKpa, m.minMap);
        EXPECT_LE(s.mapKpa, m.maxMap);
    }
}

// Every moment of every cycle: the engine follows the wheels through the gear, and each sensor
// reads inside what the real one can show.
TEST(DriveModel, EveryMomentIsPhysicallyConsistent)
{
    for (DriveCycle cycle : {DriveCycle::City, DriveCycle::Highway, DriveCycle::Pull, DriveCycle::Loop}) {
        SCOPED_TRACE(testsupport::DriveCycleName(cycle));
        DriveModel drive(cycle);
        const DriveCar &car = drive.Car();
        int closed = 0;
        for (double t = 0; t < drive.CycleSeconds(); t += kSampleStep) {
            SCOPED_TRACE(t);
            const DriveState s = drive.At(t);
            if (s.clutchClosed) {
                ++closed;
                ASSERT_GE(s.gear, 1);
                ASSERT_NEAR(s.rpm, HandRpm(s.speedKmh, s.gear), 0.05 * s.rpm);
            } else {
                ASSERT_LT(s.speedKmh, 15.0);  // only moving off or rolling to a stop
            }
            ASSERT_GE(s.rpm, car.idleRpm * 0.95);
            ASSERT_LE(s.rpm, car.limiterRpm * 1.01);
            ASSERT_GE(s.speedKmh, 0.0);
            ASSERT_LE(s.speedKmh, 160.0);
            ASSERT_GE(s.mapKpa, 15.0);
            ASSERT_LE(s.mapKpa, s.baroKpa);
            ASSERT_GE(s.loadPct, 0.0);
            ASSERT_LE(s.loadPct, 100.0);
            ASSERT_GE(s.throttlePct, 11.0);
            ASSERT_LE(s.throttlePct, 90.0);
            ASSERT_GT(s.mafGs, 1.0);
            ASSERT_LT(s.mafGs, 100.0);
            ASSERT_GE(s.o2UpstreamV, 0.0);
            ASSERT_LE(s.o2UpstreamV, 1.0);
            ASSERT_LE(std::fabs(s.shortTrimPct), 10.0);
            ASSERT_LE(std::fabs(s.longTrimPct), 10.0);
            ASSERT_GE(s.moduleVolts, 13.8);
            ASSERT_LE(s.moduleVolts, 14.5);
            ASSERT_GE(s.fuelLevelPct, 10.0);
            ASSERT_LE(s.fuelLevelPct, 80.0);
            // More throttle, more air: full throttle means a full manifold.
            if (s.demand >= 0.99) {
                ASSERT_GT(s.mapKpa, 0.95 * s.baroKpa);
            }
        }
        EXPECT_GT(closed, 0);
    }
}

TEST(DriveModel, CoolantRisesFromColdThenStaysAtTheThermostat)
{
    DriveModel drive(DriveCycle::City);
    double previous = -100;
    double warmAt = -1;
    for (double t = 0; t < 3 * drive.CycleSeconds(); t += 1.0) {
        const double coolant = drive.At(t).coolantC;
        ASSERT_GE(coolant, previous) << t;
        if (warmAt < 0 && coolant >= 89.5)
            warmAt = t;
        if (warmAt >= 0) {
            ASSERT_NEAR(90.0, coolant, 0.5) << t;
        }
        previous = coolant;
    }
    EXPECT_NEAR(20.0, drive.At(0).coolantC, 1.0);
    EXPECT_GT(warmAt, 120.0);  // a real warm-up, not a jump
    EXPECT_LT(warmAt, 240.0);
    // Open loop while cold: the trims stay at zero; closed loop once warm.
    EXPECT_EQ(1, drive.At(5).fuelSystem);
    EXPECT_EQ(0.0, drive.At(5).shortTrimPct);
    EXPECT_EQ(2, drive.At(240).fuelSystem);
    // The highway and the pull start warm.
    EXPECT_NEAR(90.0, DriveModel(DriveCycle::Highway).At(0).coolantC, 0.5);
}

TEST(DriveModel, PullRunsInThirdFromAboutFifteenHundredToTheLimiter)
{
    for (DriveCycle cycle : {DriveCycle::Pull, DriveCycle::Loop}) {
        SCOPED_TRACE(testsupport::DriveCycleName(cycle));
        DriveModel drive(cycle);
        const double start = drive.PullStartSeconds();
        const double end = drive.PullEndSeconds();
        ASSERT_GT(end, start + 10.0);
        ASSERT_GT(start, drive.LaunchSeconds());
        EXPECT_NEAR(1500.0, drive.At(start + 0.05).rpm, 100.0);
        double highest = 0;
        double previous = 0;
        for (double t = start + 0.05; t < end; t += 0.05) {
            const DriveState s = drive.At(t);
            ASSERT_EQ(3, s.gear) << t;
            ASSERT_EQ(1.0, s.demand) << t;
            ASSERT_GT(s.speedKmh, previous) << t;
            previous = s.speedKmh;
            highest = std::max(highest, s.rpm);
        }
        EXPECT_GE(highest, 0.98 * drive.Car().limiterRpm);
        // Lifted off after the limiter: no more throttle.
        EXPECT_EQ(0.0, drive.At(end + 1.0).demand);
        // Before the launch the car stands at idle.
        EXPECT_EQ(0.0, drive.At(drive.LaunchSeconds() - 0.5).speedKmh);
    }
}

// The torque the engine gives at full throttle is the car's own curve, so what a dyno measures
// can be compared with it.
TEST(DriveModel, FullThrottleTorqueFollowsTheCurveAndAcceleratesTheCar)
{
    DriveModel drive(DriveCycle::Pull);
    const DriveCar &car = drive.Car();
    for (double t = drive.PullStartSeconds() + 1; t < drive.PullEndSeconds(); t += 1.0) {
        const DriveState s = drive.At(t);
        EXPECT_NEAR(car.MaxTorqueNm(s.rpm), s.engineTorqueNm, 0.02 * car.MaxTorqueNm(s.rpm)) << t;
        // Newton: the wheels' force less the road load moves the car's mass.
        const double wheelForce = s.engineTorqueNm * car.gearRatios[2] * car.finalDrive *
                                  car.drivelineEfficiency / car.TyreRadiusM();
        const double v = s.speedKmh / 3.6;
        const double roadLoad = car.massKg * 9.81 * car.rollingResistance + 0.5 * 1.2 * car.dragArea * v * v;
        EXPECT_NEAR((wheelForce - roadLoad) / car.massKg, s.accelerationMs2, 0.05) << t;
    }
}

TEST(DriveModel, SameSeedSameDriveAndTheWanderStaysBounded)
{
    DriveModel one(DriveCycle::Loop, 7);
    DriveModel again(DriveCycle::Loop, 7);
    DriveModel other(DriveCycle::Loop, 8);
    bool differs = false;
    for (double t = 0; t < one.CycleSeconds(); t += 3.7) {
        const DriveState a = one.At(t);
        const DriveState b = again.At(t);
        const DriveState c = other.At(t);
        ASSERT_EQ(a.rpm, b.rpm);
        ASSERT_EQ(a.shortTrimPct, b.shortTrimPct);
        ASSERT_EQ(a.o2UpstreamV, b.o2UpstreamV);
        ASSERT_EQ(a.speedKmh, c.speedKmh);  // the seed moves the sensors, not the driving
        differs |= a.shortTrimPct != c.shortTrimPct || a.timingDeg != c.timingDeg;
    }
    EXPECT_TRUE(differs);
}

// Days of driving: every pass is the same pass, the odometer counts whole passes, and the drive's
// own storage is fixed when it is made.
TEST(DriveModel, DaysOfDrivingNeitherDriftNorChangeThePass)
{
    DriveModel drive(DriveCycle::Loop);
    const double pass = drive.CycleSeconds();
    const double passes = std::floor(3 * 86400.0 / pass);
    for (double t : {12.3, 61.0, 300.5, drive.PullStartSeconds() + 5}) {
        SCOPED_TRACE(t);
        const DriveState first = drive.At(t + pass);  // warm already: the second pass
        const DriveState later = drive.At(t + passes * pass);
        EXPECT_NEAR(first.speedKmh, later.speedKmh, 0.05);
        EXPECT_NEAR(first.rpm, later.rpm, 25.0);  // the idle wanders a little
        EXPECT_EQ(first.gear, later.gear);
        EXPECT_NEAR(first.mapKpa, later.mapKpa, 0.2);
        EXPECT_NEAR(90.0, later.coolantC, 0.5);
        EXPECT_NEAR(later.distanceKm - first.distanceKm, (passes - 1) * drive.CycleDistanceKm(), 0.01);
        EXPECT_NEAR(t + passes * pass, later.seconds, 1e-6);
    }
    // The fuel gauge goes round with the odometer instead of running dry.
    const DriveState far = drive.At(30 * 86400.0);
    EXPECT_GE(far.fuelLevelPct, 10.0);
    EXPECT_LE(far.fuelLevelPct, 80.0);
}

} // namespace
