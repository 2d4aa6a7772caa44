// Message-layer throughput of the OBD-II core: requests built with their headers, replies parsed
// and matched with a value cut out of them, and ISO 15765 reassembly of one million CAN frames
// from two ECUs answering at once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiicanframehelper.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiiprotocol.h"

namespace {

using namespace ObdiiProtocol;

// Each pass of a benchmark's loop handles a whole batch of this size, and the rate counters
// multiply by the same constants. kFrames is a multiple of the eight-frame pattern (1,000,000 / 8
// = 125,000), so a pass ends on a pattern boundary, not in the middle of a message.
const uint32_t kMessages = 100000;
const uint32_t kFrames = 1000000;

void BM_BuildRequestMessages(benchmark::State &state)
{
    for (auto _ : state) {
        for (uint32_t i = 0; i < kMessages; ++i) {
            // The cast wraps at 256, so the batch runs through every PID value again and again.
            // Parity survives the wrap: an even PID such as 0x0C is always built for ISO 14230, an
            // odd one for CAN.
            ObdiiMessageJ1979 request(0x01, static_cast<uint8_t>(i));
            request.SetValidProtocols(ALL_OBDII);
            const bool ok = request.GenerateHeaderBytes(i & 1 ? OBDII_ISO15765_11BIT_500
                                                              : OBDII_ISO14230_FAST_INIT);
            benchmark::DoNotOptimize(ok);
            benchmark::DoNotOptimize(request.GetHeaderBytes());
        }
    }
    state.counters["messages_built_per_second"] =
        benchmark::Counter(kMessages, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ParseResponseMessages(benchmark::State &state)
{
    // Built once, outside the timed loop, so that only the reply's cost is measured.
    ObdiiMessageJ1979 request(0x01, 0x0C);
    request.SetValidProtocols(ALL_OBDII);
    request.SetProtocol(OBDII_ISO15765_11BIT_500);
    // CAN identifier 0x7E8 as four bytes, high byte first. In the data, 0x41 is mode 0x01 plus
    // 0x40, 0x0C repeats the requested PID, and 0x1A 0xF8 is the value (6904, or 1726 rpm at a
    // quarter rpm per bit).
    const uint8_t header[] = {0x00, 0x00, 0x07, 0xE8};
    const uint8_t data[] = {0x41, 0x0C, 0x1A, 0xF8};
    for (auto _ : state) {
        for (uint32_t i = 0; i < kMessages; ++i) {
            ObdiiMessage response;
            response.SetHeaderBytes(4, header);
            response.SetDataBytes(4, data);
            response.SetProtocol(OBDII_ISO15765_11BIT_500);
            response.SetTimestamp(1000 + i);
            response.SetEcuAddressFromHeaderBytes(OBDII_ISO15765_11BIT_500);
            response.SetMessageTypeFromHeaderBytes(OBDII_ISO15765_11BIT_500);
            const bool matches = response.IsResponseToRequest(request);
            const ObdiiRawValue raw = response.ExtractRawValue(2, 7, 16, 1000);
            benchmark::DoNotOptimize(matches);
            benchmark::DoNotOptimize(raw.GetBytesAsUint32());
        }
    }
    state.counters["messages_parsed_per_second"] =
        benchmark::Counter(kMessages, benchmark::Counter::kIsIterationInvariantRate);
}

// Stands in for an adapter: it has no device behind it and reports a fixed CAN protocol.
class BenchInterface : public ObdiiInterface {
public:
    BenchInterface() : ObdiiInterface(u"Bench") {}
    uint32_t GetActiveProtocol() override { return OBDII_ISO15765_11BIT_500; }
};

// The data bytes count up from the PCI byte, so 0x21 with a count of 7 gives 0x21 to 0x27.
OBDII_CAN_FRAME Frame(uint8_t id, uint8_t pci, uint16_t length, uint8_t count)
{
    OBDII_CAN_FRAME frame;
    const uint8_t header[] = {0x00, 0x00, 0x07, id};
    for (uint8_t b : header)
        frame.headerBytes.Add(b);
    frame.pciByte = pci;
    frame.length = length;
    for (uint8_t i = 0; i < count; ++i)
        frame.dataBytes.Add(static_cast<uint8_t>(pci + i));
    return frame;
}

// Two ECUs answering a Mode $09 request at once: a 20-byte message each (a first frame and two
// consecutive frames), interleaved, followed by a single-frame reply from each.
std::vector<OBDII_CAN_FRAME> InterleavedPattern()
{
    // The 20 bytes split as 6 + 7 + 7. Each ECU's own frames must stay in the order 0x10, 0x21,
    // 0x22; consecutive frames carry no length, hence 0. The single frames declare 3 bytes but
    // hold 7.
    return {
        Frame(0xE8, 0x10, 20, 6), Frame(0xE9, 0x10, 20, 6), Frame(0xE8, 0x21, 0, 7),
        Frame(0xE9, 0x21, 0, 7),  Frame(0xE8, 0x22, 0, 7),  Frame(0xE9, 0x22, 0, 7),
        Frame(0xE8, 0x00, 3, 7),  Frame(0xE9, 0x00, 3, 7),
    };
}

void BM_Reassemble1MillionCanFrames(benchmark::State &state)
{
    const std::vector<OBDII_CAN_FRAME> pattern = InterleavedPattern();
    uint64_t messages = 0;
    for (auto _ : state) {
        BenchInterface obdii;
        ObdiiCanFrameHelper helper;
        uint32_t at = 0;
        for (uint32_t i = 0; i < kFrames; ++i) {
            messages += helper.ProcessCanFrame(pattern[at], &obdii);
            if (++at == pattern.size()) {
                at = 0;
                // Emptied after each pattern, or the received list would grow throughout the
                // million frames.
                obdii.ClearReceivedMessages();
            }
        }
        benchmark::DoNotOptimize(helper.GetStoredFrameCount());
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate);
    // Already a total over all iterations, so a plain rate; the iteration-invariant kind would
    // multiply by the iteration count again.
    state.counters["messages_per_second"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_BuildRequestMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseResponseMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reassemble1MillionCanFrames)->Unit(benchmark::kMillisecond);
