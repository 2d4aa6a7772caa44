// Script-parameter evaluations per second for a typical calculated parameter: fuel economy from
// the fuel rate and the road speed, its inputs answered by the value-query callback as the
// application answers them during a capture. One evaluation should cost far less than one
// adapter round trip (tens of milliseconds).
#include <benchmark/benchmark.h>

#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/pids/obdiipidscript.h"

#include <cstring>
#include <string>

namespace {

int AnswerInputs(uint32_t, const PString &first, const void *, uint32_t &kind, int64_t &,
                 double &number, PString &)
{
    kind = kObdiiLookupKindDouble;
    if (first == u"CALC.FUEL_RATE") {
        number = 6.0;
        return 1;
    }
    if (first == u"SAE.VSS") {
        number = 60.0;
        return 1;
    }
    return 0;
}

void BM_FuelEconomyScript(benchmark::State &state)
{
    ObdiiInstance instance;
    if (instance.InitializeScriptEngine() != kStatusSuccess) {
        state.SkipWithError("script engine did not start");
        return;
    }
    instance.GetCallbacks()->SetCallback(kObdiiCallbackLookupPidValue,
                                         reinterpret_cast<ObdiiCallbackFunction>(&AnswerInputs));
    // The shipped archive is found in the build tree's share folder (build the calcpids target).
    if (!instance.GetPidList()->LoadCalcPids(&instance, u"")) {
        state.SkipWithError("calculated-parameter archive not found");
        return;
    }
    auto *pid = dynamic_cast<ObdiiPidScript *>(
        instance.GetPidList()->FindPidByUniqueId(u"CALC.FUEL_ECONOMY"));
    if (pid == nullptr) {
        state.SkipWithError("CALC.FUEL_ECONOMY missing");
        return;
    }
    for (auto _ : state) {
        if (pid->ScaleValue() != kStatusSuccess) {
            state.SkipWithError("script failed");
            return;
        }
        benchmark::DoNotOptimize(pid->GetValue().m_metricValue);
    }
    state.counters["evaluations_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FuelEconomyScript)->Unit(benchmark::kMicrosecond);

} // namespace
