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
// application's worker thread lets it), beside a minimal client that writes each request the
// capture wrote, in the same order, and reads to the prompt. Each has a simulated adapter of its
// own, alike, and stays connected; they take turns in pairs of short blocks, so that a change in
// the machine's load falls on both blocks of a pair: the capture runs until kBlockRequests values
// follow the first one it logs (timed from that value to the last; its start and first frame
// are warm-up), stops, and the client sends the same requests (timed from the prompt of a first,
// untimed exchange to that of the last). capture_ms and client_ms are the medians of the blocks'
// times per request, overhead_ms the median of the pairs' differences (target at most 0.2 ms)
// with its quartiles (overhead_p25_ms, overhead_p75_ms), overhead_min_ms and overhead_max_ms
// beside it; capture_per_s, client_per_s and share follow from the medians. The adapter's own
// waits (ECU latency, line time) are most of each request and swing with the machine's load;
// what the program adds lies between the adapter's prompt and the next request, which the
// simulated adapters stamp: reaction_capture_ms and reaction_client_ms are the medians of that
// time, reaction_overhead_ms their difference (the same cost as overhead_ms, without the
// adapter's waits). A reaction_client_ms of more than a few tenths of a millisecond means that
// another process shared the benchmark's CPU: the capture's work then waits for it too, and the
// run measures the machine rather than the program. The PIDs that two ECUs support are asked of both, so the adapter waits for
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
#include <cmath>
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

// Requests in each timed block of the capture and of the client, and the pairs of blocks. Each
// block takes about a third of a second, so a change in the machine's load falls on both blocks
// of a pair alike; fifty pairs keep one identity's run near half a minute.
constexpr size_t kBlockRequests = 10;
constexpr int kBlockPairs = 50;
// Values the capture logs before the first block: its start and first frame are not timed.
constexpr size_t kWarmUpValues = 12;

double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

double Median(const std::vector<double> &values)
{
    return Quantile(values, 0.5);
}

