// The J2534 driver's own cost against the fake J2534 library of tests/support.
//
// BM_J2534Mode01RoundTrip/<trace level>/<device latency ms>: one Mode $01 request sent through the
// interface base and its answer received, with the fake device answering at once (the driver's
// and the interface base's cost alone) or after 10 ms (a typical device round trip); at trace
// level 1 (what users run with) and 7 (driver detail, every call and record traced into a
// callback that drops the lines). driver_share is the driver's cost at latency 0 over a 10 ms
// device round trip.
//
// BM_J2534IdleWait: a 300 ms receive with nothing pending; cpu_ms is the process CPU time the
// wait costs (the fake library blocks in its read as a device library does, so it should be near
// 0, not 300).
#include <benchmark/benchmark.h>

#ifdef FAKEJ2534_PATH

#include <dlfcn.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "base/text/pstringconv.h"
#include "obdii/interfaces/obdiiinterfacej2534.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "support/fakej2534.h"

namespace {

void DropTrace(uint32_t, const char16_t *) {}

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The fake library with one 11-bit ECU and a connected driver.
struct Rig {
    Rig()
    {
        handle = dlopen(FAKEJ2534_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        reinterpret_cast<FakeJ2534ResetFunc>(dlsym(handle, "FakeJ2534_Reset"))();
        reinterpret_cast<FakeJ2534AddEcuFunc>(dlsym(handle, "FakeJ2534_AddEcu"))(
            kFakeJ2534BusCan11, 0x7E8, 0);
        const uint8_t request[] = {0x01, 0x0C};
        const uint8_t answer[] = {0x41, 0x0C, 0x1A, 0xF8};
        reinterpret_cast<FakeJ2534SetAnswerFunc>(dlsym(handle, "FakeJ2534_SetAnswer"))(
            kFakeJ2534BusCan11, 0x7E8, request, 2, answer, 4);
        setLatency = reinterpret_cast<FakeJ2534SetLatencyFunc>(dlsym(handle, "FakeJ2534_SetLatency"));
        instance.GetEnvironment()->SetText(kObdiiEnvJ2534DriverPath,
                                           Utf8ToWideString(FAKEJ2534_PATH));
        driver = std::make_unique<ObdiiInterfaceJ2534>(u"J2534");
        driver->SetInstance(&instance);
        connected = driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500) == kStatusSuccess;
    }
    ~Rig()
    {
        if (driver)
            driver->CloseConnection();
        driver.reset();
        if (handle)
            dlclose(handle);
    }

    void *handle = nullptr;
    FakeJ2534SetLatencyFunc setLatency = nullptr;
    ObdiiInstance instance;
    std::unique_ptr<ObdiiInterfaceJ2534> driver;
    bool connected = false;
};

void BM_J2534Mode01RoundTrip(benchmark::State &state)
{
    SetObdiiTraceCallback(DropTrace);
    SetObdiiTraceLevel(kObdiiTraceError);
    Rig rig;
    if (!rig.connected) {
        state.SkipWithError("the fake J2534 library did not connect");
        return;
    }
    rig.setLatency(static_cast<uint32_t>(state.range(1)));
    SetObdiiTraceLevel(static_cast<uint32_t>(state.range(0)));
    ObdiiMessageJ1979 request(0x01, 0x0C);
    request.SetMessageType(kObdiiMessageTypeFunctional);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    ObdiiMessage reply;
    int64_t failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!rig.driver->SendObdiiMessage(request, true) ||
            !rig.driver->ReceiveResponseToRequest(request, reply, 300))
            ++failures;
    }
    const double totalMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    SetObdiiTraceLevel(0);
    SetObdiiTraceCallback(nullptr);
    state.counters["failures"] = static_cast<double>(failures);
    if (state.range(1) == 0 && state.iterations() > 0)
        state.counters["driver_share"] = totalMs / static_cast<double>(state.iterations()) / 10.0;
}
BENCHMARK(BM_J2534Mode01RoundTrip)
    ->Args({1, 0})
    ->Args({7, 0})
    ->Args({1, 10})
    ->Args({7, 10})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_J2534IdleWait(benchmark::State &state)
{
    SetObdiiTraceLevel(0);
    Rig rig;
    if (!rig.connected) {
        state.SkipWithError("the fake J2534 library did not connect");
        return;
    }
    ObdiiMessage reply;
    double cpu = 0.0;
    for (auto _ : state) {
        const double before = CpuMs();
        benchmark::DoNotOptimize(rig.driver->ReceiveObdiiMessage(reply, 300));
        cpu += CpuMs() - before;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_J2534IdleWait)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

#endif
