/*
 * Turns a cycle into a list of speed segments, integrates the car through it once, and answers
 * later queries from the stored samples. The constructor picks the wave phases and runs
 * Simulate(), which fills the sample table and the pull and launch times. At() folds the time into
 * one pass, interpolates the table, and derives engine speed, air, fuelling and sensor values in
 * that order, since each builds on the ones before. Nothing is changed after construction, so
 * queries may come in any order.
 */
#include "support/drivemodel.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGravity = 9.81;
constexpr double kAirDensity = 1.2;
constexpr double kWarmCoolantC = 90.0;
constexpr double kWarmOilC = 95.0;
constexpr double kComfortAcceleration = 1.6;  // m/s2 the driver asks for when following
constexpr double kBrakeLimit = -3.5;
constexpr double kClutchRpm = 1300.0;   // engine speed while moving off
constexpr double kNeutralBelowKmh = 12.0;  // clutch in when slowing below this

// One part of a cycle's plan.
struct Segment {
    enum class Kind {
        Hold,   // keep the target speed
        Ramp,   // the target moves from the speed at the start to `kmh` over the segment
        Floor,  // full throttle in the pull gear until the limiter
        Coast,  // foot off in gear
    };
    Kind kind;
    double seconds;
    double kmh;
};

Segment Hold(double seconds, double kmh) { return {Segment::Kind::Hold, seconds, kmh}; }
Segment Ramp(double seconds, double kmh) { return {Segment::Kind::Ramp, seconds, kmh}; }
// The 60 s are a cap, not a length: the segment normally ends when the engine reaches its limiter.
// The speed field is not used.
Segment Floor() { return {Segment::Kind::Floor, 60.0, 0}; }
Segment Coast(double seconds) { return {Segment::Kind::Coast, seconds, 0}; }

std::vector<Segment> CityPlan()
{
    return {Hold(40, 0),                                             // warm-up at idle
            Ramp(12, 50), Hold(15, 50), Ramp(9, 0), Hold(10, 0),    // to the first lights
            Ramp(7, 30), Hold(10, 30), Ramp(6, 0), Hold(8, 0),      // a short hop
            Ramp(12, 50), Hold(20, 50), Ramp(5, 35), Hold(8, 35),   // slowing for a turn
            Ramp(6, 50), Hold(10, 50), Ramp(9, 0), Hold(12, 0),
            Ramp(12, 50), Hold(15, 50), Ramp(9, 0), Hold(10, 0)};
}

std::vector<Segment> HighwayPlan()
{
    return {Hold(5, 0),
            Ramp(25, 100), Hold(40, 100),              // up the slip road, cruise
            Ramp(8, 125), Hold(10, 125), Ramp(10, 105),  // an overtake
            Hold(40, 105),
            Ramp(8, 125), Hold(12, 125), Ramp(12, 100),  // another
            Hold(30, 100),
            Ramp(20, 0), Hold(8, 0)};                  // off again
}

std::vector<Segment> PullPlan()
{
    // 34 km/h lies above the 32 km/h upshift into third, so the default pull gear is already the
    // one the speed calls for when the throttle opens.
    return {Hold(8, 0),
            Ramp(10, 34), Hold(5, 34),  // rolling in third at about 1,500 rpm
            Floor(),                   // to the limiter
            Coast(2),                  // lift off
            Ramp(15, 0), Hold(10, 0)};
}

std::vector<Segment> PlanOf(DriveCycle cycle)
{
    switch (cycle) {
    case DriveCycle::City:
        return CityPlan();
    case DriveCycle::Highway:
        return HighwayPlan();
    case DriveCycle::Pull:
        return PullPlan();
    case DriveCycle::Loop:
        break;
    }
    std::vector<Segment> plan = CityPlan();
    // The parts can be joined end to end because each plan begins and ends with a hold at 0 km/h.
    for (const auto &part : {HighwayPlan(), PullPlan()})
        plan.insert(plan.end(), part.begin(), part.end());
    return plan;
}

// Engine friction and pumping torque with the foot off (engine braking), Nm.
double FrictionTorqueNm(double rpm)
{
    return 10.0 + 0.0035 * rpm;
}

