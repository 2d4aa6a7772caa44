// Throughput of enciphered files against plain files on the same disk: a 64 MiB file written and
// read through PFileCrypto with zlib blocks (codec 6), with copy blocks (codec 0) and with the
// default chain (codec 103), beside PFileStdio writing and reading the same bytes. The folder is
// made in the current directory (or in $BENCH_DIR) so that both kinds use the same disk. The
// counter "MB" is the rate in megabytes (10^6 bytes) per second. After the run a summary puts
// chain 103's write and read rates beside copy blocks and zlib blocks alone: medians of every
// timed pass in the thread's CPU time, which the other work on a shared machine disturbs less
// than the wall clock.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilestdio.h"
#include "base/text/pstring.h"
#include "base/text/pstringconv.h"

namespace {

constexpr size_t kFileBytes = 64u << 20;
constexpr uint32_t kPiece = 64u << 10;

// Log-like content: text fields and slowly changing numbers, compressible but not trivially.
const std::vector<uint8_t> &Content()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b;
        b.reserve(kFileBytes);
        uint32_t seed = 12345;
        while (b.size() < kFileBytes) {
            seed = seed * 1103515245u + 12345u;
            std::string line = "frame " + std::to_string(b.size() / 97) + " rpm " +
                               std::to_string(800 + (seed >> 20) % 5000) + " speed " +
                               std::to_string((seed >> 8) % 200) + " raw ";
            for (int i = 0; i < 16; ++i)
                line += char('A' + ((seed >> (i % 24)) & 15));
            line += '\n';
            b.insert(b.end(), line.begin(), line.end());
        }
        b.resize(kFileBytes);
        return b;
    }();
    return bytes;
}

class BenchFolder {
public:
    BenchFolder()
    {
        const char *base = std::getenv("BENCH_DIR");
        std::string pattern = std::string(base ? base : ".") + "/enciphered_bench.XXXXXX";
        if (mkdtemp(&pattern[0]))
            m_path = pattern;
    }
    ~BenchFolder()
    {
        for (const char *name : {"/plain", "/crypt"})
            unlink((m_path + name).c_str());
        rmdir(m_path.c_str());
    }
    PString File(const char *name) const { return Utf8ToWideString((m_path + "/" + name).c_str()); }
    bool Ok() const { return !m_path.empty(); }

private:
    std::string m_path;
};

bool WriteAll(PFile &file)
{
    const std::vector<uint8_t> &data = Content();
    for (size_t off = 0; off < data.size(); off += kPiece) {
        uint32_t done = 0;
        if (file.Write(data.data() + off, kPiece, done) != PFILE_SUCCESS || done != kPiece)
            return false;
    }
    return true;
}

bool ReadAll(PFile &file)
{
    std::vector<uint8_t> buffer(kPiece);
    size_t total = 0;
    for (;;) {
        uint32_t done = 0;
        if (file.Read(buffer.data(), kPiece, done) != PFILE_SUCCESS || done == 0)
            break;
        total += done;
    }
    return total == kFileBytes;
}

// MB/s of every timed pass, by summary name.
std::map<std::string, std::vector<double>> &Passes()
{
    static std::map<std::string, std::vector<double>> passes;
    return passes;
}

// Times one pass of the loop body and keeps its rate for the summary.
class PassTimer {
public:
    explicit PassTimer(std::string name) : m_name(std::move(name)), m_start(ThreadSeconds()) {}
    ~PassTimer()
    {
        const double seconds = ThreadSeconds() - m_start;
        if (seconds > 0)
            Passes()[m_name].push_back(double(kFileBytes) / 1e6 / seconds);
    }
    PassTimer(const PassTimer &) = delete;
    PassTimer &operator=(const PassTimer &) = delete;

private:
    static double ThreadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    std::string m_name;
    double m_start;
};

void SetRate(benchmark::State &state)
{
    state.counters["MB"] = benchmark::Counter(double(kFileBytes) / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void BM_PlainWrite(benchmark::State &state)
{
    BenchFolder folder;
    Content();
    for (auto _ : state) {
        PassTimer timer("plain write");
        PFileStdio file;
        if (!folder.Ok() || file.Open(folder.File("plain"), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) != 0 ||
            !WriteAll(file) || file.Close() != 0) {
            state.SkipWithError("plain write failed");
            break;
        }
    }
    SetRate(state);
}

void BM_PlainRead(benchmark::State &state)
{
    BenchFolder folder;
    PFileStdio out;
    if (!folder.Ok() || out.Open(folder.File("plain"), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) != 0 ||
        !WriteAll(out) || out.Close() != 0) {
        state.SkipWithError("plain setup failed");
        return;
    }
    for (auto _ : state) {
        PassTimer timer("plain read");
        PFileStdio file;
        if (file.Open(folder.File("plain"), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != 0 || !ReadAll(file)) {
            state.SkipWithError("plain read failed");
            break;
        }
    }
    SetRate(state);
}

void BM_EncipheredWrite(benchmark::State &state)
{
    BenchFolder folder;
    Content();
    int32_t codec = int32_t(state.range(0));
    for (auto _ : state) {
        PassTimer timer("write " + std::to_string(codec));
        PFileCrypto file;
        if (!folder.Ok() ||
            file.Open(folder.File("crypt"), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS, codec) != 0 ||
            !WriteAll(file) || file.Close() != 0) {
            state.SkipWithError("enciphered write failed");
            break;
        }
    }
    SetRate(state);
}

void BM_EncipheredRead(benchmark::State &state)
{
    BenchFolder folder;
    int32_t codec = int32_t(state.range(0));
    PFileCrypto out;
    if (!folder.Ok() ||
        out.Open(folder.File("crypt"), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS, codec) != 0 ||
        !WriteAll(out) || out.Close() != 0) {
        state.SkipWithError("enciphered setup failed");
        return;
    }
    for (auto _ : state) {
        PassTimer timer("read " + std::to_string(codec));
        PFileCrypto file;
        if (file.Open(folder.File("crypt"), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != 0 || !ReadAll(file)) {
            state.SkipWithError("enciphered read failed");
            break;
        }
    }
    SetRate(state);
}

double MedianRate(const std::string &name)
{
    std::vector<double> rates = Passes()[name];
    if (rates.empty())
        return 0;
    std::sort(rates.begin(), rates.end());
    const size_t mid = rates.size() / 2;
    return rates.size() % 2 ? rates[mid] : (rates[mid - 1] + rates[mid]) / 2;
}

void PrintSummary()
{
    if (Passes().empty())
        return;
    std::printf("\nEnciphered files, %zu MiB, median MB/s of every timed pass (thread CPU time):\n", kFileBytes >> 20);
    std::printf("%-6s %12s %12s %12s %12s\n", "", "chain 103", "copy blocks", "zlib alone", "plain file");
    for (const char *way : {"write", "read"}) {
        const std::string w = way;
        std::printf("%-6s %12.1f %12.1f %12.1f %12.1f\n", way, MedianRate(w + " 103"),
                    MedianRate(w + " 0"), MedianRate(w + " 6"), MedianRate("plain " + w));
    }
    std::printf("zlib at its default level (-1), which the codec fixes for chains 101 to 104, "
                "remains the write cost of chain 103; the scramble and IDEA come on top of it.\n");
}

} // namespace

BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncipheredWrite)->Arg(0)->Arg(6)->Arg(103)->MinTime(2.0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncipheredRead)->Arg(0)->Arg(6)->Arg(103)->MinTime(2.0)->Unit(benchmark::kMillisecond)->UseRealTime();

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
