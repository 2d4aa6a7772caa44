// A long drive: 1,000,000 frames of 20 parameters (about 35 minutes at a fast adapter's rate;
// $LOGBENCH_FRAMES may give another count) recorded into a log, saved (version 4, enciphered
// with compression), opened again from the file and from a fleet database, and played back at
// 1,000 random frames. Counters: frames per second of each step ("record_fps", "save_fps",
// "load_fps", "load_db_fps", "seek_fps"), the saved file's size ("file_bytes"), the process's peak
// resident memory ("peak_rss_kb"), the save's rate in megabytes (10^6 bytes) of file per second
// beside a plain sequential write of the same byte count ("save_MBps", "plain_write_MBps"), and
// the memory the open log takes per frame beside the file's bytes per frame ("memory_per_frame",
// "file_per_frame"). Verdicts: each open within 2 s and within 1.5 times reading and inflating
// the same bytes alone (from the file, and from the database's row), and memory per frame at most
// 1.5 times the file's. The folder is made in the current directory (or $BENCH_DIR).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfilestdio.h"
#include "fleetdb/fleetdatabase.h"
#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "obdii/logfile/logfileversion4.h"

namespace {

constexpr double kTargetOpenSeconds = 2.0;
constexpr double kTargetRatio = 1.5;

uint32_t FrameCount()
{
    const char *text = std::getenv("LOGBENCH_FRAMES");
    const long count = text ? std::atol(text) : 0;
    return count > 0 ? uint32_t(count) : 1000000u;
}

const uint32_t kFrames = FrameCount();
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

// The process's resident memory now, in bytes.
double RssBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Reads and inflates every plain byte of an enciphered file alone, in the pieces the log reader
// takes; seconds, or a negative number on failure.
double InflateSeconds(PFile &file)
{
    auto start = std::chrono::steady_clock::now();
    PFileResult result = PFILE_SUCCESS;
    PFile *layer = WrapFileIfEnciphered(&file, false, &result);
    if (!layer || layer == &file)
        return -1;
    std::unique_ptr<PFile> owned(layer);
    std::vector<uint8_t> piece(256u << 10);
    uint64_t total = 0;
    for (;;) {
        uint32_t done = 0;
        if (layer->Read(piece.data(), uint32_t(piece.size()), done) != PFILE_SUCCESS || done == 0)
            break;
        total += done;
    }
    benchmark::DoNotOptimize(total);
    return Seconds(start);
}

const char *Verdict(bool met) { return met ? "ok" : "MISSED"; }

void PrintOpenVerdict(const char *what, double seconds, double alone)
{
    const bool ran = seconds > 0 && alone > 0;
    const double ratio = ran ? seconds / alone : 0.0;
    std::printf("verdict %-24s %6.3f s (target %.0f s: %s), %5.2f times reading and inflating "
                "alone (%6.3f s; target %.2f: %s)\n",
                what, seconds, kTargetOpenSeconds, Verdict(ran && seconds <= kTargetOpenSeconds),
                ratio, alone, kTargetRatio, Verdict(ran && ratio <= kTargetRatio));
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
        double record = 0;
        double save = 0;
        {
            LogFileVersion4 log;
            auto start = std::chrono::steady_clock::now();
            Record(log);
            record = Seconds(start);

            start = std::chrono::steady_clock::now();
            if (log.SaveToFile(widePath, nullptr, nullptr, nullptr) != kLogFileOk) {
                state.SkipWithError("save failed");
                return;
            }
            save = Seconds(start);
        }

        const double before = RssBytes();
        LogFileVersion4 loaded;
        auto start = std::chrono::steady_clock::now();
        if (loaded.LoadFromFile(widePath, nullptr, nullptr, nullptr) != kLogFileOk ||
            loaded.GetFrameCount() != kFrames) {
            state.SkipWithError("load failed");
            return;
        }
        double load = Seconds(start);
        const double memoryPerFrame = (RssBytes() - before) / kFrames;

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
        loaded.Clear();

        PFileStdio file;
        int64_t size = 0;
        double inflateFile = -1;
        if (file.Open(widePath, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) == PFILE_SUCCESS) {
            file.GetSize(size);
            inflateFile = InflateSeconds(file);
        }
        file.Close();
        double plain = PlainWriteSeconds(folder.File("plain.bin"), uint64_t(size));

        // The fleet database: the file's bytes as a row, opened as the log-file controller does
        // (the row's bytes read while they are fetched), beside the same fetch with inflation
        // alone.
        std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
        if (file.Open(widePath, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) == PFILE_SUCCESS) {
            uint32_t done = 0;
            file.Read(bytes.data(), uint32_t(bytes.size()), done);
            bytes.resize(done);
        }
        file.Close();
        FleetDatabase fleet;
        uint32_t key = 0;
        double loadDb = -1;
        double inflateDb = -1;
        if (fleet.Open(Utf8ToWideString(folder.File("fleet.vdb").c_str()),
                       kFleetDbOpenCreate | kFleetDbOpenUpgrade) == kFleetDbSuccess &&
            fleet.AddLogFile(key, 0xFFFFFFFFu, u"drive", 1700000000000ull, u"", bytes.size(),
                             bytes.data()) == kFleetDbSuccess) {
            bytes.clear();
            start = std::chrono::steady_clock::now();
            std::unique_ptr<PFile> data;
            if (fleet.OpenLogFileData(key, data) == kFleetDbSuccess &&
                loaded.Read(data.get(), nullptr, nullptr, nullptr) == kLogFileOk &&
                loaded.GetFrameCount() == kFrames)
                loadDb = Seconds(start);
            data.reset();
            loaded.Clear();
            start = std::chrono::steady_clock::now();
            if (fleet.OpenLogFileData(key, data) == kFleetDbSuccess) {
                const double inflate = InflateSeconds(*data);
                if (inflate > 0)
                    inflateDb = Seconds(start);
            }
        }
        fleet.Close();

        state.counters["record_fps"] = kFrames / record;
        state.counters["save_fps"] = kFrames / save;
        state.counters["load_fps"] = kFrames / load;
        state.counters["load_db_fps"] = loadDb > 0 ? kFrames / loadDb : 0;
        state.counters["seek_fps"] = kSeeks / seek;
        state.counters["file_bytes"] = double(size);
        state.counters["save_MBps"] = double(size) / save / 1e6;
        state.counters["plain_write_MBps"] = plain > 0 ? double(size) / plain / 1e6 : 0;
        state.counters["peak_rss_kb"] = double(PeakRssKb());
        state.counters["memory_per_frame"] = memoryPerFrame;
        state.counters["file_per_frame"] = double(size) / kFrames;

        std::printf("%u frames of %u parameters: saved in %.3f s, %.1f bytes per frame in the "
                    "file\n",
                    kFrames, kParameters, save, double(size) / kFrames);
        PrintOpenVerdict("open from a file", load, inflateFile);
        PrintOpenVerdict("open from the database", loadDb, inflateDb);
        const double memoryRatio = size > 0 ? memoryPerFrame / (double(size) / kFrames) : 0;
        std::printf("verdict memory of the open log     %.1f bytes per frame, %.2f times the "
                    "file's %.1f (target %.2f: %s)\n",
                    memoryPerFrame, memoryRatio, double(size) / kFrames, kTargetRatio,
                    Verdict(size > 0 && memoryRatio <= kTargetRatio));
    }
}

} // namespace

BENCHMARK(BM_LogFileDrive)->Iterations(1)->Unit(benchmark::kMillisecond);
