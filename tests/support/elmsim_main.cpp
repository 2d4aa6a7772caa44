// The simulated adapter as a program: serves a pseudo-terminal (or a loopback TCP port) until it
// is interrupted, for trying drivers and terminal programs by hand.
#include "support/drivemodel.h"
#include "support/elmsim.h"
#include "support/elmsimsettings.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The moving car's figures, from the model itself, so that the text never strays from the car
// the dyno and drag-strip figures come from.
void DescribeCar(FILE *out)
{
    // A default-constructed car supplies the figures, so a change to the model's defaults shows up
    // here without an edit to the text.
    const testsupport::DriveCar car;
    double peakTorque = 0, torqueRpm = 0, peakPower = 0, powerRpm = 0;
    // The curve is sampled every 50 rpm from idle, so the printed peaks are exact only to that
    // step. The limiter speed itself is tried only when it lies a whole number of steps above
    // idle.
    for (double rpm = car.idleRpm; rpm <= car.limiterRpm; rpm += 50) {
        const double torque = car.MaxTorqueNm(rpm);
        // Power in kW is torque times angular speed: rpm x 2 pi / 60 gives radians per second, and
        // the 1000 turns watts into kilowatts. For example, 100 Nm at 3000 rpm is about 31.4 kW.
        const double power = torque * rpm * 2 * 3.14159265358979 / 60 / 1000;
        // The strict comparison keeps the lowest speed of a flat peak: with equal torque at 3000
        // and 3050 rpm, 3000 is printed. Torque and power are tracked apart because they usually
        // peak at different speeds.
        if (torque > peakTorque) {
            peakTorque = torque;
            torqueRpm = rpm;
        }
        if (power > peakPower) {
            peakPower = power;
            powerRpm = rpm;
        }
    }
    // The arguments follow the order of the conversions in the text, so a figure added to one
    // needs its place in the other. The pull gear is counted from 1 while the ratios are indexed
    // from 0: gear 3 reads gearRatios[2], and its overall ratio is that value times the final
    // drive.
    fprintf(out,
            "The moving car (--drive): a %.1f-litre petrol engine, %.0f kg with the driver,\n"
            "  %.0f/%.0f R%.0f tyres (%.3f m across), five gears %.2f %.2f %.2f %.2f %.2f, final\n"
            "  drive %.2f; idle %.0f rpm, limiter %.0f rpm; at full load %.0f Nm at %.0f rpm and\n"
            "  %.0f kW at %.0f rpm at the engine, %.0f%% of it through the driveline; drag area\n"
            "  (Cd x A) %.2f m2, rolling resistance %.3f; %.0f C outside, %.0f kPa. The pull is\n"
            "  in gear %d (overall ratio %.2f).\n",
            car.displacementLitres, car.massKg, car.tyreWidthMm, car.tyreAspectPct, car.rimInches,
            car.TyreDiameterM(), car.gearRatios[0], car.gearRatios[1], car.gearRatios[2],
            car.gearRatios[3], car.gearRatios[4], car.finalDrive, car.idleRpm, car.limiterRpm,
            peakTorque, torqueRpm, peakPower, powerRpm, car.drivelineEfficiency * 100,
            car.dragArea, car.rollingResistance, car.ambientC, car.baroKpa, car.pullGear,
            car.gearRatios[car.pullGear - 1] * car.finalDrive);
}

