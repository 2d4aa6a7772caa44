// Append throughput of the wide string: one character at a time (the serial receive loop's
// pattern) and short texts, each up to a million characters or appends per iteration.
#include "base/text/pstring.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr int kCount = 1000000;

void BM_AppendCharacters(benchmark::State &state)
{
    for (auto _ : state) {
        PString s;
        // The argument is 0 or 4096, so the two runs show what the SetExtra value changes for
        // single-character appends.
        s.SetExtra(static_cast<int32_t>(state.range(0)));
        for (int i = 0; i < kCount; ++i)
            s.Append(static_cast<char16_t>(u'a' + i % 26));
        benchmark::DoNotOptimize(s.GetData());
    }
    state.counters["chars_per_s"] =
        benchmark::Counter(double(kCount) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendCharacters)->Arg(0)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_AppendShortTexts(benchmark::State &state)
{
    for (auto _ : state) {
        PString s;
        for (int i = 0; i < kCount; ++i)
            s.Append(u"ab12");
        benchmark::DoNotOptimize(s.GetData());
    }
    state.counters["appends_per_s"] =
        benchmark::Counter(double(kCount) * state.iterations(), benchmark::Counter::kIsRate);
    // Each append adds the four characters of "ab12", so one iteration makes 1,000,000 appends and
    // 4,000,000 characters.
    state.counters["chars_per_s"] =
        benchmark::Counter(4.0 * kCount * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendShortTexts)->Unit(benchmark::kMillisecond);

void BM_Utf8RoundTrip(benchmark::State &state)
{
    std::u16string text;
    // Mixes UTF-8 lengths: multiples of 3 give a two-byte character, other multiples of 7 a
    // three-byte one, the rest one-byte letters. Index 21 counts as a multiple of 3, since that
    // test comes first. Every 21 characters take 7 * 2 + 2 * 3 + 12 = 32 bytes.
    for (int i = 0; i < kCount; ++i)
        text.push_back(static_cast<char16_t>(i % 3 == 0 ? 0xE9 : (i % 7 == 0 ? 0x20AC : u'a' + i % 26)));
    // Both targets live outside the loop, so later iterations convert into strings that have
    // already been used.
    PStringA utf8;
    PString back;
    for (auto _ : state) {
        WideToUtf8(text.c_str(), utf8);
        Utf8ToWide(utf8, back);
        benchmark::DoNotOptimize(back.GetData());
    }
    state.counters["chars_per_s"] =
        benchmark::Counter(double(kCount) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Utf8RoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
