// A long drive: 100,000 frames of 20 parameters recorded into a log, saved (version 4, enciphered
// with compression), loaded again and played back at 1,000 random frames. Counters: frames per
// second of each step ("record_fps", "save_fps", "load_fps", "seek_fps"), the saved file's size
// ("file_bytes"), the process's peak resident memory ("peak_rss_kb") and the save's rate in
// megabytes (10^6 bytes) of file per second beside a plain sequential write of the same byte count
// ("save_MBps", "plain_write_MBps"). The folder is made in the current directory (or $BENCH_DIR).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/files/pfilestdio.h"
#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "obdii/logfile/logfileversion4.h"

namespace {

constexpr uint32_t kFrames = 100000;
constexpr uint32_t kParameters = 20;
constexpr uint32_t kSeeks = 1000;

class BenchFolder {
public:
    BenchFolder()
    {
        const char *base = std::getenv("BENCH_DIR");
        std::string pattern = std::string(base && *base ? base : ".") + "/logbench.XXXXXX";
        if (mkdtemp(&pattern[0]))
            m_path = pattern;
    }
    ~BenchFolder()
    {
        if (!m_path.empty())
            std::system(("rm -rf '" + m_path + "'").c_str());
    }
    std::string File(const char *name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long PeakRssKb()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Record(LogFileBase &log)
{
    std::vector<ObdiiPidValue> values(kParameters);
    for (uint32_t p = 0; p < kParameters; ++p) {
        values[p].m_uniqueId = PString::Format(u"SAE.PID_%02u", p);
        values[p].m_dataId = PString::Format(u"01%02X", p);
        PidInfoRecord info;
        info.m_uniqueId = values[p].m_uniqueId;
        info.m_name = PString::Format(u"Parameter %u", p);
        log.SetPidInfo(info.m_uniqueId, info);
    }
    log.SetStartTime(1700000000000ull);
    for (uint32_t f = 0; f < kFrames; ++f) {
        log.StartFrame(1700000000000ull + uint64_t(f) * 50);
        for (uint32_t p = 0; p < kParameters; ++p) {
            ObdiiPidValue &v = values[p];
            v.m_englishValue = double((f * 7 + p * 13) % 5000) / 10.0;
            v.m_metricValue = v.m_englishValue * 1.609;
            v.m_timestamp = f * 50;
            log.AddPidValueToFrame(v);
        }
        log.EndFrame();
    }
}

// Writes bytes of the same count as the saved log, plainly, in 32 KiB pieces.
double PlainWriteSeconds(const std::string &path, uint64_t bytes)
{
    std::vector<uint8_t> piece(32768, 0x5A);
    PFileStdio file;
    auto start = std::chrono::steady_clock::now();
    if (file.Open(Utf8ToWideString(path.c_str()), PFILE_ACCESS_READWRITE,
                  PFILE_MODE_CREATE_ALWAYS) != PFILE_SUCCESS)
        return 0;
    for (uint64_t done = 0; done < bytes;) {
        uint32_t n = uint32_t(std::min<uint64_t>(piece.size(), bytes - done));
        uint32_t wrote = 0;
        file.Write(piece.data(), n, wrote);
        done += n;
    }
    file.Flush();
    file.Close();
    return Seconds(start);
}

void BM_LogFileDrive(benchmark::State &state)
{
    BenchFolder folder;
    std::string path = folder.File("drive.lgf");
    PString widePath = Utf8ToWideString(path.c_str());
    for (auto _ : state) {
        LogFileVersion4 log;
        auto start = std::chrono::steady_clock::now();
        Record(log);
        double record = Seconds(start);

        start = std::chrono::steady_clock::now();
        if (log.SaveToFile(widePath, nullptr, nullptr, nullptr) != kLogFileOk) {
            state.SkipWithError("save failed");
            return;
        }
        double save = Seconds(start);

        LogFileVersion4 loaded;
        start = std::chrono::steady_clock::now();
        if (loaded.LoadFromFile(widePath, nullptr, nullptr, nullptr) != kLogFileOk ||
            loaded.GetFrameCount() != kFrames) {
            state.SkipWithError("load failed");
            return;
        }
        double load = Seconds(start);

        std::mt19937 random(42);
        std::uniform_int_distribution<uint32_t> pick(0, kFrames - 1);
        start = std::chrono::steady_clock::now();
        ObdiiPidValue value;
        for (uint32_t i = 0; i < kSeeks; ++i) {
            loaded.SetCurrentFrameIndex(pick(random));
            loaded.GetCurrentFramePidValue(kParameters - 1, value);
        }
        double seek = Seconds(start);
        benchmark::DoNotOptimize(value.m_englishValue);

        PFileStdio file;
        int64_t size = 0;
        if (file.Open(widePath, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) == PFILE_SUCCESS)
            file.GetSize(size);
        file.Close();
        double plain = PlainWriteSeconds(folder.File("plain.bin"), uint64_t(size));

        state.counters["record_fps"] = kFrames / record;
        state.counters["save_fps"] = kFrames / save;
        state.counters["load_fps"] = kFrames / load;
        state.counters["seek_fps"] = kSeeks / seek;
        state.counters["file_bytes"] = double(size);
        state.counters["save_MBps"] = double(size) / save / 1e6;
        state.counters["plain_write_MBps"] = plain > 0 ? double(size) / plain / 1e6 : 0;
        state.counters["peak_rss_kb"] = double(PeakRssKb());
    }
}

} // namespace

BENCHMARK(BM_LogFileDrive)->Iterations(1)->Unit(benchmark::kMillisecond);