// Volumetric efficiency over engine speed.
double VolumetricEfficiency(double rpm)
{
    const double x = (rpm - 4300.0) / 4000.0;
    return 0.88 - 0.1 * x * x;
}

// Auto gear choice while following a speed, with hysteresis against the gear engaged.
int ChooseGear(int gear, double kmh)
{
    // Each downshift speed lies below the upshift speed of the same pair, so the two loops cannot
    // undo each other. Between 25 and 32 km/h, second and third both stay engaged if they already
    // were. A loop may pass several gears at once: first at 60 km/h becomes fourth.
    static const double kUp[4] = {18, 32, 55, 75};    // 1->2 ... 4->5
    static const double kDown[4] = {12, 25, 45, 65};  // 2->1 ... 5->4
    if (gear < 1)
        gear = 1;
    while (gear < 5 && kmh > kUp[gear - 1])
        ++gear;
    while (gear > 1 && kmh < kDown[gear - 2])
        --gear;
    return gear;
}

double Clamp(double value, double low, double high)
{
    return std::max(low, std::min(high, value));
}

} // namespace

bool DriveCycleByName(const std::string &name, DriveCycle &cycle)
{
    static const DriveCycle kAll[] = {DriveCycle::City, DriveCycle::Highway, DriveCycle::Pull,
                                      DriveCycle::Loop};
    // Names must match exactly, and `cycle` is left untouched when none does.
    for (DriveCycle candidate : kAll) {
        if (name == DriveCycleName(candidate)) {
            cycle = candidate;
            return true;
        }
    }
    return false;
}

const char *DriveCycleName(DriveCycle cycle)
{
    switch (cycle) {
    case DriveCycle::City: return "city";
    case DriveCycle::Highway: return "highway";
    case DriveCycle::Pull: return "pull";
    case DriveCycle::Loop: return "loop";
    }
    return "loop";
}

double DriveCar::TyreDiameterM() const
{
    // With the default tyre: 16 x 25.4 = 406.4 mm of rim plus 2 x 112.75 mm of sidewall gives
    // 0.6319 m.
    return (rimInches * 25.4 + 2.0 * tyreWidthMm * tyreAspectPct / 100.0) / 1000.0;
}

double DriveCar::RpmAt(double speedKmh, int gear) const
{
    // Neutral (0) gives 0 here, which also keeps the ratio lookup inside its five entries.
    if (gear < 1 || gear > 5)
        return 0;
    // 100 km/h is 27.78 m/s, or about 14.0 wheel turns a second; in fifth (0.78 x 4.06) that makes
    // about 2,660 rpm.
    const double wheelRps = speedKmh / 3.6 / (kPi * TyreDiameterM());
    return wheelRps * 60.0 * gearRatios[gear - 1] * finalDrive;
}

double DriveCar::MaxTorqueNm(double rpm) const
{
    // A parabola with 152 Nm at its top; it gives about 125 Nm at 6,500 rpm and reaches zero at
    // 9,500, beyond which the result is held at 0.
    const double x = (rpm - 4300.0) / 5200.0;
    return std::max(0.0, 152.0 * (1.0 - x * x));
}

DriveModel::DriveModel(DriveCycle cycle, uint32_t seed, const DriveCar &car)
    : m_cycle(cycle), m_seed(seed), m_car(car),
      m_coldStart(cycle == DriveCycle::City || cycle == DriveCycle::Loop)
{
    // Unsigned arithmetic wraps by definition, so a seed gives the same phases on every platform
    // with the same arithmetic.
    uint32_t state = seed * 2654435761u + 12345u;
    for (double &phase : m_phase) {
        state = state * 1664525u + 1013904223u;
        // Drops the low eight bits, which repeat quickly in a generator of this kind, and scales
        // the other 24 to an angle from 0 up to, but not including, a full turn.
        phase = (state >> 8) / double(1u << 24) * 2.0 * kPi;
    }
    Simulate();
}