// Goes to stderr after a bad command line and to stdout for --help, so that help can be piped. It
// only prints; the caller chooses the exit code.
void Usage(FILE *out = stderr)
{
    // This text is itself the format string, so a percent sign added to it must be doubled. The
    // defaults it names (protocol 6, cycle loop) are set separately at the top of main and have to
    // be changed together with it.
    fprintf(out,
            "usage: elmsim [--tcp] [--identity elm10|elm15|elm21|obdlink|obdkey|core]\n"
            "              [--protocol N] [--latency MS] [--volts V] [--line-time]\n"
            "              [--no-baud-check] [--clone] [--no-headers] [--refuse CMD,...]\n"
            "              [--one-ecu] [--codes E[,T]] [--pending E[,T]] [--permanent E[,T]]\n"
            "              [--drive [city|highway|pull|loop]] [--use-in-brevik]\n"
            "              [--refuse-count-digit MODES] [--diesel]\n"
            "  --drive CYCLE  a moving car instead of constant values (default cycle: loop):\n"
            "                 city (warm-up from cold, stop-and-go), highway (cruise, overtakes),\n"
            "                 pull (full throttle in third to the limiter: for the dyno and the\n"
            "                 drag strip), loop (all three, repeating); about 30 Mode $01 PIDs,\n"
            "                 freeze frames, oxygen-sensor tests, calibration id and CVN\n"
            "  --identity core  only the core ELM327 commands; every other one is answered \"?\"\n"
            "  --refuse CMD,...  these commands are answered \"?\" (\"ATSH\" also refuses ATSH7E0)\n"
            "  --refuse-count-digit MODES  requests of these modes (hex, \"02\" or \"01,02\")\n"
            "                 with the response-count digit are answered \"?\"\n"
            "  --diesel       a compression-ignition engine: PID $01 byte B bit 3 set, diesel\n"
            "                 monitors (NMHC catalyst, NOx/SCR, boost, exhaust gas sensor, PM\n"
            "                 filter, EGR/VVT)\n"
            "  --one-ecu      only the engine answers (default: engine and transmission)\n"
            "  --codes E,T    E stored codes in the engine, T in the transmission; on J1850 and\n"
            "                 ISO 9141 / 14230 they come three to a line\n"
            "  --pending E,T  pending codes (Mode $07), --permanent E,T permanent ones ($0A)\n"
            "  --clone        a cheap clone's habits: probe bytes kept in the line, late prompt\n"
            "                 after \"?\", line feeds until ATL0, a line end before replies,\n"
            "                 a padding byte too many, no ST filter commands\n"
            "  --no-headers   ATH1 is answered OK but headers stay off\n"
            "  --protocol N   vehicle bus by adapter protocol number (0 = no vehicle), default 6\n"
            "  --use-in-brevik  makes this adapter the program's vehicle interface in your\n"
            "                 settings (start the program after this, and close it first)\n"
            "  --help         this text\n");
    DescribeCar(out);
}

