// Append throughput of the growable arrays: one million Add calls from an empty array, with the
// default growth step, as the program's lists are filled.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/text/pstring.h"

namespace {

const uint32_t kElements = 1000000;

// The rate flag multiplies the count by the iterations and divides by the time: one million
// appends in 10 ms show as 100 million per second.
void SetAppendCounter(benchmark::State &state)
{
    state.counters["appends_per_second"] =
        benchmark::Counter(kElements, benchmark::Counter::kIsIterationInvariantRate);
}

// The array is created inside the timed loop, so each iteration pays for all growth from empty and
// for the release at its end. The two calls after the filling keep the compiler from dropping the
// stores as unused.
template <typename Array, typename Value>
void AppendValues(benchmark::State &state, Value (*make)(uint32_t))
{
    for (auto _ : state) {
        Array array;
        for (uint32_t i = 0; i < kElements; ++i)
            array.Add(make(i));
        benchmark::DoNotOptimize(array.GetData());
        benchmark::ClobberMemory();
    }
    SetAppendCounter(state);
}

uint32_t MakeUint32(uint32_t i)
{
    return i;
}

int64_t MakeInt64(uint32_t i)
{
    // Widened before the shift, so values from i = 4096 on need more than 32 bits.
    return static_cast<int64_t>(i) << 20;
}

void *MakePointer(uint32_t i)
{
    // Made-up addresses 16 apart, for storing only; they must not be dereferenced.
    return reinterpret_cast<void *>(static_cast<uintptr_t>(i) * 16);
}

void BM_PArrayUint32Append(benchmark::State &state)
{
    AppendValues<PArrayUint32>(state, MakeUint32);
}

void BM_PArrayInt64Append(benchmark::State &state)
{
    AppendValues<PArrayInt64>(state, MakeInt64);
}

void BM_PArrayPointerAppend(benchmark::State &state)
{
    AppendValues<PArrayPointer>(state, MakePointer);
}

void BM_PArrayStringAppend(benchmark::State &state)
{
    const char16_t *texts[] = {u"Engine RPM", u"Vehicle speed", u"Coolant temperature", u"MAF"};
    for (auto _ : state) {
        PArrayString array;
        // The mask cycles through the four texts and works because their number is a power of two.
        for (uint32_t i = 0; i < kElements; ++i)
            array.Add(texts[i & 3]);
        benchmark::DoNotOptimize(array.GetCount());
    }
    SetAppendCounter(state);
}

} // namespace

BENCHMARK(BM_PArrayUint32Append)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PArrayInt64Append)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PArrayPointerAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PArrayStringAppend)->Unit(benchmark::kMillisecond);
