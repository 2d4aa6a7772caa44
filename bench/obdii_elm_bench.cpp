// Mode $01 parameter scanning through the ELM32x driver against the simulated adapter, with the
// adapter's output paced as a serial line at 38400 and 115200 baud and an ECU that answers at once
// or after 20 ms. Each request carries the response-count digit, so the adapter answers as soon
// as the one ECU has. Printed beside the rate: the limit the simulated line and the ECU allow
// (the adapter's bytes for echo, answer line and prompt at 10 bits each, plus the latency; the
// simulator does not pace the bytes we send it) and the share of that limit reached, and beside
// it a minimal client's rate on the same adapter with the same requests (share_of_client).
//
// The driver and the simulated adapter run on one CPU: on a virtual machine a wake-up across
// CPUs costs about half a millisecond, which would measure the machine rather than the driver.
// BM_PtyRoundTrip prints what remains of the stand-in's own cost: one byte there and back
// through a pseudo-terminal between two threads, which every request pays once.
//
// BM_ElmOneShot: a one-shot exchange as the services make it (a VIN, stored trouble codes, the
// supported-PID bitmap: no count digit, every reply read until none is left) beside the time
// the simulated adapter takes to give the answer (echo, lines and prompt on the line, plus the
// ECU latency): exchange_ms, answer_ms and their difference over_ms.
//
// BM_ElmCaptureVsClient: a recording capture of ten Mode $01 parameters through the facade's
// worker step at 20 ms ECU latency (each step may wait 10 ms for the vehicle, as the
// application's worker thread lets it), beside a minimal client on the same simulated adapter
// that writes each request the capture wrote, in the same order, and reads to the prompt. Both
// are timed in alternating rounds, so that a change in the machine's load between them does not
// show as overhead: in each round the capture connects, records, and is timed from one logged
// value to the one kRoundRequests later (its first values are warm-up, as are the client's
// first exchanges), then it closes and the client sends the same requests, timed from prompt to
// prompt over the same requests. capture_ms and client_ms are the medians of the rounds' times
// per request, overhead_ms the median of the rounds' differences (target at most 0.2 ms) with
// overhead_min_ms and overhead_max_ms beside it; capture_per_s, client_per_s and share follow
// from the medians. The PIDs that two ECUs support are asked of both, so the adapter waits for
// the slower one; client_one_ecu_per_s and share_one_ecu compare with a client that asks one ECU
// only (not on the core adapter, which knows no count digit). The argument is the adapter: 0 the
// full identity (ELM327 v1.5), 1 the core identity (only the core ELM327 commands: no "ATSH", no
// count digit, no "ATBRD").
//
// BM_ElmOpen: the blocking open (ELM327 v1.5 and the core identity, protocol search included, the
// adapter describing its protocol at once): open_ms, and beside it the refusals the core adapter
// answered ("?" and its prompt: their bytes on the line are what the core open may cost more).
//
// BM_ElmClose: the driver's close (protocol close and reset) after the open switched the adapter to
// 115200 baud, and on an adapter that stayed at 38400: close_ms, with the serial line paced.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <fcntl.h>

#include "base/core/parraystring.h"
#include "base/ports/pdataport.h"
#include "base/text/pstringconv.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiitrace.h"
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

// BENCH_TRACE=1 prints the core's trace (BENCH_TRACE=7: with the driver's detail), each line with
// the milliseconds since the start, to see what a slow exchange waits for.
void TraceWhenAsked()
{
    const char *level = std::getenv("BENCH_TRACE");
    if (!level)
        return;
    static const auto start = std::chrono::steady_clock::now();
    SetObdiiTraceCallback([](uint32_t, const char16_t *text) {
        static bool lineStart = true;
        for (const char16_t *p = text; *p; ++p) {
            if (lineStart)
                fprintf(stderr, "%10.3f ",
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                  start)
                            .count());
            fputc(static_cast<char>(*p), stderr);
            lineStart = *p == u'\n';
        }
    });
    uint32_t asked = static_cast<uint32_t>(std::atoi(level));
    SetObdiiTraceLevel(asked > 1 ? asked : 5);
}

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