// "a,b,c" as its parts; empty parts are left out.
std::vector<std::string> SplitList(const std::string &text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Without a further comma the part runs to the end of the text; start then becomes size + 1,
    // which ends the loop. An empty text passes through once and yields no parts.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        // Skipped parts leave no gap in the result: ",3" becomes the single part "3". A count of
        // zero before another value must therefore be written out, as in "0,3".
        if (comma > start)
            parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

// "--refuse-count-digit 01,02": the modes as hex bytes.
bool ParseModes(const std::string &text, std::vector<uint8_t> &modes)
{
    std::vector<std::string> parts = SplitList(text);
    if (parts.empty())
        return false;
    for (const std::string &part : parts) {
        char *end = nullptr;
        unsigned long value = strtoul(part.c_str(), &end, 16);
        // A part without any hex digit leaves end at its start, so it is refused here too. The
        // range check matters even with two characters: strtoul accepts a sign, and "-1" wraps
        // round to a huge value.
        if (*end != 0 || part.size() > 2 || value > 0xFF)
            return false;
        // Modes are appended as they are read, so a bad part later in the list leaves the earlier
        // ones in the vector. The caller exits on false and never uses them.
        modes.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

// "--codes E,T": E codes for the engine, T for the transmission, numbered on from the first code
// of each (P0101, P0102, ... and P0701, P0702, ... for stored codes), at most 40 each.
bool ParseCodeCounts(const std::string &text, std::vector<uint16_t> &engine,
                     std::vector<uint16_t> &transmission, uint16_t engineFirst = 0x0101,
                     uint16_t transmissionFirst = 0x0701)
{
    // Both counts are read and checked before either vector is touched, so a refused text adds no
    // codes.
    std::vector<std::string> parts = SplitList(text);
    if (parts.empty() || parts.size() > 2)
        return false;
    // With a single number the second count stays 0: "3" gives three engine codes and no
    // transmission codes.
    int counts[2] = {0, 0};
    for (size_t i = 0; i < parts.size(); ++i) {
        char *end = nullptr;
        long value = strtol(parts[i].c_str(), &end, 10);
        // A number too large for long comes back from strtol as LONG_MAX and is refused by the
        // upper limit.
        if (*end != 0 || value < 0 || value > 40)
            return false;
        counts[i] = static_cast<int>(value);
    }
    // Codes are counted up as plain binary numbers from the first one: "3,2" with the default
    // starts gives 0x0101 to 0x0103 and 0x0701 to 0x0702, and a tenth engine code is 0x010A.
    for (int i = 0; i < counts[0]; ++i)
        engine.push_back(static_cast<uint16_t>(engineFirst + i));
    for (int i = 0; i < counts[1]; ++i)
        transmission.push_back(static_cast<uint16_t>(transmissionFirst + i));
    return true;
}

} // namespace

// Reads the whole command line first, then checks what depends on several options, sets up the
// adapter, starts it and sleeps until a signal. Returns 0 after SIGINT, SIGTERM or --help, 1 when
// the link cannot be opened or the program's settings cannot be changed, and 2 for a command line
// it does not accept.
int main(int argc, char **argv)
{
    bool tcp = false;
    testsupport::ElmIdentity identity;
    int protocol = 6;
    // Negative means not given, because 0 ms is a latency one can ask for. For the voltage below,
    // 0 plays that part, so only a positive value replaces the simulator's own.
    long latency = -1;
    double volts = 0;
    bool lineTime = false;
    bool baudCheck = true;
    testsupport::ElmQuirks quirks;
    bool useInProgram = false;
    std::vector<std::string> refused;
    std::vector<uint8_t> countDigitModes;
    bool diesel = false;
    bool oneEcu = false;
    // Tells "--codes 0", which sets empty code lists, from no option at all, which leaves the ECUs
    // as they are. The pending and permanent flags work the same way.
    bool codesGiven = false;
    std::vector<uint16_t> engineCodes;
    std::vector<uint16_t> transmissionCodes;
    bool pendingGiven = false;
    std::vector<uint16_t> enginePending;
    std::vector<uint16_t> transmissionPending;
    bool permanentGiven = false;
    std::vector<uint16_t> enginePermanent;
    std::vector<uint16_t> transmissionPermanent;
    bool driving = false;
    testsupport::DriveCycle cycle = testsupport::DriveCycle::Loop;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // An option that needs a value but stands last matches none of the branches that ask for
        // hasValue, so it ends in the final else and prints the usage text.
        bool hasValue = i + 1 < argc;
        if (option == "--tcp") {
            tcp = true;
        } else if (option == "--line-time") {
            lineTime = true;
        } else if (option == "--no-baud-check") {
            baudCheck = false;
        } else if (option == "--clone") {
            // The quirks are set one by one rather than by assigning a whole structure, so --clone
            // and --no-headers can be combined in either order.
            quirks.controlBytesStay = true;
            quirks.unknownPromptDelayMs = 200;
            quirks.lineFeedsAtPowerUp = true;
            quirks.breakBeforeReply = true;
            quirks.extraByte = true;
            quirks.noStFilters = true;
        } else if (option == "--help") {
            Usage(stdout);
            return 0;
        } else if (option == "--use-in-brevik") {
            useInProgram = true;
        } else if (option == "--no-headers") {
            quirks.ignoresHeaders = true;
        } else if (option == "--identity" && hasValue) {
            if (!testsupport::ElmIdentityByName(argv[++i], identity)) {
                Usage();
                return 2;
            }
        } else if (option == "--refuse" && hasValue) {
            // A repeated --refuse replaces the earlier list, whereas a repeated
            // --refuse-count-digit adds to its modes.
            refused = SplitList(argv[++i]);
        } else if (option == "--refuse-count-digit" && hasValue) {
            if (!ParseModes(argv[++i], countDigitModes)) {
                Usage();
                return 2;
            }
        } else if (option == "--diesel") {
            diesel = true;
        } else if (option == "--one-ecu") {
            oneEcu = true;
        } else if (option == "--codes" && hasValue) {
            if (!ParseCodeCounts(argv[++i], engineCodes, transmissionCodes)) {
                Usage();
                return 2;
            }
            codesGiven = true;
        } else if (option == "--pending" && hasValue) {
            // Pending: P0171... and P0711...; permanent: P0420... and P0730...
            if (!ParseCodeCounts(argv[++i], enginePending, transmissionPending, 0x0171, 0x0711)) {
                Usage();
                return 2;
            }
            pendingGiven = true;
        } else if (option == "--permanent" && hasValue) {
            if (!ParseCodeCounts(argv[++i], enginePermanent, transmissionPermanent, 0x0420, 0x0730)) {
                Usage();
                return 2;
            }
            permanentGiven = true;
        } else if (option == "--drive") {
            // The index moves on only when the next word is taken as a cycle name: "--drive
            // --diesel" keeps the loop cycle and still handles --diesel, "--drive city" consumes
            // both words, and an unknown name is an error.
            driving = true;
            // The cycle is optional: a following word that is no option names it.
            if (hasValue && strncmp(argv[i + 1], "--", 2) != 0 &&
                !testsupport::DriveCycleByName(argv[++i], cycle)) {
                Usage();
                return 2;
            }
        } else if (option == "--protocol" && hasValue) {
            protocol = atoi(argv[++i]);
        } else if (option == "--latency" && hasValue) {
            latency = atol(argv[++i]);
        } else if (option == "--volts" && hasValue) {
            volts = atof(argv[++i]);
        } else {
            Usage();
            return 2;
        }
    }
    // The program's settings receive the pseudo-terminal's path, which a TCP link does not offer.
    if (useInProgram && tcp) {
        fprintf(stderr, "elmsim: the program is given a pseudo-terminal, not a TCP port\n");
        return 2;
    }
    // The number is cast straight to ElmProtocol further down, so this check is what limits it to
    // the values accepted here: 0 to 9, 53 and 63.
    if (protocol < 0 || (protocol > 9 && protocol != 53 && protocol != 63)) {
        Usage();
        return 2;
    }

    // The signals are taken with sigwait, so block them before the simulator's thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the mask of the thread that creates it. Were the simulator's thread
    // started first, a signal could reach it there and end the process before Stop runs. A signal
    // that arrives during the setup stays pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    testsupport::ElmSim sim(tcp ? testsupport::ElmSim::Link::Tcp : testsupport::ElmSim::Link::Pty);
    // Everything is configured before Start, so the first client to connect already meets the
    // chosen adapter and vehicle.
    sim.SetIdentity(identity);
    sim.SetVehicleProtocol(static_cast<testsupport::ElmProtocol>(protocol));
    if (latency >= 0)
        sim.SetEcuLatencyMs(static_cast<unsigned>(latency));
    if (volts > 0)
        sim.SetBatteryVolts(volts);
    sim.SetLineTimeModel(lineTime);
    sim.SetCheckHostBaud(baudCheck);
    sim.SetQuirks(quirks);
    sim.SetRefusedCommands(refused);
    sim.SetCountDigitRefusedModes(countDigitModes);
    sim.SetDiesel(diesel);
    if (codesGiven) {
        // ECU 0 is the engine and ECU 1 the transmission, here and in the calls below.
        sim.SetStoredCodes(0, engineCodes);
        sim.SetStoredCodes(1, transmissionCodes);
    }
    if (pendingGiven) {
        sim.SetPendingCodes(0, enginePending);
        sim.SetPendingCodes(1, transmissionPending);
    }
    if (permanentGiven) {
        sim.SetPermanentCodes(0, enginePermanent);
        sim.SetPermanentCodes(1, transmissionPermanent);
    }
    // This comes after the codes because the calls for ECU 1 need the transmission to be still
    // there. The list is replaced by a copy of its first entry, the engine.
    if (oneEcu)
        sim.SetEcus({sim.Ecus().front()});
    if (driving)
        sim.SetDrive(std::make_shared<const testsupport::DriveModel>(cycle));
    if (!sim.Start()) {
        fprintf(stderr, "elmsim: cannot open the %s: %s\n", tcp ? "TCP port" : "pseudo-terminal",
                strerror(errno));
        return 1;
    }
    if (tcp)
        printf("elmsim: listening on 127.0.0.1:%u\n", sim.Port());
    else
        printf("elmsim: serving %s at %u baud\n", sim.Path().c_str(), identity.powerUpBaud);
    // This second model serves only to print the length of the cycle; the adapter drives its own,
    // built from the same cycle.
    if (driving) {
        testsupport::DriveModel model(cycle);
        printf("elmsim: driving the %s cycle (%.0f s, %.1f km a pass)\n",
               testsupport::DriveCycleName(cycle), model.CycleSeconds(), model.CycleDistanceKm());
    }
    // Output to a pipe or file is buffered in full, so without the flush a script waiting for the
    // path or port would see nothing while the program sleeps below.
    fflush(stdout);
    if (useInProgram) {
        std::string error;
        // The path is known only once Start has opened the pseudo-terminal, so the settings are
        // changed last. If that fails, the adapter is stopped again instead of serving a program
        // that was never pointed at it.
        if (!UseAdapterInProgramSettings(sim.Path(), error)) {
            fprintf(stderr, "elmsim: %s\n", error.c_str());
            sim.Stop();
            return 1;
        }
        printf("elmsim: the program now connects to %s (interface ELM)\n", sim.Path().c_str());
        fflush(stdout);
    }

    int signal = 0;
    // The adapter is served from its own thread, so the main thread has nothing to do but wait
    // here for one of the two blocked signals.
    sigwait(&signals, &signal);
    sim.Stop();
    return 0;
}