void DriveModel::Simulate()
{
    const double dt = kStepSeconds;
    const double radius = m_car.TyreRadiusM();
    const double mass = m_car.massKg;
    double v = 0;          // m/s
    double distance = 0;   // m
    int gear = 0;
    bool clutchClosed = false;
    double time = 0;
    int step = 0;
    bool pullSeen = false;
    m_samples.clear();

    // Rolling resistance is left out at a standstill, where it would otherwise act as a force
    // pushing the car backwards.
    auto roadLoad = [&](double speed) {
        return mass * kGravity * m_car.rollingResistance * (speed > 0.01 ? 1.0 : 0.0) +
               0.5 * kAirDensity * m_car.dragArea * speed * speed;
    };
    // The gear must be 1 to 5, as it indexes the ratios directly. Negative torque gives a braking
    // force.
    auto wheelForce = [&](double torque, int inGear) {
        return torque * m_car.gearRatios[inGear - 1] * m_car.finalDrive *
               m_car.drivelineEfficiency / radius;
    };

    for (const Segment &segment : PlanOf(m_cycle)) {
        // A ramp starts from the speed really reached, not from the previous segment's target, so
        // a car that fell behind sees no jump.
        const double startKmh = v * 3.6;
        const double segmentStart = time;
        for (;;) {
            const double into = time - segmentStart;
            // The small tolerance absorbs the rounding error of adding up 0.01 s steps, which
            // could otherwise add one step to a segment. Full throttle has its own exits below.
            if (segment.kind != Segment::Kind::Floor && into >= segment.seconds - 1e-9)
                break;
            double demand = 0;
            double acceleration = 0;
            double slipRpm = 0;
            if (segment.kind == Segment::Kind::Floor) {
                gear = m_car.pullGear;
                clutchClosed = true;
                const double rpm = m_car.RpmAt(v * 3.6, gear);
                if (rpm >= m_car.limiterRpm) {
                    m_pullEnd = time;
                    break;
                }
                if (!pullSeen) {
                    m_pullStart = time;
                    pullSeen = true;
                    // The pull's launch is the last standstill before it.
                    for (size_t i = m_samples.size(); i-- > 0;) {
                        if (m_samples[i].speedMs <= 0.0f) {
                            // Samples are 50 ms apart, so index 160 stands for 8.0 s into the
                            // pass.
                            m_launch = i * kStepSeconds * kStepsPerSample;
                            break;
                        }
                    }
                }
                if (into >= segment.seconds) {
                    m_pullEnd = time;  // a car too weak for its limiter gives up in the end
                    break;
                }
                demand = 1;
                acceleration = (wheelForce(m_car.MaxTorqueNm(rpm), gear) - roadLoad(v)) / mass;
            } else if (segment.kind == Segment::Kind::Coast) {
                // Coasting keeps the gear left by the segment before, so a plan must put it after
                // one that ends in gear; neutral would index before the first ratio.
                const double rpm = m_car.RpmAt(v * 3.6, gear);
                acceleration = (wheelForce(-FrictionTorqueNm(rpm), gear) - roadLoad(v)) / mass;
            } else {
                double target = segment.kmh / 3.6;
                double slope = 0;
                if (segment.kind == Segment::Kind::Ramp) {
                    // Uses the end of the step, so the target arrives at the final speed on the
                    // last step of the ramp.
                    const double share = Clamp((into + dt) / segment.seconds, 0, 1);
                    target = (startKmh + (segment.kmh - startKmh) * share) / 3.6;
                    slope = (segment.kmh - startKmh) / 3.6 / segment.seconds;
                }
                // The ramp's own slope does most of the work and the speed error corrects the
                // rest. From 0 to 50 km/h in 12 s the slope is 1.16 m/s2; being 0.2 m/s behind
                // adds 0.3.
                double wanted = Clamp(slope + 1.5 * (target - v), kBrakeLimit, kComfortAcceleration);
                // The correction alone would only creep towards zero, so the remaining speed is
                // removed in one step. This also holds the car at the start of a ramp until the
                // target passes 0.05 m/s: four steps for 0 to 50 km/h in 12 s.
                if (target < 0.05 && v < 0.3)
                    wanted = -v / dt;  // stand still
                // Gear and clutch: moving off slips the clutch in first, slowing to a stop
                // declutches, otherwise the gear follows the speed.
                const double kmh = v * 3.6;
                if (wanted <= 0 && kmh < kNeutralBelowKmh) {
                    gear = 0;
                    clutchClosed = false;
                } else if (wanted > 0 && (gear == 0 || !clutchClosed)) {
                    gear = 1;
                    // In first, 1,300 rpm corresponds to about 11 km/h with the default car. Once
                    // the clutch has closed, later steps take the branch that follows the speed.
                    clutchClosed = m_car.RpmAt(kmh, 1) >= kClutchRpm;
                } else {
                    gear = ChooseGear(gear, kmh);
                    clutchClosed = true;
                }
                if (gear == 0) {
                    acceleration = std::max(wanted, -v / dt);
                } else {
                    // A slipping clutch lets the engine run faster than the wheels would turn it,
                    // so torque is taken at the moving-off speed rather than near zero rpm.
                    const double rpm = clutchClosed ? m_car.RpmAt(kmh, gear) : kClutchRpm;
                    const double maxTorque = m_car.MaxTorqueNm(rpm);
                    const double friction = FrictionTorqueNm(rpm);
                    const double needed = (mass * wanted + roadLoad(v)) * radius /
                                          (m_car.gearRatios[gear - 1] * m_car.finalDrive *
                                           m_car.drivelineEfficiency);
                    // Demand runs from full engine braking (0) to full torque (1). At 1,300 rpm
                    // that is -14.6 to 101.4 Nm, so 50 Nm needs (50 + 14.6) / 116 = 0.56. The next
                    // line turns the clamped demand back into torque.
                    demand = Clamp((needed + friction) / (maxTorque + friction), 0, 1);
                    const double torque = demand * maxTorque - (1 - demand) * friction;
                    const double possible = (wheelForce(torque, gear) - roadLoad(v)) / mass;
                    // Brakes take whatever the engine's braking does not.
                    acceleration = std::min(wanted, possible);
                    if (!clutchClosed)
                        slipRpm = kClutchRpm + 500.0 * demand;
                }
            }
            // Stored before the step is integrated, so sample n holds the state at n x 50 ms.
            // Interpolate() and the launch time rely on this even spacing.
            if (step % kStepsPerSample == 0) {
                m_samples.push_back({static_cast<float>(v), static_cast<float>(acceleration),
                                     static_cast<float>(demand), distance,
                                     static_cast<int8_t>(gear), clutchClosed,
                                     static_cast<float>(slipRpm)});
            }
            const double before = v;
            v = std::max(0.0, v + acceleration * dt);
            // The mean of the speeds before and after the step keeps distance consistent with the
            // speed change.
            distance += (before + v) / 2 * dt;
            time += dt;
            ++step;
        }
    }
    // The last sample closes the pass at standstill, where the next pass starts.
    m_samples.push_back({0.0f, 0.0f, 0.0f, distance, 0, false, 0.0f});
}

