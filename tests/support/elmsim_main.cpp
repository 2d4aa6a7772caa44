// The simulated adapter as a program: serves a pseudo-terminal (or a loopback TCP port) until it
// is interrupted, for trying drivers and terminal programs by hand.
#include "support/elmsim.h"
#include "support/elmsimsettings.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Usage()
{
    fprintf(stderr,
            "usage: elmsim [--tcp] [--identity elm10|elm15|elm21|obdlink|obdkey] [--protocol N]\n"
            "              [--latency MS] [--volts V] [--line-time] [--no-baud-check]\n"
            "              [--clone] [--no-headers] [--use-in-brevik]\n"
            "  --clone        a cheap clone's habits: probe bytes kept in the line, late prompt\n"
            "                 after \"?\", line feeds until ATL0, a line end before replies,\n"
            "                 a padding byte too many, no ST filter commands\n"
            "  --no-headers   ATH1 is answered OK but headers stay off\n"
            "  --protocol N   vehicle bus by adapter protocol number (0 = no vehicle), default 6\n"
            "  --use-in-brevik  makes this adapter the program's vehicle interface in your\n"
            "                 settings (start the program after this, and close it first)\n");
}

bool IdentityByName(const std::string &name, testsupport::ElmIdentity &identity)
{
    using testsupport::ElmIdentity;
    if (name == "elm10")
        identity = ElmIdentity::Elm327v10();
    else if (name == "elm15")
        identity = ElmIdentity::Elm327v15();
    else if (name == "elm21")
        identity = ElmIdentity::Elm327v21();
    else if (name == "obdlink")
        identity = ElmIdentity::ObdLink();
    else if (name == "obdkey")
        identity = ElmIdentity::ObdKey();
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    bool tcp = false;
    testsupport::ElmIdentity identity;
    int protocol = 6;
    long latency = -1;
    double volts = 0;
    bool lineTime = false;
    bool baudCheck = true;
    testsupport::ElmQuirks quirks;
    bool useInProgram = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        bool hasValue = i + 1 < argc;
        if (option == "--tcp") {
            tcp = true;
        } else if (option == "--line-time") {
            lineTime = true;
        } else if (option == "--no-baud-check") {
            baudCheck = false;
        } else if (option == "--clone") {
            quirks.controlBytesStay = true;
            quirks.unknownPromptDelayMs = 200;
            quirks.lineFeedsAtPowerUp = true;
            quirks.breakBeforeReply = true;
            quirks.extraByte = true;
            quirks.noStFilters = true;
        } else if (option == "--use-in-brevik") {
            useInProgram = true;
        } else if (option == "--no-headers") {
            quirks.ignoresHeaders = true;
        } else if (option == "--identity" && hasValue) {
            if (!IdentityByName(argv[++i], identity)) {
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
    if (useInProgram && tcp) {
        fprintf(stderr, "elmsim: the program is given a pseudo-terminal, not a TCP port\n");
        return 2;
    }
    if (protocol < 0 || (protocol > 9 && protocol != 53 && protocol != 63)) {
        Usage();
        return 2;
    }

    // The signals are taken with sigwait, so block them before the simulator's thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    testsupport::ElmSim sim(tcp ? testsupport::ElmSim::Link::Tcp : testsupport::ElmSim::Link::Pty);
    sim.SetIdentity(identity);
    sim.SetVehicleProtocol(static_cast<testsupport::ElmProtocol>(protocol));
    if (latency >= 0)
        sim.SetEcuLatencyMs(static_cast<unsigned>(latency));
    if (volts > 0)
        sim.SetBatteryVolts(volts);
    sim.SetLineTimeModel(lineTime);
    sim.SetCheckHostBaud(baudCheck);
    sim.SetQuirks(quirks);
    if (!sim.Start()) {
        fprintf(stderr, "elmsim: cannot open the %s: %s\n", tcp ? "TCP port" : "pseudo-terminal",
                strerror(errno));
        return 1;
    }
    if (tcp)
        printf("elmsim: listening on 127.0.0.1:%u\n", sim.Port());
    else
        printf("elmsim: serving %s at %u baud\n", sim.Path().c_str(), identity.powerUpBaud);
    fflush(stdout);
    if (useInProgram) {
        std::string error;
        if (!UseAdapterInProgramSettings(sim.Path(), error)) {
            fprintf(stderr, "elmsim: %s\n", error.c_str());
            sim.Stop();
            return 1;
        }
        printf("elmsim: the program now connects to %s (interface ELM)\n", sim.Path().c_str());
        fflush(stdout);
    }

    int signal = 0;
    sigwait(&signals, &signal);
    sim.Stop();
    return 0;
}
