// The fleet database's two heavy paths: a 64 MiB log stored into and read back from the
// enciphered file, in MB/s beside the same statements on an unenciphered database and a plain
// file write (the codec's cost should stay within 1.3 times the plain database's time); and the
// time per vehicle to list 1,000 vehicles with the seven fields the vehicle manager shows.
#include "base/files/pfilememorybuffer.h"
#include "base/sql/psqldatabase.h"
#include "base/text/pstringconv.h"
#include "fleetdb/fleetdatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

constexpr uint64_t kLogBytes = 64ull << 20;
constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr int kVehicles = 1000;

// mkdtemp replaces the X's in place, so this has to be a writable array. Once FilePath has run, it
// holds the real folder name that RemoveFolder uses.
char g_folder[] = "/tmp/fleetdb_bench_XXXXXX";

// Runs at normal program exit. rmdir takes only an empty folder, so each measurement has to delete
// its own files first.
void RemoveFolder()
{
    rmdir(g_folder);
}

std::string FilePath(const char *name)
{
    // The static initialiser runs on the first call alone, so later calls share one folder. The
    // exit handler is registered only if the folder was made; otherwise files go straight into
    // /tmp.
    static const bool made = [] {
        if (!mkdtemp(g_folder))
            return false;
        std::atexit(RemoveFolder);
        return true;
    }();
    const std::string path = std::string(made ? g_folder : "/tmp") + "/" + name;
    unlink(path.c_str());
    // SQLite keeps its rollback journal under this name. One left beside a new database of the
    // same name could be taken for that database's own.
    unlink((path + "-journal").c_str());
    return path;
}

void RemoveFile(const std::string &path)
{
    unlink(path.c_str());
    unlink((path + "-journal").c_str());
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The process's processor time: on a shared, loaded machine it says more about the codec's cost
// than the wall clock, which also holds the waits for the disk and for other processes.
double CpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// Builds the bytes once with a xorshift generator and hands out the same string afterwards, so
// every path stores identical data and the reference stays valid for later calls. The fixed seed
// repeats the content from run to run.
const std::string &LogBytes()
{
    static const std::string bytes = [] {
        std::string b(kLogBytes, '\0');
        // The seed must not be zero: shifts and exclusive-ors of zero give zero again, and the
        // whole log would be one repeated byte.
        uint32_t x = 2463534242u;
        for (size_t k = 0; k < b.size(); ++k) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b[k] = static_cast<char>(x);
        }
        return b;
    }();
    return bytes;
}

struct Rates {
    double store;
    double read;
    double storeCpu; // seconds of processor time
    double readCpu;
};

Rates MeasureFleet()
{
    const std::string path = FilePath("fleet.vdb");
    const std::string &bytes = LogBytes();
    // This block ends the writing object's life before a second one opens the file to read. Both
    // clocks start after Open, so opening counts in neither rate.
    Rates rates{};
    {
        FleetDatabase db;
        db.Open(Utf8ToWideString(path.c_str()), kFleetDbOpenCreate);
        uint32_t key = 0;
        auto start = std::chrono::steady_clock::now();
        const double cpu = CpuNow();
        // A failed store would still yield a rate, and a meaningless one, so the run ends here
        // instead.
        if (db.AddLogFile(key, 0, u"bench", 1, u"", bytes.size(), bytes.data()) != kFleetDbSuccess)
            std::abort();
        // The size comes to 64 MB, so a store of 0.5 s gives 128 MB/s.
        rates.store = kLogBytes / kMegabyte / Seconds(start);
        rates.storeCpu = CpuNow() - cpu;
    }
    FleetDatabase db;
    db.Open(Utf8ToWideString(path.c_str()), kFleetDbOpenReadOnly);
    auto start = std::chrono::steady_clock::now();
    const double cpu = CpuNow();
    std::unique_ptr<PFileMemoryBuffer> file;
    if (db.GetLogFileData(0, file) != kFleetDbSuccess)
        std::abort();
    rates.read = kLogBytes / kMegabyte / Seconds(start);
    rates.readCpu = CpuNow() - cpu;
    benchmark::DoNotOptimize(file->GetData());
    db.Close();
    RemoveFile(path);
    return rates;
}

