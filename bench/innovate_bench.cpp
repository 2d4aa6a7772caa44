// The LM-2 USB data port: how soon a read that waits for data returns once the reader thread has
// appended a packet (wake latency: median and 99th percentile, limit: median under 1 ms), and how
// many bytes a second the MTS command set's single-byte reads take out of the port when the
// device keeps its buffer topped up.
//
// The device is a stand-in transport of this file: it stamps the moment it hands a packet to the
// reader thread (the append follows at once), so the latency covers the append, the wake-up and
// the return of the read, and nothing of a simulator.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "obdii/interfaces/innovateusbtransport.h"
#include "obdii/interfaces/obdiidataportinnovateusb.h"
#include "obdii/interfaces/obdiiinterfaceinnovate.h"

namespace {

using Clock = std::chrono::steady_clock;

// Hands out one packet per request of the bench, or, in streaming mode, 64-byte packets as long
// as the port's buffer has room for them.
class BenchTransport : public InnovateUsbTransport {
public:
    bool Open() override { return true; }
    void Close() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_ready.notify_all();
    }
    bool ResetPipe(uint32_t) override
    {
        m_ready.notify_all();
        return true;
    }
    bool Write(const uint8_t *, uint32_t) override { return true; }

    ReadResult ReadPacket(uint8_t *buffer, uint32_t &count, uint32_t timeoutMs) override
    {
        count = 0;
        if (m_port && m_streaming) {
            if (m_port->GetBufferedCount() > ObdiiDataPortInnovateUsb::kBufferSize - kPacketSize)
                return ReadResult::Timeout;
            for (uint32_t i = 0; i < kPacketSize; ++i)
                buffer[i] = static_cast<uint8_t>(i);
            count = kPacketSize;
            return ReadResult::Data;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_ready.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_pending > 0 || m_closed; }) ||
            m_closed)
            return ReadResult::Timeout;
        --m_pending;
        buffer[0] = 0x42;
        count = 1;
        m_handedAt = Clock::now();
        return ReadResult::Data;
    }

    void Offer()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_pending;
        m_ready.notify_all();
    }
    Clock::time_point HandedAt()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_handedAt;
    }

    ObdiiDataPortInnovateUsb *m_port = nullptr;
    std::atomic<bool> m_streaming{false};

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    int m_pending = 0;
    bool m_closed = false;
    Clock::time_point m_handedAt;
};

void BM_Lm2WakeLatency(benchmark::State &state)
{
    auto transport = std::make_unique<BenchTransport>();
    BenchTransport *device = transport.get();
    ObdiiDataPortInnovateUsb port(0, std::move(transport));
    if (!port.Open()) {
        state.SkipWithError("the port did not open");
        return;
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        device->Offer();
        uint8_t byte = 0;
        if (!port.ReadByte(byte, 1000)) {
            state.SkipWithError("no byte arrived");
            break;
        }
        Clock::time_point returned = Clock::now();
        latencies.push_back(
            std::chrono::duration<double, std::micro>(returned - device->HandedAt()).count());
    }
    port.Close();
    if (latencies.empty())
        return;
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_wake_us"] = latencies[latencies.size() / 2];
    state.counters["p99_wake_us"] = latencies[latencies.size() * 99 / 100];
    state.counters["median_under_1ms"] = latencies[latencies.size() / 2] < 1000.0 ? 1 : 0;
}
BENCHMARK(BM_Lm2WakeLatency)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_MtsSingleByteReads(benchmark::State &state)
{
    auto transport = std::make_unique<BenchTransport>();
    BenchTransport *device = transport.get();
    auto *port = new ObdiiDataPortInnovateUsb(0, std::move(transport));
    device->m_port = port;
    device->m_streaming = true;
    if (!port->Open()) {
        state.SkipWithError("the port did not open");
        delete port;
        return;
    }
    ObdiiInterfaceInnovate innovate(u"Innovate", port);
    const uint32_t kBlock = 4096;
    std::vector<uint8_t> buffer(kBlock);
    int64_t bytes = 0;
    for (auto _ : state) {
        uint32_t got = innovate.ReadBytesWithTimeout(buffer.data(), kBlock, 5000);
        bytes += got;
        if (got != kBlock) {
            state.SkipWithError("the stream stalled");
            break;
        }
    }
    device->m_streaming = false;
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_MtsSingleByteReads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
