// Rate of the free-text date parser over a mix of the text forms that imported files carry.
#include "base/core/pdatetime.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <iterator>

namespace
{

const char16_t *const kDateTexts[] = {
    u"Jan 2 2010 10:00:00 GMT",
    u"1/2/2010 GMT",
    u"Sat, 02 Jan 2010 10:00:00 EST",
    u"12/25/2009 23:59:59",
    u"January 2, 2010 (comment) 10:00 pm UT",
    u"Jul 4 1999 12:30 am GMT+0130",
    u"2/30/2010",
    u"2010-01-02T10:00:00Z", // rejected early
};

void BM_ParseDateText(benchmark::State &state)
{
    // A fixed zone with daylight saving, so every machine times the same work.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    PDateTime zone;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseDateText(zone, kDateTexts[i]));
        if (++i == std::size(kDateTexts))
            i = 0;
    }
    state.counters["dates_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseDateText);

} // namespace