// The same tables and statements without the codec.
Rates MeasurePlain()
{
    const std::string path = FilePath("plain.db");
    const std::string &bytes = LogBytes();
    Rates rates{};
    PSqlDatabase db;
    db.Open(Utf8ToWideString(path.c_str()), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 0, u"");
    db.ExecuteUpdateUtf8("CREATE TABLE LOG_FILE_INFO (LOGFILE_KEY INTEGER, LOGFILE_DATA_SIZE INTEGER);"
                         "CREATE TABLE LOG_FILE_DATA (LOGFILE_KEY INTEGER, LOGFILE_DATA BLOB);");
    auto start = std::chrono::steady_clock::now();
    double cpu = CpuNow();
    // Both inserts share one transaction, and its commit falls inside the timed span, so the cost
    // of making the data durable is counted.
    db.BeginTransaction(3);
    PSqlStatement info = db.CompileStatementUtf8("INSERT INTO LOG_FILE_INFO VALUES (0, ?1);");
    info.BindInt64(1, static_cast<int64_t>(bytes.size()));
    info.ExecuteUpdate();
    PSqlStatement data = db.CompileStatementUtf8("INSERT INTO LOG_FILE_DATA VALUES (0, ?123);");
    // The index matches the explicit ?123 in the statement; SQLite lets a statement number its
    // parameters with gaps.
    data.BindBlob64(123, bytes.data(), bytes.size());
    data.ExecuteUpdate();
    db.CommitTransaction();
    rates.store = kLogBytes / kMegabyte / Seconds(start);
    rates.storeCpu = CpuNow() - cpu;
    db.Close();

    db.Open(Utf8ToWideString(path.c_str()), SQLITE_OPEN_READONLY, 0, u"");
    start = std::chrono::steady_clock::now();
    cpu = CpuNow();
    PSqlResultSet rows = db.ExecuteQueryUtf8("SELECT * FROM LOG_FILE_DATA WHERE LOGFILE_KEY = 0;");
    rows.NextRow();
    int length = 0;
    const void *blob = rows.GetBlobByName(u"LOGFILE_DATA", length);
    PFileMemoryBuffer file;
    uint32_t written = 0;
    file.Open(PString(), 3, 2);
    // The copy into a memory file is timed too, because the fleet read also ends with its data in
    // a PFileMemoryBuffer. It has to come before Finalize, while the row that supplied the blob is
    // still current. The length, 67,108,864, fits an int.
    file.Write(blob, static_cast<uint32_t>(length), written);
    rates.read = kLogBytes / kMegabyte / Seconds(start);
    rates.readCpu = CpuNow() - cpu;
    rows.Finalize();
    db.Close();
    RemoveFile(path);
    return rates;
}

// Written and synced like a committed transaction.
double MeasureFileWrite()
{
    const std::string path = FilePath("plain.log");
    const std::string &bytes = LogBytes();
    auto start = std::chrono::steady_clock::now();
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // The order matters: fflush hands stdio's buffer to the kernel, then fsync waits for the disk.
    // Without both, the rate would mostly show copying into memory.
    std::fflush(file);
    fsync(fileno(file));
    std::fclose(file);
    const double rate = kLogBytes / kMegabyte / Seconds(start);
    RemoveFile(path);
    return rate;
}

void BM_FleetLog64MiB(benchmark::State &state)
{
    // Generates the log before the loop, so the benchmark's own time leaves it out.
    LogBytes();
    Rates fleet{}, plain{};
    double fileWrite = 0;
    for (auto _ : state) {
        fleet = MeasureFleet();
        plain = MeasurePlain();
        fileWrite = MeasureFileWrite();
    }
    state.counters["fleet_store_MB_per_s"] = fleet.store;
    state.counters["plain_store_MB_per_s"] = plain.store;
    state.counters["file_write_MB_per_s"] = fileWrite;
    // Rates run opposite to times, so plain over fleet is the fleet's time over the plain one's.
    // With 200 MB/s plain and 160 MB/s fleet, the ratio is 1.25, within 1.3.
    state.counters["store_ratio"] = plain.store / fleet.store;
    state.counters["fleet_read_MB_per_s"] = fleet.read;
    state.counters["plain_read_MB_per_s"] = plain.read;
    state.counters["read_ratio"] = plain.read / fleet.read;
    // These are seconds, not rates, so the fleet's figure goes on top. As above, more than 1 means
    // the fleet path costs more.
    state.counters["store_cpu_ratio"] = fleet.storeCpu / plain.storeCpu;
    state.counters["read_cpu_ratio"] = fleet.readCpu / plain.readCpu;
    // Reported beside the ratios for the reader; nothing here compares them with it.
    state.counters["ratio_limit"] = 1.3;
}

// The vehicle manager's list: the keys in order, then per vehicle year, make, model, type, VIN,
// owner name and last diagnostic time.
void BM_FleetListVehicles(benchmark::State &state)
{
    const std::string path = FilePath("list.vdb");
    FleetDatabase db;
    db.Open(Utf8ToWideString(path.c_str()), kFleetDbOpenCreate);
    for (int k = 0; k < kVehicles; ++k) {
        uint32_t key = 0;
        // Years cycle from 1990 to 2019; vehicle 999 gets 1999, as 999 % 30 is 9. Filling the
        // database stays outside the timed loop.
        db.AddVehicle(key, u"1", 1, PString::Format(u"%d", 1990 + k % 30), u"Make", u"Model", u"Type");
        db.SetVin(key, u"1ftpw14v86fa12345");
        db.SetOwnerName(key, u"Owner");
        db.SetLastDiagnosticTime(key, 1300000000000ull + k);
    }
    double perVehicle = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        PArrayUint32 keys;
        db.GetVehicleKeys(keys);
        PString text;
        uint64_t time = 0;
        for (uint32_t k = 0; k < keys.GetCount(); ++k) {
            const uint32_t key = *keys.ElementAt(k);
            db.GetYear(key, text);
            db.GetMake(key, text);
            db.GetModel(key, text);
            db.GetType(key, text);
            db.GetVin(key, text);
            db.GetOwnerName(key, text);
            db.GetLastDiagnosticTime(key, time);
        }
        // Fetching the key list is spread over the vehicles too: 20 ms for 1,000 of them gives 20
        // us each. Each pass overwrites the figure, so the last one is reported.
        perVehicle = Seconds(start) / keys.GetCount();
    }
    state.counters["us_per_vehicle"] = perVehicle * 1e6;
    state.counters["vehicles"] = kVehicles;
    db.Close();
    RemoveFile(path);
}

} // namespace

// One pass already runs all three measurements; the fixed count keeps the library from choosing
// its own number of repeats.
BENCHMARK(BM_FleetLog64MiB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FleetListVehicles)->Iterations(3)->Unit(benchmark::kMillisecond);
