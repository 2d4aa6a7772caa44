// Value-to-client latency of the network data server: a capture of 100 parameters at 20 frames
// a second is written into the current log and each value handed to the server as the worker's
// logging callback does; 1 or 8 clients on the loopback interface stream all 100. Measured from
// the hand-over (ForwardPidValueToTelvarClients) to the value notification's arrival in the
// client, printed as median and 99th percentile against a 5 ms target.
//
// Each client is served by its own thread; on a loaded machine the figures measure the
// scheduler as much as the server.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/init.h>

#include "telvarclient.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/telvarmodule.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"

namespace
{

constexpr int kPids = 100;
constexpr int kFramesPerSecond = 20;
constexpr int kFrames = 100; // five seconds of capture
constexpr double kTargetMs = 5.0;

using Clock = std::chrono::steady_clock;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

std::u16string PidName(int i)
{
    std::string name = "BENCH." + std::to_string(i);
    return std::u16string(name.begin(), name.end());
}

void DrainLogLines()
{
    OutputLogStringInfo line;
    while (PopLogLine(line)) {
    }
}

struct Run {
    std::vector<double> latenciesMs;
    size_t expected = 0;
};

Run Measure(int clientCount)
{
    GlobalSettings settings;
    settings.Reset(kGlobalSettingsRootName);
    settings.SetServerPort(0);
    Obd2Thread::SetSettings(&settings);
    LogFileClear();
    StartTelvarServer();
    PSocketAddress address;
    Run run;
    if (!GetTelvarServerListenAddress(address)) {
        std::fprintf(stderr, "server did not listen\n");
        return run;
    }

    // Forward time of each (frame, pid); the value's time stamp carries the frame.
    std::vector<std::atomic<int64_t>> forwarded(size_t(kFrames) * kPids);
    std::mutex samplesLock;
    std::atomic<int> ready{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < clientCount; ++c) {
        clients.emplace_back([&] {
            TelvarTestClient client;
            std::vector<double> mine;
            client.onNotification = [&](const PVariantList &values) {
                const int64_t now = NowNs();
                const std::u16string id(values.GetAt(0)->GetString().c_str());
                const int pid = std::stoi(std::string(id.begin() + 6, id.end()));
                const uint64_t frame = values.GetAt(7)->GetUInt64();
                const int64_t sent = forwarded[frame * kPids + size_t(pid)].load();
                if (sent > 0)
                    mine.push_back(double(now - sent) / 1e6);
            };
            if (!client.Open(address))
                return;
            // Each poll serves every frame that arrives within it, not only the first.
            client.SetTimeout(2);
            for (int i = 0; i < kPids; ++i)
                client.Call(kTelvarStartStreamingPid, Args(PVariant(PidName(i).c_str())));
            ++ready;
            while (!done) {
                client.Poll();
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            std::lock_guard<std::mutex> lock(samplesLock);
            run.latenciesMs.insert(run.latenciesMs.end(), mine.begin(), mine.end());
        });
    }
    while (ready < clientCount)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const auto period = std::chrono::microseconds(1000000 / kFramesPerSecond);
    auto next = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        std::this_thread::sleep_until(next);
        next += period;
        LogFileStartFrame(uint64_t(frame) * 50);
        std::vector<ObdiiPidValue> values(kPids);
        for (int i = 0; i < kPids; ++i) {
            values[i].m_uniqueId = PidName(i).c_str();
            values[i].m_englishValue = frame + i;
            values[i].m_metricValue = frame + i;
            values[i].m_timestamp = uint32_t(frame);
            LogFileAddPidValueToFrame(values[i]);
        }
        LogFileEndFrame();
        for (int i = 0; i < kPids; ++i) {
            forwarded[size_t(frame) * kPids + size_t(i)] = NowNs();
            ForwardPidValueToTelvarClients(values[i]);
        }
        DrainLogLines();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    done = true;
    for (std::thread &t : clients)
        t.join();
    StopTelvarServer();
    Obd2Thread::SetSettings(nullptr);
    LogFileClear();
    DrainLogLines();
    run.expected = size_t(clientCount) * kFrames * kPids;
    return run;
}

double Percentile(std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0.0;
    const size_t index = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[index];
}

void BM_TelvarValueToClient(benchmark::State &state)
{
    static wxInitializer toolkit;
    const int clients = int(state.range(0));
    Run run;
    for (auto _ : state)
        run = Measure(clients);
    std::sort(run.latenciesMs.begin(), run.latenciesMs.end());
    const double median = Percentile(run.latenciesMs, 0.5);
    const double p99 = Percentile(run.latenciesMs, 0.99);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["received"] = double(run.latenciesMs.size());
    state.counters["sent"] = double(run.expected);
    std::printf("telvar %d client(s), %d values x %d frames/s: median %.3f ms, p99 %.3f ms "
                "(target %.0f ms: %s); %zu of %zu values received\n",
                clients, kPids, kFramesPerSecond, median, p99, kTargetMs,
                p99 <= kTargetMs ? "met" : "missed", run.latenciesMs.size(), run.expected);
}

BENCHMARK(BM_TelvarValueToClient)->Arg(1)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
