// Throughput of enciphered files against plain files on the same disk: a 64 MiB file written and
// read through PFileCrypto with zlib blocks (codec 6), with copy blocks (codec 0) and with the
// default chain (codec 103), beside PFileStdio writing and reading the same bytes. The folder is
// made in the current directory (or in $BENCH_DIR) so that both kinds use the same disk. The
// counter "MB" is the rate in megabytes (10^6 bytes) per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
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
        PFileCrypto file;
        if (file.Open(folder.File("crypt"), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != 0 || !ReadAll(file)) {
            state.SkipWithError("enciphered read failed");
            break;
        }
    }
    SetRate(state);
}

} // namespace

BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncipheredWrite)->Arg(0)->Arg(6)->Arg(103)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncipheredRead)->Arg(0)->Arg(6)->Arg(103)->Unit(benchmark::kMillisecond)->UseRealTime();