double MinimalClientRate(const std::string &path, double seconds,
                         const std::vector<std::string> &requests, speed_t baud);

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
    if (elm.OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500) != kStatusSuccess ||
        elm.GetDetectedBaudRate() != baud) {
        state.SkipWithError("connection failed");
        return;
    }
    TraceWhenAsked();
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
    // The same requests from a client that only writes and reads to the prompt: what the
    // pseudo-terminal and the machine cost, apart from the driver.
    std::vector<std::string> requests;
    for (uint8_t pid : kPids) {
        char request[8];
        snprintf(request, sizeof request, "01%02X1", pid);
        requests.push_back(request);
    }
    const double client =
        MinimalClientRate(sim.Path(), 3.0, requests, baud == 115200 ? B115200 : B38400);
    state.counters["client_per_s"] = client;
    if (client > 0 && seconds > 0)
        state.counters["share_of_client"] = answered / seconds / client;
    state.SetLabel(elm.IsResponseCountSupported() ? "count digit" : "no count digit");
}

// The adapter's bytes for one request without a count digit: echo, every ECU's lines, prompt.
double AnswerSeconds(const std::vector<testsupport::ElmEcu> &ecus, const testsupport::ElmBytes &request,
                     unsigned baud, unsigned latencyMs)
{
    testsupport::ElmLineFormat format{true, true, true};
    size_t bytes = request.size() * 2 + 1;
    for (const testsupport::ElmEcu &ecu : ecus) {
        auto answer = ecu.answers.find(request);
        if (answer == ecu.answers.end())
            continue;
        for (const std::string &line :
             testsupport::FormatCanAnswer(format, false, ecu.canId11, answer->second, 0))
            bytes += line.size() + 1;
    }
    bytes += 2;
    return static_cast<double>(bytes) * 10.0 / baud + latencyMs / 1000.0;
}

void BM_ElmOneShot(benchmark::State &state)
{
    OneCpu pinned;
    const unsigned baud = 38400;
    const unsigned latency = 20;
    static const testsupport::ElmBytes kRequests[] = {{0x09, 0x02}, {0x03}, {0x01, 0x00}};
    static const char *const kNames[] = {"VIN", "stored codes", "supported PIDs"};
    const testsupport::ElmBytes &bytes = kRequests[state.range(0)];

    testsupport::ElmSim sim;
    sim.SetIdentity(testsupport::ElmIdentity::Elm327v15());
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
    if (elm.OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500) != kStatusSuccess) {
        state.SkipWithError("connection failed");
        return;
    }
    TraceWhenAsked();
    sim.SetLineTimeModel(true);
    const double answerSeconds = AnswerSeconds(sim.Ecus(), bytes, baud, latency);

    int64_t replies = 0;
    int64_t exchanges = 0;
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ObdiiMessageJ1979 request;
        request.SetMode(bytes[0]);
        if (bytes.size() > 1)
            request.SetPid(bytes[1]);
        request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
        elm.SetExpectedResponseCount(-1);
        if (!elm.SendObdiiMessage(request, true))
            continue;
        ObdiiMessage reply;
        while (elm.ReceiveResponseToRequest(request, reply, -1))
            ++replies;
        ++exchanges;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (exchanges > 0) {
        state.counters["exchange_ms"] = seconds / exchanges * 1000.0;
        state.counters["answer_ms"] = answerSeconds * 1000.0;
        state.counters["over_ms"] = (seconds / exchanges - answerSeconds) * 1000.0;
        state.counters["replies"] = static_cast<double>(replies) / exchanges;
    }
    state.SetLabel(kNames[state.range(0)]);
}

// Ten Mode $01 parameters the simulated engine answers, and its bitmap that says so.
const char *const kCapturePids[] = {"SAE.LOAD_PCT", "SAE.ECT", "SAE.SHRTFT1", "SAE.LONGFT1",
                                    "SAE.MAP",      "SAE.RPM", "SAE.VSS",     "SAE.SPARKADV",
                                    "SAE.IAT",      "SAE.TP"};
const uint8_t kCapturePidNumbers[] = {0x04, 0x05, 0x06, 0x07, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x11};

using Clock = std::chrono::steady_clock;

// When each value of the capture was logged.
std::vector<Clock::time_point> g_valueTimes;

void CountLoggedValue(uint32_t eventFlag, void *)
{
    if (eventFlag == kObdiiLoggingPidValue)
        g_valueTimes.push_back(Clock::now());
}

void AnswerTenPids(testsupport::ElmSim &sim)
{
    sim.SetAnswer(0, "0100", "41 00 9E 3E 80 01");
    const char *const answers[] = {"41 04 40",    "41 05 7B", "41 06 80", "41 07 82", "41 0B 65",
                                   "41 0C 1A F8", "41 0D 32", "41 0E 90", "41 0F 40", "41 11 30"};
    for (size_t i = 0; i < 10; ++i) {
        char request[8];
        snprintf(request, sizeof request, "01%02X", kCapturePidNumbers[i]);
        sim.SetAnswer(0, request, answers[i]);
    }
}