double DriveModel::CycleSeconds() const
{
    // Simulate() always adds a closing sample, so the table is not empty and n samples span n - 1
    // intervals. A drive that ends between two samples is rounded up to the next 50 ms.
    return (m_samples.size() - 1) * kStepSeconds * kStepsPerSample;
}

double DriveModel::CycleDistanceKm() const
{
    return m_samples.back().distanceM / 1000.0;
}

DriveModel::Sample DriveModel::Interpolate(double cycleTime) const
{
    const double position = cycleTime / (kStepSeconds * kStepsPerSample);
    size_t index = static_cast<size_t>(position);
    // At or past the last sample there is no following one to blend with.
    if (index >= m_samples.size() - 1)
        return m_samples.back();
    const Sample &a = m_samples[index];
    const Sample &b = m_samples[index + 1];
    const float share = static_cast<float>(position - index);
    Sample mixed = a;  // gear, clutch and slip speed of the earlier sample
    mixed.speedMs = a.speedMs + (b.speedMs - a.speedMs) * share;
    mixed.accelerationMs2 = a.accelerationMs2;
    mixed.demand = a.demand + (b.demand - a.demand) * share;
    mixed.distanceM = a.distanceM + (b.distanceM - a.distanceM) * share;
    // Demand can jump at a gear or clutch change, and a blend would show a value belonging to
    // neither side.
    if (a.gear != b.gear || a.clutchClosed != b.clutchClosed)
        mixed.demand = a.demand;
    return mixed;
}

