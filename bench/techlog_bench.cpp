// The technical log keeps every console line for the whole run, so appending must cost about what
// appending the same bytes to a plain buffer costs. Run with --benchmark_min_time=... or as is:
// each figure is the cost of one line; the fixed iteration count is the million lines of a long
// session.
#include <benchmark/benchmark.h>

#include <string>

#include <wx/string.h>

#include "brevik/app/torvaneapp.h"

namespace
{

constexpr int64_t kLines = 1000000;

const wxString &SampleLine()
{
    static const wxString line =
        wxS("[12:34:56.789] ELM327: >> 01 0C 0D 11 05 0F (6 bytes) << 41 0C 0F A0 0D 32");
    return line;
}

void BM_TechLogAppendLine(benchmark::State &state)
{
    TorvaneApp app;
    for (auto _ : state)
        app.AppendTechLogLine(SampleLine());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SampleLine().length() + 1));
}
BENCHMARK(BM_TechLogAppendLine)->Iterations(kLines)->Unit(benchmark::kNanosecond);

// The floor: the same line's UTF-8 bytes appended to a growing byte string.
void BM_PlainByteAppendLine(benchmark::State &state)
{
    std::string log;
    for (auto _ : state) {
        const wxScopedCharBuffer bytes = SampleLine().utf8_str();
        log.append(bytes.data(), bytes.length());
        log.push_back('\n');
        benchmark::DoNotOptimize(log.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SampleLine().length() + 1));
}
BENCHMARK(BM_PlainByteAppendLine)->Iterations(kLines)->Unit(benchmark::kNanosecond);

} // namespace