// The least a program can do on the adapter: write, read to ">".
class MinimalClient {
public:
    MinimalClient(const std::string &path, speed_t baud)
        : m_fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        if (m_fd < 0)
            return;
        termios settings;
        tcgetattr(m_fd, &settings);
        cfmakeraw(&settings);
        cfsetispeed(&settings, baud);
        cfsetospeed(&settings, baud);
        tcsetattr(m_fd, TCSANOW, &settings);
    }
    ~MinimalClient()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    MinimalClient(const MinimalClient &) = delete;
    MinimalClient &operator=(const MinimalClient &) = delete;

    // Writes the command and a carriage return and reads to the prompt.
    bool Exchange(const std::string &command)
    {
        char line[64];
        const int length = snprintf(line, sizeof line, "%s\r", command.c_str());
        if (m_fd < 0 || length <= 0 || write(m_fd, line, static_cast<size_t>(length)) != length)
            return false;
        char byte = 0;
        while (byte != '>') {
            pollfd entry = {m_fd, POLLIN, 0};
            if (poll(&entry, 1, 2000) <= 0 || read(m_fd, &byte, 1) != 1)
                return false;
        }
        return true;
    }

private:
    int m_fd;
};

// Requests per second of the minimal client over `seconds`. It sends `requests` over and over;
// an empty list means each of the ten PIDs in turn with the count digit 1, the quickest answer
// the adapter can give.
double MinimalClientRate(const std::string &path, double seconds,
                         const std::vector<std::string> &requests, speed_t baud)
{
    MinimalClient client(path, baud);
    client.Exchange("ATH1");
    client.Exchange("ATSP6");
    int64_t count = 0;
    const auto began = Clock::now();
    double elapsed = 0.0;
    while (elapsed < seconds) {
        char command[64];
        if (requests.empty())
            snprintf(command, sizeof command, "01%02X1", kCapturePidNumbers[count % 10]);
        else
            snprintf(command, sizeof command, "%s", requests[count % requests.size()].c_str());
        if (!client.Exchange(command))
            break;
        ++count;
        elapsed = std::chrono::duration<double>(Clock::now() - began).count();
    }
    return elapsed > 0 ? count / elapsed : 0.0;
}

// The Mode $01 requests the capture sent, as written (with the count digit the capture chose:
// the number of ECUs that support the PID), in their order.
std::vector<std::string> CaptureRequests(const std::vector<std::string> &commands)
{
    std::vector<std::string> requests;
    for (const std::string &command : commands)
        if (command.size() >= 4 && command.compare(0, 2, "01") == 0)
            requests.push_back(command);
    return requests;
}