double DriveModel::Wander(double seconds, int channel, double periodSeconds) const
{
    // Channels share six phases, so `channel` must not be negative. The three weights add up to
    // 1.9, and dividing by it keeps the result within -1 to 1.
    const double p = m_phase[channel % 6];
    const double w = 2.0 * kPi / periodSeconds;
    return (std::sin(w * seconds + p) + 0.6 * std::sin(w / 0.37 * seconds + 2 * p + 1) +
            0.3 * std::sin(w / 0.13 * seconds + 3 * p + 2)) /
           1.9;
}

double DriveModel::CoolantAt(double seconds) const
{
    if (!m_coldStart)
        return kWarmCoolantC;
    const double ambient = m_car.ambientC;
    // Aiming 5% past the warm temperature makes the curve reach 90 °C after about 189 s instead of
    // only approaching it; the minimum then holds it there.
    const double rise = (kWarmCoolantC - ambient) * 1.05 * (1.0 - std::exp(-seconds / 62.0));
    return std::min(kWarmCoolantC, ambient + rise);
}

DriveState DriveModel::At(double seconds) const
{
    DriveState s;
    const double t = std::max(0.0, seconds);
    const double length = CycleSeconds();
    const double passes = std::floor(t / length);
    // The position in the pass selects the driving, while temperatures below use the total time,
    // so a repeated pass does not start cold again.
    const double cycleTime = t - passes * length;
    const Sample sample = Interpolate(cycleTime);

    s.seconds = t;
    s.cycleSeconds = cycleTime;
    s.ambientC = m_car.ambientC;
    s.baroKpa = m_car.baroKpa;
    s.speedKmh = sample.speedMs * 3.6;
    s.accelerationMs2 = sample.accelerationMs2;
    s.distanceKm = passes * CycleDistanceKm() + sample.distanceM / 1000.0;
    s.gear = sample.gear;
    s.clutchClosed = sample.clutchClosed;
    s.demand = sample.demand;

    s.coolantC = CoolantAt(t);
    // 0 at ambient and 1 when fully warm. It lowers the idle from 1,150 to 800 rpm with the
    // default car and scales several sensors below.
    const double warm = Clamp((s.coolantC - s.ambientC) / (kWarmCoolantC - s.ambientC), 0, 1);
    const double idle = m_car.idleRpm + 350.0 * (1.0 - warm);
    if (s.clutchClosed)
        s.rpm = m_car.RpmAt(s.speedKmh, s.gear);
    else if (s.gear > 0)
        s.rpm = std::max<double>(sample.slipRpm, idle);
    else
        s.rpm = idle + 12.0 * Wander(t, 5, 3.0);

    const double maxTorque = m_car.MaxTorqueNm(s.rpm);
    const double friction = FrictionTorqueNm(s.rpm);
    // The idle control holds the engine up when the driver asks for nothing.
    const double idleAir = friction / (m_car.MaxTorqueNm(idle) + friction);
    // Below 1,300 rpm fuel comes back, so that the idle air can hold the engine up.
    const bool fuelCut = s.gear > 0 && s.clutchClosed && s.demand < 0.01 && s.rpm > 1300;
    double air = s.demand;
    // Idle air is the share at which torque and friction cancel: at 800 rpm, 12.8 / (83.1 + 12.8)
    // = 0.13. It acts as a floor near idle and replaces the demand in neutral.
    if (!fuelCut && s.rpm < idle + 400)
        air = std::max(air, idleAir);
    if (s.gear == 0)
        air = idleAir;
    s.engineTorqueNm = fuelCut ? -friction : air * maxTorque - (1 - air) * friction;
    s.enginePowerKw = s.engineTorqueNm * s.rpm * 2.0 * kPi / 60.0 / 1000.0;

    s.mapKpa = 20.0 + (s.baroKpa - 20.0) * air;
    // Heat soak fades as air flow rises: a warm engine adds 14 degrees standing but about 2 at 50
    // km/h.
    s.intakeC = s.ambientC + 4.0 + 14.0 * std::exp(-s.speedKmh / 25.0) * warm;
    const double intakeK = s.intakeC + 273.15;
    const double ve = VolumetricEfficiency(s.rpm);
    const double litres = m_car.displacementLitres / 1000.0;
    // Air mass from the ideal gas law. A four-stroke engine fills its displacement once in two
    // turns, hence rpm / 120 fillings a second; a warm idle at 31 kPa gives about 3 g/s.
    s.mafGs = s.mapKpa * 1000.0 * litres * (s.rpm / 120.0) * ve / (287.0 * intakeK) * 1000.0;
    s.loadPct = Clamp(s.mapKpa / 101.325 * 298.15 / intakeK * 100.0, 0, 100);
    s.absoluteLoadPct = s.loadPct * ve;
    s.throttlePct = 12.0 + 74.0 * Clamp((air - 0.1) / 0.9, 0, 1);
    s.pedalPct = 15.0 + 65.0 * (s.gear > 0 ? s.demand : 0.0);
    s.timingDeg = 12.0 + 24.0 * std::min(s.rpm, 5000.0) / 5000.0 * (1.0 - 0.55 * air) +
                  0.8 * Wander(t, 4, 2.0);

    const bool enrich = s.demand >= 0.9;
    // Cold is tested first, so it wins over full throttle and fuel cut; the lambda branches below
    // keep the same priority. From 20 °C, 45 °C is reached after about 26 s.
    if (s.coolantC < 45.0)
        s.fuelSystem = 1;
    else if (enrich || fuelCut)
        s.fuelSystem = 4;
    else
        s.fuelSystem = 2;
    s.longTrimPct = 2.3 + 0.8 * Wander(t, 1, 300.0);
    s.shortTrimPct = s.fuelSystem == 2 ? 3.0 * Wander(t, 0, 7.0) : 0.0;
    if (s.fuelSystem == 1) {
        s.lambda = 0.92 + 0.08 * warm;
        s.o2UpstreamV = 0.45 + 0.02 * Wander(t, 2, 5.0);
    } else if (enrich) {
        s.lambda = 0.87;
        s.o2UpstreamV = 0.86;
    } else if (fuelCut) {
        s.lambda = 1.0;
        s.o2UpstreamV = 0.06;
    } else {
        s.lambda = 1.0;
        // The tanh flattens the sine into quick switches between about 0.07 and 0.83 V, roughly
        // 1.1 times a second; the slow wave shifts the timing so the period is not perfectly even.
        s.o2UpstreamV =
            0.45 + 0.38 * std::tanh(3.0 * std::sin(2 * kPi * (t * 1.1 + 0.15 * Wander(t, 2, 20.0))));
    }
    s.o2DownstreamV = warm < 0.8 ? 0.40 : (fuelCut ? 0.20 : 0.68 + 0.04 * Wander(t, 3, 30.0));

    s.catalystC = s.ambientC + (380.0 + 3.5 * s.loadPct) * warm;
    if (m_coldStart)
        s.oilC = std::min(kWarmOilC, s.ambientC + (kWarmOilC - s.ambientC) * (1.0 - std::exp(-t / 150.0)));
    else
        s.oilC = kWarmOilC;
    s.moduleVolts = 14.15 + 0.08 * Wander(t, 3, 25.0);
    // Falls from 72% to 17% over 450 km and then starts again at 72%, so a long drive does not
    // empty the tank.
    s.fuelLevelPct = Clamp(72.0 - std::fmod(s.distanceKm, 450.0) / 450.0 * 55.0 + 0.6 * Wander(t, 5, 9.0),
                           0, 100);
    return s;
}

} // namespace testsupport
