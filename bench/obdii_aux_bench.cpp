// How long one ReadAndParse of each aux-input kind holds the worker while its simulated device
// streams at the device's real rate (beside the least a read takes after its first byte, 10 ms or
// 25 ms for the Zeitronix, and the 100 ms bound of one read), and what parsing costs per byte
// (beside the 0.52 ms a byte takes on the line at 19200 baud).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "obdii/interfaces/obdiiauxinputaem.h"
#include "obdii/interfaces/obdiiauxinputfactory.h"
#include "obdii/interfaces/obdiiauxinputlm1.h"
#include "obdii/interfaces/obdiiauxinputplx.h"
#include "obdii/interfaces/obdiiauxinputproceiver.h"
#include "obdii/interfaces/obdiiauxinputtechedge.h"
#include "obdii/interfaces/obdiiauxinputzeitronix.h"
#include "obdii/obdiiinstance.h"
#include "support/auxdevices.h"

namespace {

using Clock = std::chrono::steady_clock;

// One simulated device for the hold benchmark: the name shown in the report, the name the factory
// knows the input by, and how the device sends. Two families of benchmarks are registered before
// main runs. One reads through a pseudo-terminal in line time, the other hands captured bytes
// straight to a parser with no device between, so the first shows waiting and the second pure
// processing cost.
struct Kind {
    const char *name;
    const char16_t *typeName;
    unsigned baud;
    unsigned gapMs;    // pause between bursts (0: a stream without gaps)
    double minimumMs;  // the least one read takes after its first byte
    std::vector<std::string> bursts;
};

// Puts the LC1 block's words ahead of the LM1 block's, forming one chain that both benchmark
// families wrap in a packet.
std::vector<uint16_t> Chain()
{
    testsupport::Lm1Values lm1;
    std::vector<uint16_t> words = testsupport::Lc1Block(0, 147, 500);
    std::vector<uint16_t> block = testsupport::Lm1Block(lm1);
    words.insert(words.end(), block.begin(), block.end());
    return words;
}

// A local static is built at first use, which suits a call made during static initialisation, and
// it lives on for the benchmarks that keep references to its elements. In the 10 Hz row, six
// characters of ten bits at 9600 baud take 6.25 ms, and the 94 ms gap brings the period to about
// 100 ms.
const std::vector<Kind> &Kinds()
{
    static const std::vector<Kind> kinds = {
        {"LM1_MTS_chain", u"Innovate MTS", 19200, 60, 10, {testsupport::MtsPacket(Chain())}},
        {"TechEdge_2_0_stream", u"TechEdge", 19200, 0, 10,
         {testsupport::TechEdgeFrame20(0x2000, 0, 0, 0)}},
        {"AEM_lines_stream", u"AEM", 9600, 0, 10, {"14.7\r\n"}},
        {"AEM_lines_10Hz", u"AEM", 9600, 94, 10, {"14.7\r\n"}},
        {"Zeitronix", u"Zeitronix", 9600, 0, 25, {testsupport::ZeitronixFrame({})}},
        {"PLX_chain", u"PLX", 19200, 0, 0,
         {testsupport::PlxFrame({{0, 0, 1200}, {1, 0, 500}, {4, 0, 300}})}},
        {"Proceiver", u"Proceiver", 19200, 50, 0, {"$VER*0*1,RPM*0*3500,SPD*0*61.5#"}},
    };
    return kinds;
}

// Widens character by character, which is right for ASCII text only.
PString Wide(const std::string &text)
{
    std::u16string wide(text.begin(), text.end());
    return PString(wide.c_str());
}

void HoldTime(benchmark::State &state, const Kind &kind)
{
    testsupport::StreamDevice device;
    device.SetBaud(kind.baud);
    device.SetLineTimeModel(true);
    device.SetBursts(kind.bursts, true);
    device.SetGapMs(kind.gapMs);
    if (!device.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ObdiiInstance instance;
    // A result of 0 means the input was made. The instance is new, so that input is at index 0.
    if (NewObdiiAuxInputByTypeName(Wide(device.Path()), kind.typeName, &instance, false) != 0) {
        state.SkipWithError("no aux input");
        return;
    }
    ObdiiAuxInput *input = instance.GetAuxInput(0);
    double total = 0;
    double worst = 0;
    int reads = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        input->ReadAndParse();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // The benchmark uses manual time, which is given in seconds. Every pass is reported here,
        // while the counters below take only those of at least 0.5 ms.
        state.SetIterationTime(ms / 1000.0);
        // A pass that found nothing waiting holds the worker for no time worth counting.
        if (ms >= 0.5) {
            total += ms;
            worst = ms > worst ? ms : worst;
            ++reads;
        }
    }
    // With no counted read the average is reported as 0 instead of dividing by zero.
    state.counters["hold_ms_avg"] = reads ? total / reads : 0;
    state.counters["hold_ms_max"] = worst;
    state.counters["minimum_ms"] = kind.minimumMs;
    state.counters["bound_ms"] = kObdiiAuxReadBoundMs;
    // The removed input is deleted by the caller. This happens before the instance and then the
    // device go out of scope, so the input never outlives the device it reads from.
    delete instance.RemoveAuxInput(0);
}

// Bytes of many frames, as a long capture brings them.
std::string Repeat(const std::string &frame, size_t bytes)
{
    // Appends whole frames only, so the result may run past the size asked: 12 bytes repeated up
    // to 65536 give 5462 copies, or 65544 bytes. The frame must not be empty, or the loop would
    // not end.
    std::string out;
    while (out.size() < bytes)
        out += frame;
    return out;
}

// Feeds the stream in slices of 256 bytes, the last one shorter: 65544 bytes make 256 full slices
// and one of 8. Slices cut through frames, so a parser has to carry an unfinished frame over to
// the next call. The stream ends on a whole frame, so the next iteration starts at a frame
// boundary.
void ParseCost(benchmark::State &state, const std::string &stream,
               const std::function<void(const uint8_t *, uint32_t)> &parse)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(stream.data());
    constexpr uint32_t kRead = 256;
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += kRead) {
            const uint32_t n = static_cast<uint32_t>(std::min<size_t>(kRead, stream.size() - at));
            parse(bytes + at, n);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    // As a rate this would be bytes per second; the invert flag turns it into seconds per byte.
    state.counters["sec_per_byte"] = benchmark::Counter(
        static_cast<double>(stream.size()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Ten bits per byte on the line, the start and stop bits included, give 10 / 19200, about
    // 0.00052 s.
    state.counters["line_sec_per_byte_19200"] = 10.0 / 19200;
}

void RegisterAll()
{
    for (const Kind &kind : Kinds()) {
        benchmark::RegisterBenchmark((std::string("ReadAndParseHold/") + kind.name).c_str(),
                                     [&kind](benchmark::State &state) { HoldTime(state, kind); })
            ->UseManualTime()
            ->MinTime(2.0)
            ->Unit(benchmark::kMillisecond);
    }
    const size_t kBytes = 64 * 1024;
    // Held by shared_ptr because std::function needs a copyable callable; the copies inside the
    // lambdas keep the parsers alive after this function returns.
    auto lm1 = std::make_shared<ObdiiAuxInputLM1>(nullptr, nullptr);
    auto techEdge = std::make_shared<ObdiiAuxInputTechEdge>(nullptr, nullptr);
    auto aem = std::make_shared<ObdiiAuxInputAEM>(nullptr, nullptr);
    auto zeitronix = std::make_shared<ObdiiAuxInputZeitronix>(nullptr, nullptr);
    auto plx = std::make_shared<ObdiiAuxInputPLX>(nullptr, nullptr);
    auto proceiver = std::make_shared<ObdiiAuxInputProceiver>(nullptr, nullptr);
    struct Parser {
        const char *name;
        std::string stream;
        std::function<void(const uint8_t *, uint32_t)> parse;
    };
    // Static because the benchmarks run long after RegisterAll has returned and still refer to
    // these elements.
    static const std::vector<Parser> parsers = {
        {"LM1_MTS_chain", Repeat(testsupport::MtsPacket(Chain()), kBytes),
         [lm1](const uint8_t *b, uint32_t n) { lm1->AddBytes(b, n); }},
        {"TechEdge_2_0", Repeat(testsupport::TechEdgeFrame20(0x2000, 0, 0, 0), kBytes),
         [techEdge](const uint8_t *b, uint32_t n) { techEdge->ParseBytes(b, n); }},
        {"AEM", Repeat("14.7\r\n0.98\r\n", kBytes),
         [aem](const uint8_t *b, uint32_t n) { aem->ParseBytes(b, n); }},
        {"Zeitronix", Repeat(testsupport::ZeitronixFrame({}), kBytes),
         [zeitronix](const uint8_t *b, uint32_t n) { zeitronix->AddBytes(b, n); }},
        {"PLX", Repeat(testsupport::PlxFrame({{0, 0, 1200}, {1, 0, 500}, {4, 0, 300}}), kBytes),
         [plx](const uint8_t *b, uint32_t n) { plx->AddBytes(b, n); }},
        {"Proceiver", Repeat("$VER*0*1,RPM*0*3500,SPD*0*61.5#", kBytes),
         [proceiver](const uint8_t *b, uint32_t n) { proceiver->AddBytes(b, n); }},
    };
    for (const Parser &parser : parsers) {
        benchmark::RegisterBenchmark((std::string("ParseCost/") + parser.name).c_str(),
                                     [&parser](benchmark::State &state) {
                                         ParseCost(state, parser.stream, parser.parse);
                                     });
    }
}

// The comma expression runs the registration while globals are initialised, then yields true
// merely to give the constant a value.
const bool g_registered = (RegisterAll(), true);

} // namespace
