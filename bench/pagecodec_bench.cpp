// The page codec's transform of one page alone, without SQLite: deciphering pages of several
// sizes in place for each cipher, in TSC cycles per byte of the page. The summary splits each
// cipher's cost into what every page pays once (for RC4 the state set-up and its schedule) and
// what each byte pays (the generator), by a straight line through the smallest and the largest
// page size. Medians over rounds of thread-bound timings, as the machine is shared.
#include "base/sql/psqlcodec.h"

#include <benchmark/benchmark.h>
#include <x86intrin.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Cipher {
    const char *name;
    const char *key;
    int reserved;
};
const Cipher kCiphers[] = {
    {"RC4", "rc4:A9993E364706816ABA3E25717850C26C9CD0D89D", 4},
    {"AES-128", "aes128:A9993E364706816ABA3E25717850C26C9CD0D89D", 12},
    {"AES-256", "aes256:A9993E364706816ABA3E25717850C26C9CD0D89D", 12},
};
const int kPageSizes[] = {512, 1024, 4096, 65536};
constexpr int kRounds = 15;

struct CodecDeleter {
    void operator()(PSqlCodec *codec) const { PSqlCodecFree(codec); }
};

// TSC cycles of one page's transform: the median over rounds of the mean over a batch of pages,
// each with another page number so that nothing carries over from page to page.
double CyclesPerPage(const Cipher &cipher, int pageSize)
{
    std::unique_ptr<PSqlCodec, CodecDeleter> codec(
        PSqlCodecCreate(cipher.key, static_cast<int>(std::char_traits<char>::length(cipher.key))));
    if (!codec || !PSqlCodecSetPageLayout(codec.get(), pageSize, cipher.reserved))
        return 0;
    std::vector<uint8_t> page(pageSize, 0x5A);
    const int batch = std::max(8, (1 << 21) / pageSize);
    std::vector<double> rounds;
    uint32_t pageNumber = 2;
    for (int round = 0; round < kRounds; ++round) {
        const uint64_t start = __rdtsc();
        for (int k = 0; k < batch; ++k)
            benchmark::DoNotOptimize(
                PSqlCodecPage(codec.get(), page.data(), pageNumber++, PSQL_CODEC_OP_READ));
        rounds.push_back(double(__rdtsc() - start) / batch);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

std::map<std::string, std::map<int, double>> &Results()
{
    static std::map<std::string, std::map<int, double>> results;
    return results;
}

void BM_PageTransform(benchmark::State &state)
{
    const Cipher &cipher = kCiphers[state.range(0)];
    const int pageSize = static_cast<int>(state.range(1));
    double cycles = 0;
    for (auto _ : state)
        cycles = CyclesPerPage(cipher, pageSize);
    Results()[cipher.name][pageSize] = cycles;
    state.SetLabel(cipher.name);
    state.counters["cycles_per_page"] = cycles;
    state.counters["cycles_per_byte"] = cycles / pageSize;
}

void PageArguments(benchmark::internal::Benchmark *b)
{
    for (int c = 0; c < int(std::size(kCiphers)); ++c)
        for (int size : kPageSizes)
            b->Args({c, size});
}

void PrintSummary()
{
    std::printf("\nPage transform alone, TSC cycles (median of %d rounds):\n", kRounds);
    std::printf("%-8s %18s %16s %16s %16s\n", "", "per 4096-byte page", "per byte (4096)",
                "fixed per page", "per byte");
    const int small = kPageSizes[0], large = kPageSizes[std::size(kPageSizes) - 1];
    for (const Cipher &c : kCiphers) {
        std::map<int, double> &byPage = Results()[c.name];
        if (byPage.size() < std::size(kPageSizes))
            continue;
        const double perByte = (byPage[large] - byPage[small]) / (large - small);
        const double fixed = byPage[small] - perByte * small;
        std::printf("%-8s %18.0f %16.2f %16.0f %16.2f\n", c.name, byPage[4096], byPage[4096] / 4096,
                    fixed, perByte);
    }
}

} // namespace

BENCHMARK(BM_PageTransform)->Apply(PageArguments)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
