// Mode $01 parameter scanning through the ELM32x driver against the simulated adapter, with the
// adapter's output paced as a serial line at 38400 and 115200 baud and an ECU that answers at once
// or after 20 ms. Each request carries the response-count digit, so the adapter answers as soon
// as the one ECU has. Printed beside the rate: the limit the simulated line and the ECU allow
// (the adapter's bytes for echo, answer line and prompt at 10 bits each, plus the latency; the
// simulator does not pace the bytes we send it) and the share of that limit reached.
//
// The driver and the simulated adapter run on one CPU: on a virtual machine a wake-up across
// CPUs costs about half a millisecond, which would measure the machine rather than the driver.
// BM_PtyRoundTrip prints what remains of the stand-in's own cost: one byte there and back
// through a pseudo-terminal between two threads, which every request pays once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/ports/pdataport.h"
#include "base/text/pstringconv.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"
#include "support/elmsim.h"

namespace {

const uint8_t kPids[] = {0x01, 0x05, 0x0C, 0x0D, 0x42};

// Seconds the simulated line and ECU need for one request of this PID.
double LineSeconds(const testsupport::ElmEcu &ecu, uint8_t pid, unsigned baud, unsigned latencyMs)
{
    auto answer = ecu.answers.find(testsupport::ElmBytes{0x01, pid});
    if (answer == ecu.answers.end())
        return 0.0;
    testsupport::ElmLineFormat format{true, true, true};
    size_t bytes = 6;  // the echo "01xxN\r"
    for (const std::string &line :
         testsupport::FormatCanAnswer(format, false, ecu.canId11, answer->second, 0))
        bytes += line.size() + 1;
    bytes += 2;  // the empty line and ">"
    return static_cast<double>(bytes) * 10.0 / baud + latencyMs / 1000.0;
}

// Keeps this thread, and the threads it starts from now on, on the CPU it runs on.
void StayOnThisCpu()
{
    int cpu = sched_getcpu();
    if (cpu < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

void AllowEveryCpu()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

struct OneCpu {
    OneCpu() { StayOnThisCpu(); }
    ~OneCpu() { AllowEveryCpu(); }
    OneCpu(const OneCpu &) = delete;
    OneCpu &operator=(const OneCpu &) = delete;
};

void BM_PtyRoundTrip(benchmark::State &state)
{
    OneCpu pinned;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    termios settings;
    tcgetattr(slave, &settings);
    cfmakeraw(&settings);
    tcsetattr(slave, TCSANOW, &settings);
    std::thread echo([master] {
        char byte;
        for (;;) {
            pollfd entry = {master, POLLIN, 0};
            if (poll(&entry, 1, 1000) <= 0 || read(master, &byte, 1) != 1 || byte == 0)
                return;
            if (write(master, &byte, 1) != 1)
                return;
        }
    });
    for (auto _ : state) {
        char byte = 'a';
        pollfd entry = {slave, POLLIN, 0};
        if (write(slave, &byte, 1) != 1 || poll(&entry, 1, 1000) <= 0 || read(slave, &byte, 1) != 1) {
            state.SkipWithError("pseudo-terminal failed");
            break;
        }
    }
    const char stop = 0;
    if (write(slave, &stop, 1) != 1)
        state.SkipWithError("pseudo-terminal failed");
    echo.join();
    close(slave);
    close(master);
}

void BM_ElmScanMode01(benchmark::State &state)
{
    OneCpu pinned;
    const unsigned baud = static_cast<unsigned>(state.range(0));
    const unsigned latency = static_cast<unsigned>(state.range(1));

    testsupport::ElmSim sim;
    testsupport::ElmIdentity identity = testsupport::ElmIdentity::Elm327v15();
    sim.SetIdentity(identity);
    sim.SetEcuLatencyMs(latency);
    if (!sim.Start()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    ObdiiInstance instance;
    instance.GetEnvironment()->SetNumber(kObdiiEnvDesiredBaudRate, baud);
    PDataPort *port = PDataPort::Create(Utf8ToWideString(sim.Path().c_str()).c_str(), 0);
    if (!port) {
        state.SkipWithError("no port");
        return;
    }
    ObdiiInterfaceElm32x elm(port);
    elm.SetInstance(&instance);
    if (elm.OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500) != 0 ||
        elm.GetDetectedBaudRate() != baud) {
        state.SkipWithError("connection failed");
        return;
    }
    sim.SetLineTimeModel(true);

    std::vector<testsupport::ElmEcu> ecus = sim.Ecus();
    double limitSeconds = 0.0;
    for (uint8_t pid : kPids)
        limitSeconds += LineSeconds(ecus[0], pid, baud, latency);
    limitSeconds /= sizeof kPids;

    size_t index = 0;
    int64_t answered = 0;
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ObdiiMessageJ1979 request(0x01, kPids[index++ % sizeof kPids]);
        request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
        elm.SetExpectedResponseCount(1);
        ObdiiMessage reply;
        if (elm.SendObdiiMessage(request, true) && elm.ReceiveResponseToRequest(request, reply, 1000))
            ++answered;
    }
    state.counters["params_per_s"] = benchmark::Counter(static_cast<double>(answered),
                                                        benchmark::Counter::kIsRate);
    state.counters["limit_per_s"] = 1.0 / limitSeconds;
    state.counters["answered"] = static_cast<double>(answered);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (seconds > 0)
        state.counters["share_of_limit"] = answered / seconds * limitSeconds;
    state.SetLabel(elm.IsResponseCountSupported() ? "count digit" : "no count digit");
}

} // namespace

BENCHMARK(BM_PtyRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ElmScanMode01)
    ->ArgNames({"baud", "latency_ms"})
    ->Args({38400, 0})
    ->Args({38400, 20})
    ->Args({115200, 0})
    ->Args({115200, 20})
    ->UseRealTime()
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond);