double Milliseconds(Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

bool IsMode01Request(const std::string &command)
{
    return command.size() >= 4 && command.compare(0, 2, "01") == 0;
}

// The program's reaction on each exchange after `since`: from the adapter's prompt to the arrival
// of the next command, as the adapter saw them.
void AddReactions(const std::vector<testsupport::ElmExchange> &exchanges, Clock::time_point since,
                  std::vector<double> &reactionsMs)
{
    for (size_t i = 1; i < exchanges.size(); ++i) {
        if (exchanges[i - 1].received > since && IsMode01Request(exchanges[i].command))
            reactionsMs.push_back(Milliseconds(exchanges[i].received - exchanges[i - 1].prompted));
    }
}

// One side's block: the time of each request, and the reactions of the program the adapter saw.
struct Block {
    std::vector<double> requestMs;
    std::vector<double> reactionsMs;

    double MeanMs() const
    {
        double sum = 0.0;
        for (double ms : requestMs)
            sum += ms;
        return requestMs.empty() ? 0.0 : sum / static_cast<double>(requestMs.size());
    }
};

// The Mode $01 requests the adapter received after `since`, as written (with the count digit the
// capture chose), in order; at most `count`.
std::vector<std::string> RequestsSince(const std::vector<testsupport::ElmExchange> &exchanges,
                                       Clock::time_point since, size_t count)
{
    std::vector<std::string> requests;
    for (const testsupport::ElmExchange &exchange : exchanges) {
        if (exchange.received > since && IsMode01Request(exchange.command) && requests.size() < count)
            requests.push_back(exchange.command);
    }
    return requests;
}

// One block of the capture: the worker runs until kBlockRequests more values follow the first one
// logged from now on (the answer to a request left in flight by the last block, or the first of
// this one); each request is timed from the value before it to its own. Gives the requests
// those values answered.
bool CaptureBlock(ObdiiInternalAPI &api, testsupport::ElmSim &sim, Block &block,
                  std::vector<std::string> &requests)
{
    sim.ClearCommands();
    const size_t first = g_valueTimes.size();
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    while (g_valueTimes.size() < first + kBlockRequests + 1) {
        if (Clock::now() > giveUp)
            return false;
        api.ObdiiWorker();
    }
    for (size_t k = first; k < first + kBlockRequests; ++k)
        block.requestMs.push_back(Milliseconds(g_valueTimes[k + 1] - g_valueTimes[k]));
    const Clock::time_point began = g_valueTimes[first];
    const std::vector<testsupport::ElmExchange> exchanges = sim.Exchanges();
    requests = RequestsSince(exchanges, began, kBlockRequests);
    AddReactions(exchanges, began, block.reactionsMs);
    return requests.size() == kBlockRequests;
}

// The minimal client's block over the same requests, each timed from the prompt before it to its
// own. A first exchange before them is not timed: the capture's adapter may still be answering
// the request the capture left in flight.
bool ClientBlock(MinimalClient &client, testsupport::ElmSim &sim,
                 const std::vector<std::string> &requests, Block &block)
{
    sim.ClearCommands();
    const Clock::time_point cleared = Clock::now();
    if (!client.Exchange(requests.back()))
        return false;
    Clock::time_point last = Clock::now();
    for (const std::string &request : requests) {
        if (!client.Exchange(request))
            return false;
        const Clock::time_point now = Clock::now();
        block.requestMs.push_back(Milliseconds(now - last));
        last = now;
    }
    AddReactions(sim.Exchanges(), cleared, block.reactionsMs);
    return true;
}

// The simulated adapter both sides talk to: the identity at 20 ms ECU latency, the protocol
// described at once (the connection is not measured) and the ten parameters answered.
bool StartCaptureAdapter(testsupport::ElmSim &sim, bool core)
{
    sim.SetIdentity(core ? testsupport::ElmIdentity::Core() : testsupport::ElmIdentity::Elm327v15());
    sim.SetEcuLatencyMs(20);
    testsupport::ElmQuirks quick;
    quick.describeDelayMs = 0;
    sim.SetQuirks(quick);
    AnswerTenPids(sim);
    return sim.Start();
}

// The facade with the reference databases, the vehicle and its parameters, connected to `sim`
// and recording the ten parameters, past its first values.
bool StartCapture(ObdiiInternalAPI &api, testsupport::ElmSim &sim, const std::string &folder)
{
    api.Initialize(u"en");
    TraceWhenAsked();
    ObdiiEnvironment *environment = api.GetInstance()->GetEnvironment();
    environment->SetNumber(kObdiiEnvDesiredBaudRate, 38400);
    // Each worker step may wait this long for the vehicle, as the application's worker thread
    // allows it (BENCH_WORKER_MS overrides it).
    const char *workerMs = std::getenv("BENCH_WORKER_MS");
    environment->SetNumber(kObdiiEnvWorkerTimeout, workerMs ? std::atoi(workerMs) : 10);
    api.RegisterCallback(kObdiiCallbackLogging,
                         reinterpret_cast<ObdiiCallbackFunction>(CountLoggedValue));
    for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
        api.OpenDatabase(Utf8ToWideString((folder + "/" + name).c_str()),
                         ObdiiGetReferenceDatabasePassPhrase());
    PString key;
    api.GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key);
    if (api.SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1) != kStatusSuccess ||
        api.LoadParameterSet() != 0)
        return false;
    // The connection is not measured: its exchanges go at once.
    sim.SetLineTimeModel(false);
    if (api.OpenConnection(u"ELM", u"ELM", Utf8ToWideString(sim.Path().c_str()),
                           u"OBDII_GENERIC") != 0 ||
        api.ValidatePids(1, nullptr) != kStatusSuccess)
        return false;
    sim.SetLineTimeModel(true);
    PArrayString ids;
    for (const char *id : kCapturePids)
        ids.Add(Utf8ToWideString(id));
    g_valueTimes.clear();
    if (api.LoggingStart(1, ids, false) != kStatusSuccess)
        return false;
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    while (g_valueTimes.size() < kWarmUpValues) {
        if (Clock::now() > giveUp)
            return false;
        api.ObdiiWorker();
    }
    return true;
}

