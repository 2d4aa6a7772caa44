// Mode $01 parameter reads through the goLINK (57600 bit/s), AutoTap (115200 bit/s, CAN) and Ozen
// (9600 bit/s) drivers against their simulated devices, with the devices' output paced as the
// serial line would carry it and an ECU that answers after 20 ms. Printed beside the rate: the
// limit the line and the ECU allow (the device's bytes of one answer at 10 bits each, plus the
// latency; the simulators do not pace the bytes we send them) and the share reached.
//
// The Ozen chip says nothing about how many answers will come, so its driver listens through the
// whole receive time-out (200 ms here) after every request: that wait, not the line, sets its
// rate, and shows as the gap to the limit. The simulated chip also takes 30 ms of silence to see
// the end of a request, which its limit includes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/ports/pdataport.h"
#include "base/text/pstringconv.h"
#include "obdii/interfaces/obdiiinterfaceautotap.h"
#include "obdii/interfaces/obdiiinterfacegolink.h"
#include "obdii/interfaces/obdiiinterfaceozen.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiiprotocol.h"
#include "support/autotapsim.h"
#include "support/golinksim.h"
#include "support/ozensim.h"

namespace {

constexpr int kLatencyMs = 20;

PDataPort *OpenPty(const std::string &path)
{
    return PDataPort::Create(Utf8ToWideString(path.c_str()).c_str(), 0);
}

ObdiiMessage Rpm(bool canHeader)
{
    ObdiiMessage request;
    request.SetMessageType(kObdiiMessageTypeFunctional);
    const uint8_t can[] = {0x00, 0x00, 0x07, 0xDF};
    if (canHeader)
        request.SetHeaderBytes(4, can);
    const uint8_t data[] = {0x01, 0x0C};
    request.SetDataBytes(2, data);
    return request;
}

// One request and its answer; false when none came.
bool ReadOnce(ObdiiInterface &driver, const ObdiiMessage &request, uint32_t timeoutMs)
{
    driver.ClearReceivedMessages();
    if (!driver.RealSendObdiiMessage(request))
        return false;
    bool got = driver.RealReceivePendingObdiiMessages(timeoutMs);
    driver.ClearReceivedMessages();
    return got;
}

void Report(benchmark::State &state, double bytesPerAnswer, unsigned baud, double extraMs, int failures)
{
    const double answerMs = bytesPerAnswer * 10.0 * 1000.0 / baud + kLatencyMs + extraMs;
    const double limit = 1000.0 / answerMs;
    state.counters["params_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    state.counters["limit_per_s"] = limit;
    state.counters["failures"] = failures;
}

void BM_GolinkMode01(benchmark::State &state)
{
    testsupport::GolinkSim sim;
    sim.SetVehicle(testsupport::ElmProtocol::Can11Bit500);
    sim.SetLineTimeModel(true);
    sim.SetEcuLatencyMs(kLatencyMs);
    if (!sim.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ObdiiInterfaceGolink golink(u"goLINK", OpenPty(sim.Path()));
    if (golink.OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500) != kStatusSuccess) {
        state.SkipWithError("no connection");
        return;
    }
    const ObdiiMessage request = Rpm(false);
    int failures = 0;
    for (auto _ : state)
        failures += ReadOnce(golink, request, 500) ? 0 : 1;
    // 7F, length, 07 E8 04 41 0C 1A F8, check, 7F
    Report(state, 11, 57600, 0, failures);
}
BENCHMARK(BM_GolinkMode01)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutotapMode01(benchmark::State &state)
{
    testsupport::AutotapSim sim(3, 19200);
    sim.SetVehicle(testsupport::ElmProtocol::Can11Bit500);
    sim.SetLineTimeModel(true);
    sim.SetEcuLatencyMs(kLatencyMs);
    sim.SetAutodetectMs(100);
    if (!sim.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ObdiiInterfaceAutotap autotap(u"Autotap", OpenPty(sim.Path()));
    if (autotap.OpenConnection(ObdiiProtocol::ALL_OBDII) != kStatusSuccess) {
        state.SkipWithError("no connection");
        return;
    }
    const ObdiiMessage request = Rpm(true);
    int failures = 0;
    for (auto _ : state)
        failures += ReadOnce(autotap, request, 500) ? 0 : 1;
    // 01, N, C0, M, 07 E8 and the 8 frame bytes, sum
    Report(state, 15, 115200, 0, failures);
}
BENCHMARK(BM_AutotapMode01)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OzenMode01(benchmark::State &state)
{
    testsupport::OzenSim sim;
    sim.SetVehicle(testsupport::ElmProtocol::Can11Bit500);
    sim.SetConnected(true);
    sim.SetLineTimeModel(true);
    sim.SetEcuLatencyMs(kLatencyMs);
    if (!sim.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ObdiiInterfaceOzen ozen(u"Ozen", OpenPty(sim.Path()));
    if (ozen.OpenConnection(ObdiiProtocol::ALL_OBDII) != kStatusSuccess) {
        state.SkipWithError("no connection");
        return;
    }
    const ObdiiMessage request = Rpm(false);
    int failures = 0;
    for (auto _ : state)
        failures += ReadOnce(ozen, request, 200) ? 0 : 1;
    // ACK, then 02, count and one 10-byte record
    Report(state, 13, 9600, 30, failures);
}
BENCHMARK(BM_OzenMode01)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
