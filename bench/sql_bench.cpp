// Insert and select rates of 100,000 rows through the SQL layer, plain and page-enciphered, and
// the page codec's cost as the ratio of the two (plain rate / enciphered rate; 1.3 is the
// target). Each round measures plain SQLite and then every cipher, one after the other, so that
// a ratio compares neighbours in time; the figures are medians over the rounds of the thread's
// CPU time, which the other work on a shared machine disturbs less than the wall clock.
#include "base/sql/psqldatabase.h"
#include "base/text/pstringconv.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 9;
constexpr double kTargetRatio = 1.3;

struct Cipher {
    int type;
    const char *name;
};
const Cipher kCiphers[] = {{10, "RC4"}, {11, "AES-128"}, {12, "AES-256"}};

// A folder of its own for the run, removed at exit.
char g_folder[] = "/tmp/sql_bench_XXXXXX";

void RemoveFolder()
{
    rmdir(g_folder);
}

std::string BenchFolder()
{
    static const bool made = [] {
        if (!mkdtemp(g_folder))
            return false;
        std::atexit(RemoveFolder);
        return true;
    }();
    return made ? g_folder : "/tmp";
}

std::string FilePath(int type)
{
    return BenchFolder() + "/bench" + std::to_string(type) + ".db";
}

void RemoveFiles(int type)
{
    unlink(FilePath(type).c_str());
    unlink((FilePath(type) + "-journal").c_str());
}

PString DatabasePath(int type)
{
    RemoveFiles(type);
    return Utf8ToWideString(FilePath(type).c_str());
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Rows per second of inserting kRows rows in one transaction, and of reading them all back
// from a freshly opened connection (so every page passes through the codec).
struct Rates {
    double insert = 0;
    double select = 0;
};

Rates Measure(int type)
{
    const PString path = DatabasePath(type);
    PSqlDatabase db;
    db.Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, type, u"bench pass phrase");
    db.ExecuteUpdateUtf8("create table rows (id integer primary key, vin text, value real)");
    double start = ThreadSeconds();
    db.BeginTransaction(2);
    PSqlStatement insert =
        db.CompileStatementUtf8("insert into rows (vin, value) values ('1FTPW14V86FA12345', 3.25)");
    for (int k = 0; k < kRows; ++k)
        insert.ExecuteUpdate();
    insert.Finalize();
    db.CommitTransaction();
    Rates rates;
    rates.insert = kRows / (ThreadSeconds() - start);
    db.Close();

    db.Open(path, SQLITE_OPEN_READONLY, type, u"bench pass phrase");
    start = ThreadSeconds();
    PSqlResultSet rows = db.ExecuteQueryUtf8("select id, vin, value from rows");
    int64_t sum = 0;
    int count = 0;
    while (rows.NextRow()) {
        sum += rows.GetInt64(0);
        ++count;
    }
    rows.Finalize();
    benchmark::DoNotOptimize(sum);
    rates.select = count / (ThreadSeconds() - start);
    db.Close();
    RemoveFiles(type);
    return rates;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Per cipher type (0 for plain): the rates of every round and the ratios against the plain
// measurement of the same round.
struct Series {
    std::vector<double> insert, select, insertRatio, selectRatio;
};

std::map<int, Series> RunRounds()
{
    std::map<int, Series> series;
    Measure(0); // warms the allocator and the disk cache; not counted
    for (int round = 0; round < kRounds; ++round) {
        const Rates plain = Measure(0);
        series[0].insert.push_back(plain.insert);
        series[0].select.push_back(plain.select);
        for (const Cipher &c : kCiphers) {
            const Rates coded = Measure(c.type);
            Series &s = series[c.type];
            s.insert.push_back(coded.insert);
            s.select.push_back(coded.select);
            s.insertRatio.push_back(plain.insert / coded.insert);
            s.selectRatio.push_back(plain.select / coded.select);
        }
    }
    return series;
}

std::map<int, Series> &Results()
{
    static std::map<int, Series> results;
    return results;
}

void BM_SqlRows(benchmark::State &state)
{
    for (auto _ : state)
        Results() = RunRounds();
    for (const Cipher &c : kCiphers) {
        const Series &s = Results()[c.type];
        const std::string name = c.name;
        state.counters[name + "_insert_ratio"] = Median(s.insertRatio);
        state.counters[name + "_select_ratio"] = Median(s.selectRatio);
    }
}

void PrintSummary()
{
    std::map<int, Series> &results = Results();
    if (results.empty())
        return;
    std::printf("\nPage codec against plain SQLite, %d rows, median of %d rounds (thread CPU time):\n",
                kRows, kRounds);
    std::printf("%-8s %16s %16s %13s %13s\n", "", "insert rows/s", "select rows/s", "insert ratio",
                "select ratio");
    const Series &plain = results[0];
    std::printf("%-8s %16.0f %16.0f\n", "plain", Median(plain.insert), Median(plain.select));
    bool met = true;
    for (const Cipher &c : kCiphers) {
        const Series &s = results[c.type];
        const double insertRatio = Median(s.insertRatio), selectRatio = Median(s.selectRatio);
        met = met && insertRatio <= kTargetRatio && selectRatio <= kTargetRatio;
        std::printf("%-8s %16.0f %16.0f %13.2f %13.2f\n", c.name, Median(s.insert),
                    Median(s.select), insertRatio, selectRatio);
    }
    std::printf("target: both ratios at most %.1f for every cipher: %s\n", kTargetRatio,
                met ? "met" : "NOT met");
}

} // namespace

BENCHMARK(BM_SqlRows)->Iterations(1)->Unit(benchmark::kMillisecond);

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