void BM_ElmCaptureVsClient(benchmark::State &state)
{
    OneCpu pinned;
    const char *share = std::getenv("BREVIK_SHARE_DIR");
    const std::string folder = share ? share : BREVIK_SHARE_DIR;
    const bool core = state.range(0) == 1;
    // One adapter for the capture and one like it for the client, so that both stay connected
    // and their blocks can follow each other closely.
    testsupport::ElmSim captureSim;
    testsupport::ElmSim clientSim;
    if (!StartCaptureAdapter(captureSim, core) || !StartCaptureAdapter(clientSim, core)) {
        state.SkipWithError("simulator did not start");
        return;
    }
    ObdiiInternalAPI api;
    g_valueTimes.reserve(kWarmUpValues + 2 * kBlockPairs * (kBlockRequests + 1));
    if (!StartCapture(api, captureSim, folder)) {
        state.SkipWithError("the capture did not start through the facade");
        api.Uninitialize();
        return;
    }
    // Per request: the capture's time, the client's and their difference; per block: the mean
    // times per request; and the reactions the adapters saw.
    std::vector<double> overheadMs, captureBlockMs, clientBlockMs, captureReactionMs,
        clientReactionMs;
    const char *failure = nullptr;
    {
        clientSim.SetLineTimeModel(true);
        MinimalClient client(clientSim.Path(), B38400);
        if (!client.Exchange("ATH1") || !client.Exchange("ATSP6"))
            failure = "the minimal client got no answer";
        for (auto _ : state) {
            for (int pair = 0; pair < kBlockPairs && !failure; ++pair) {
                Block capture, minimal;
                std::vector<std::string> requests;
                if (!CaptureBlock(api, captureSim, capture, requests))
                    failure = "the capture logged no values or wrote other requests";
                else if (!ClientBlock(client, clientSim, requests, minimal))
                    failure = "the minimal client got no answer";
                if (failure)
                    break;
                for (size_t k = 0; k < kBlockRequests; ++k)
                    overheadMs.push_back(capture.requestMs[k] - minimal.requestMs[k]);
                captureBlockMs.push_back(capture.MeanMs());
                clientBlockMs.push_back(minimal.MeanMs());
                captureReactionMs.insert(captureReactionMs.end(), capture.reactionsMs.begin(),
                                         capture.reactionsMs.end());
                clientReactionMs.insert(clientReactionMs.end(), minimal.reactionsMs.begin(),
                                        minimal.reactionsMs.end());
            }
        }
    }
    api.LoggingStop();
    api.CloseConnection();
    api.Uninitialize();
    if (failure) {
        state.SkipWithError(failure);
        return;
    }
    // The core adapter knows no count digit: there is no quicker one-ECU client to compare with.
    const double oneEcu = core ? 0.0 : MinimalClientRate(clientSim.Path(), 3.0, {}, B38400);
    const double capture = Median(captureBlockMs), client = Median(clientBlockMs);
    state.counters["capture_ms"] = capture;
    state.counters["client_ms"] = client;
    // What each request costs the capture beyond the client's time for the same request; the
    // target is at most 0.2 ms. Beside it the bounds within which the median lies with 95%
    // confidence, and the spread of the single requests' differences (their quartiles).
    std::vector<double> sorted = overheadMs;
    std::sort(sorted.begin(), sorted.end());
    const double n = static_cast<double>(sorted.size());
    const double margin = 1.96 * std::sqrt(n) / 2.0;
    const size_t low = static_cast<size_t>(std::max(0.0, std::floor(n / 2.0 - margin)));
    const size_t high = static_cast<size_t>(std::min(n - 1.0, std::ceil(n / 2.0 + margin)));
    state.counters["overhead_ms"] = Median(overheadMs);
    state.counters["overhead_low_ms"] = sorted[low];
    state.counters["overhead_high_ms"] = sorted[high];
    state.counters["overhead_p25_ms"] = Quantile(overheadMs, 0.25);
    state.counters["overhead_p75_ms"] = Quantile(overheadMs, 0.75);
    // The same cost seen from the adapters: the median time from a prompt to the next request,
    // free of the adapter's own waits.
    const double captureReaction = Median(captureReactionMs);
    const double clientReaction = Median(clientReactionMs);
    state.counters["reaction_capture_ms"] = captureReaction;
    state.counters["reaction_client_ms"] = clientReaction;
    state.counters["reaction_overhead_ms"] = captureReaction - clientReaction;
    state.counters["capture_per_s"] = 1000.0 / capture;
    state.counters["client_per_s"] = 1000.0 / client;
    state.counters["share"] = client / capture;
    state.counters["client_one_ecu_per_s"] = oneEcu;
    if (oneEcu > 0)
        state.counters["share_one_ecu"] = 1000.0 / capture / oneEcu;
    state.counters["requests"] = n;
    state.SetLabel(core ? "core identity" : "full identity");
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
// One run of kBlockPairs pairs of blocks.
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
