#pragma once
// A petrol car with a five-speed gearbox driven through a repeating cycle, for the simulated
// adapter: what its engine ECU would measure at any moment of the drive. The drive is worked out
// once when the model is made (a fixed-step integration of road load, engine torque and a driver
// who follows a speed schedule or floors it), so a moment is a pure function of the time since the
// engine started: the cycle repeats with time modulo its length, the warm-up and the odometer
// follow the total time, and the sensors' wander is a seeded sum of slow waves. Nothing grows or
// drifts however long the drive runs.
//
//   testsupport::DriveModel drive(testsupport::DriveCycle::Loop);
//   testsupport::DriveState now = drive.At(42.0);   // 42 s after the engine started
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

enum class DriveCycle {
    City,     // idle warm-up from cold, stop-and-go to 50 km/h with gear changes
    Highway,  // onto the motorway, cruise with overtakes, off again
    Pull,     // idle, full throttle in third from about 1,500 rpm to the limiter, lift off
    Loop,     // city, highway and pull, repeating (cold only the first time)
};

// "city", "highway", "pull", "loop"; false for anything else.
bool DriveCycleByName(const std::string &name, DriveCycle &cycle);
const char *DriveCycleName(DriveCycle cycle);

// The car's fixed data.
struct DriveCar {
    double massKg = 1250.0;  // with the driver
    double gearRatios[5] = {3.45, 1.94, 1.29, 0.97, 0.78};
    double finalDrive = 4.06;
    // 205/55 R16: 16 in rim plus twice 55% of 205 mm.
    double tyreWidthMm = 205.0;
    double tyreAspectPct = 55.0;
    double rimInches = 16.0;
    double drivelineEfficiency = 0.92;
    double dragArea = 0.65;        // drag coefficient x frontal area, m2
    double rollingResistance = 0.012;
    double displacementLitres = 1.6;
    double idleRpm = 800.0;        // warm; a cold engine idles higher
    double limiterRpm = 6500.0;
    int pullGear = 3;              // the gear of the full-throttle pull
    double ambientC = 20.0;
    double baroKpa = 100.0;

    double TyreDiameterM() const;
    double TyreRadiusM() const { return TyreDiameterM() / 2; }
    // Engine speed for a road speed in a gear (1-5), the clutch closed.
    double RpmAt(double speedKmh, int gear) const;
    // The engine's full-load torque curve (Nm); it peaks at 4,300 rpm.
    double MaxTorqueNm(double rpm) const;
};

// What the car does and its sensors read at one moment. Metric units.
struct DriveState {
    double seconds = 0;          // since the engine started
    double cycleSeconds = 0;     // position inside the cycle
    double speedKmh = 0;
    double accelerationMs2 = 0;
    double distanceKm = 0;       // since the engine started
    double rpm = 0;
    int gear = 0;                // 0: neutral (standing or rolling to a stop)
    bool clutchClosed = false;   // engine speed follows road speed through the gear
    double demand = 0;           // the driver's torque demand, 0-1 (1: full throttle)
    double engineTorqueNm = 0;
    double enginePowerKw = 0;
    double throttlePct = 0;      // throttle position sensor (closed reads about 12%)
    double pedalPct = 0;         // accelerator pedal position D
    double loadPct = 0;          // calculated load
    double absoluteLoadPct = 0;
    double mapKpa = 0;
    double mafGs = 0;
    double coolantC = 0;
    double intakeC = 0;
    double oilC = 0;
    double catalystC = 0;
    double ambientC = 0;
    double baroKpa = 0;
    double timingDeg = 0;        // spark advance before top dead centre
    double shortTrimPct = 0;     // bank 1
    double longTrimPct = 0;
    double o2UpstreamV = 0;      // bank 1 sensor 1 (narrow band, switching in closed loop)
    double o2DownstreamV = 0;    // bank 1 sensor 2 (after the catalyst)
    double lambda = 1;           // commanded equivalence ratio
    int fuelSystem = 2;          // PID $03: 1 open loop cold, 2 closed loop, 4 open loop load or cut
    double moduleVolts = 0;
    double fuelLevelPct = 0;
};

class DriveModel {
public:
    explicit DriveModel(DriveCycle cycle, uint32_t seed = 1, const DriveCar &car = DriveCar());

    // The moment `seconds` after the engine started (negative counts as 0).
    DriveState At(double seconds) const;

    DriveCycle Cycle() const { return m_cycle; }
    const DriveCar &Car() const { return m_car; }
    double CycleSeconds() const;      // one pass of the cycle
    double CycleDistanceKm() const;   // distance of one pass
    // The first full-throttle run of a pass (pull and loop): from the moment the driver floors it
    // to the limiter; both 0 when the cycle has none.
    double PullStartSeconds() const { return m_pullStart; }
    double PullEndSeconds() const { return m_pullEnd; }
    // The pass's first start from standstill before the pull (pull and loop; else 0): where a
    // drag-strip run would leave the line.
    double LaunchSeconds() const { return m_launch; }

    static constexpr double kStepSeconds = 0.01;  // integration step
    static constexpr int kStepsPerSample = 5;     // stored every 50 ms

private:
    // The car's state as integrated, one sample every kStepsPerSample steps.
    struct Sample {
        float speedMs;
        float accelerationMs2;
        float demand;
        double distanceM;
        int8_t gear;
        bool clutchClosed;
        float slipRpm;  // engine speed while the clutch slips
    };

    void Simulate();
    Sample Interpolate(double cycleTime) const;
    double Wander(double seconds, int channel, double periodSeconds) const;
    double CoolantAt(double seconds) const;

    DriveCycle m_cycle;
    uint32_t m_seed;
    DriveCar m_car;
    bool m_coldStart;
    std::vector<Sample> m_samples;
    double m_pullStart = 0;
    double m_pullEnd = 0;
    double m_launch = 0;
    double m_phase[6];  // per-channel wave phases from the seed
};

} // namespace testsupport