// Requests timed per round, and the warm-up before them: the capture's first values follow its
// start and the client's first exchanges its opening of the port.
constexpr size_t kRoundRequests = 60;
constexpr size_t kWarmUpRequests = 3;
constexpr int kRounds = 7;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double Milliseconds(Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

// One round of the capture: connects, records until the timed values are in, stops and closes.
// Gives the milliseconds per request and the Mode $01 requests written, in order.
bool CaptureRound(ObdiiInternalAPI &api, testsupport::ElmSim &sim, const PArrayString &ids,
                  double &msPerRequest, std::vector<std::string> &requests)
{
    // The connection is not measured: its exchanges go at once.
    sim.SetLineTimeModel(false);
    if (api.OpenConnection(u"ELM", u"ELM", Utf8ToWideString(sim.Path().c_str()),
                           u"OBDII_GENERIC") != 0 ||
        api.ValidatePids(1, nullptr) != kStatusSuccess)
        return false;
    sim.SetLineTimeModel(true);
    sim.ClearCommands();
    g_valueTimes.clear();
    const size_t needed = kWarmUpRequests + kRoundRequests + 1;
    bool recorded = api.LoggingStart(1, ids, false) == kStatusSuccess;
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    while (recorded && g_valueTimes.size() < needed) {
        api.ObdiiWorker();
        recorded = Clock::now() < giveUp;
    }
    api.LoggingStop();
    sim.SetLineTimeModel(false);
    api.CloseConnection();
    if (!recorded)
        return false;
    msPerRequest = Milliseconds(g_valueTimes[kWarmUpRequests + kRoundRequests] -
                                g_valueTimes[kWarmUpRequests]) /
                   kRoundRequests;
    requests = CaptureRequests(sim.Commands());
    return requests.size() >= needed;
}

// The minimal client's round over the capture's requests, timed from the prompt of its
// kWarmUpRequests-th exchange to that of the kRoundRequests-th after it.
bool ClientRound(testsupport::ElmSim &sim, const std::vector<std::string> &requests,
                 double &msPerRequest)
{
    sim.SetLineTimeModel(true);
    MinimalClient client(sim.Path(), B38400);
    if (!client.Exchange("ATH1") || !client.Exchange("ATSP6"))
        return false;
    Clock::time_point began;
    for (size_t k = 0; k <= kWarmUpRequests + kRoundRequests; ++k) {
        if (!client.Exchange(requests[k]))
            return false;
        if (k == kWarmUpRequests)
            began = Clock::now();
    }
    msPerRequest = Milliseconds(Clock::now() - began) / kRoundRequests;
    return true;
}

void BM_ElmCaptureVsClient(benchmark::State &state)
{
    OneCpu pinned;
    const char *share = std::getenv("BREVIK_SHARE_DIR");
    std::string folder = share ? share : BREVIK_SHARE_DIR;
    const bool core = state.range(0) == 1;
    testsupport::ElmSim sim;
    sim.SetIdentity(core ? testsupport::ElmIdentity::Core() : testsupport::ElmIdentity::Elm327v15());
    sim.SetEcuLatencyMs(20);
    // The capture is measured, not the connection: the adapter describes its protocol at once.
    testsupport::ElmQuirks quick;
    quick.describeDelayMs = 0;
    sim.SetQuirks(quick);
    AnswerTenPids(sim);
    if (!sim.Start()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    ObdiiInternalAPI api;
    api.Initialize(u"en");
    TraceWhenAsked();
    api.GetInstance()->GetEnvironment()->SetNumber(kObdiiEnvDesiredBaudRate, 38400);
    // Each worker step may wait this long for the vehicle, as the application's worker thread
    // allows it (BENCH_WORKER_MS overrides it).
    const char *workerMs = std::getenv("BENCH_WORKER_MS");
    api.GetInstance()->GetEnvironment()->SetNumber(kObdiiEnvWorkerTimeout,
                                                   workerMs ? std::atoi(workerMs) : 10);
    api.RegisterCallback(kObdiiCallbackLogging, reinterpret_cast<ObdiiCallbackFunction>(CountLoggedValue));
    for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
        api.OpenDatabase(Utf8ToWideString((folder + "/" + name).c_str()),
                         ObdiiGetReferenceDatabasePassPhrase());
    PString key;
    api.GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key);
    if (api.SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1) != kStatusSuccess ||
        api.LoadParameterSet() != 0) {
        state.SkipWithError("no vehicle through the facade");
        return;
    }
    PArrayString ids;
    for (const char *id : kCapturePids)
        ids.Add(Utf8ToWideString(id));
    g_valueTimes.reserve(4 * (kWarmUpRequests + kRoundRequests));
    std::vector<double> captureMs, clientMs, overheadMs;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double capture = 0.0, client = 0.0;
            std::vector<std::string> requests;
            if (!CaptureRound(api, sim, ids, capture, requests)) {
                state.SkipWithError("no capture through the facade");
                return;
            }
            if (!ClientRound(sim, requests, client)) {
                state.SkipWithError("the minimal client got no answer");
                return;
            }
            captureMs.push_back(capture);
            clientMs.push_back(client);
            overheadMs.push_back(capture - client);
        }
    }
    // The core adapter knows no count digit: there is no quicker one-ECU client to compare with.
    const double oneEcu = core ? 0.0 : MinimalClientRate(sim.Path(), 3.0, {}, B38400);
    const double capture = Median(captureMs), client = Median(clientMs);
    state.counters["capture_ms"] = capture;
    state.counters["client_ms"] = client;
    // What each request costs the capture beyond the client's time for it; the target is at
    // most 0.2 ms.
    state.counters["overhead_ms"] = Median(overheadMs);
    state.counters["overhead_min_ms"] = *std::min_element(overheadMs.begin(), overheadMs.end());
    state.counters["overhead_max_ms"] = *std::max_element(overheadMs.begin(), overheadMs.end());
    state.counters["capture_per_s"] = 1000.0 / capture;
    state.counters["client_per_s"] = 1000.0 / client;
    state.counters["share"] = client / capture;
    state.counters["client_one_ecu_per_s"] = oneEcu;
    if (oneEcu > 0)
        state.counters["share_one_ecu"] = 1000.0 / capture / oneEcu;
    state.counters["rounds"] = static_cast<double>(overheadMs.size());
    state.SetLabel(core ? "core identity" : "full identity");
    api.Uninitialize();
}

// A driver on a fresh port of the simulated adapter.
std::unique_ptr<ObdiiInterfaceElm32x> NewDriver(testsupport::ElmSim &sim, ObdiiInstance &instance)
{
    PDataPort *port = PDataPort::Create(Utf8ToWideString(sim.Path().c_str()).c_str(), 0);
    if (!port)
        return nullptr;
    auto elm = std::make_unique<ObdiiInterfaceElm32x>(port);
    elm->SetInstance(&instance);
    return elm;
}

void BM_ElmOpen(benchmark::State &state)
{
    OneCpu pinned;
    const bool core = state.range(0) == 1;
    testsupport::ElmSim sim;
    sim.SetIdentity(core ? testsupport::ElmIdentity::Core() : testsupport::ElmIdentity::Elm327v15());
    testsupport::ElmQuirks quick;
    quick.describeDelayMs = 0;
    sim.SetQuirks(quick);
    if (!sim.Start()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    ObdiiInstance instance;
    // The rate stays, so that every open finds the adapter where the last close left it.
    instance.GetEnvironment()->SetNumber(kObdiiEnvDesiredBaudRate, 38400);
    TraceWhenAsked();
    double openSeconds = 0.0;
    int64_t opens = 0;
    size_t refusals = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ObdiiInterfaceElm32x> elm = NewDriver(sim, instance);
        state.ResumeTiming();
        if (!elm) {
            state.SkipWithError("no port");
            break;
        }
        const auto began = std::chrono::steady_clock::now();
        ObdiiStatus status = elm->OpenConnection(ObdiiProtocol::ALL_OBDII);
        openSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (status != kStatusSuccess) {
            state.SkipWithError("connection failed");
            break;
        }
        ++opens;
        refusals = elm->GetMissingCommands().size();
        state.PauseTiming();
        elm->CloseConnection();
        state.ResumeTiming();
    }
    if (opens > 0)
        state.counters["open_ms"] = openSeconds / opens * 1000.0;
    state.counters["missing_commands"] = static_cast<double>(refusals);
    state.SetLabel(core ? "core identity" : "full identity");
}

void BM_ElmClose(benchmark::State &state)
{
    OneCpu pinned;
    const unsigned desired = static_cast<unsigned>(state.range(0));
    testsupport::ElmSim sim;
    sim.SetIdentity(testsupport::ElmIdentity::Elm327v15());
    testsupport::ElmQuirks quick;
    quick.describeDelayMs = 0;
    sim.SetQuirks(quick);
    if (!sim.Start()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    ObdiiInstance instance;
    instance.GetEnvironment()->SetNumber(kObdiiEnvDesiredBaudRate, desired);
    TraceWhenAsked();
    double closeSeconds = 0.0;
    int64_t closes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sim.SetLineTimeModel(false);
        std::unique_ptr<ObdiiInterfaceElm32x> elm = NewDriver(sim, instance);
        bool open = elm && elm->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500) ==
                               kStatusSuccess &&
                    sim.State().baud == desired;
        sim.SetLineTimeModel(true);
        state.ResumeTiming();
        if (!open) {
            state.SkipWithError("connection failed");
            break;
        }
        const auto began = std::chrono::steady_clock::now();
        elm->CloseConnection();
        closeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        ++closes;
    }
    if (closes > 0)
        state.counters["close_ms"] = closeSeconds / closes * 1000.0;
    state.counters["baud_at_close"] = desired;
    state.SetLabel(desired == 38400 ? "rate stayed" : "after the rate switch");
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
BENCHMARK(BM_ElmOneShot)
    ->ArgName("request")
    ->DenseRange(0, 2)
    ->UseRealTime()
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond);
// One run of kRounds alternating rounds.
BENCHMARK(BM_ElmCaptureVsClient)
    ->ArgName("core")
    ->DenseRange(0, 1)
    ->UseRealTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElmOpen)->ArgName("core")->DenseRange(0, 1)->UseRealTime()->Iterations(10)->Unit(
    benchmark::kMillisecond);
// Each close needs an open first, which the timing leaves out: a fixed number of closes.
BENCHMARK(BM_ElmClose)
    ->ArgName("baud")
    ->Arg(115200)
    ->Arg(38400)
    ->UseRealTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
