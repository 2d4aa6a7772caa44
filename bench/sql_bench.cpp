// Insert and select rates of 100,000 rows through the SQL layer, plain and page-enciphered,
// and the codec's cost as the ratio of the two (plain rate / enciphered rate).
#include "base/sql/psqldatabase.h"
#include "base/text/pstringconv.h"
#include "base/text/sqlprintftext.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRows = 100000;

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

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Rows per second of inserting kRows rows in one transaction, and of reading them all back
// from a freshly opened connection (so every page passes through the codec).
struct Rates {
    double insert;
    double select;
};

Rates Measure(int type)
{
    const PString path = DatabasePath(type);
    PSqlDatabase db;
    db.Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, type, u"bench pass phrase");
    db.ExecuteUpdateUtf8("create table rows (id integer primary key, vin text, value real)");
    auto start = std::chrono::steady_clock::now();
    db.BeginTransaction(2);
    PSqlStatement insert =
        db.CompileStatementUtf8("insert into rows (vin, value) values ('1FTPW14V86FA12345', 3.25)");
    for (int k = 0; k < kRows; ++k)
        insert.ExecuteUpdate();
    insert.Finalize();
    db.CommitTransaction();
    Rates rates{};
    rates.insert = kRows / Seconds(start);
    db.Close();

    db.Open(path, SQLITE_OPEN_READONLY, type == 0 ? 0 : type, u"bench pass phrase");
    start = std::chrono::steady_clock::now();
    PSqlResultSet rows = db.ExecuteQueryUtf8("select id, vin, value from rows");
    int64_t sum = 0;
    int count = 0;
    while (rows.NextRow()) {
        sum += rows.GetInt64(0);
        ++count;
    }
    rows.Finalize();
    benchmark::DoNotOptimize(sum);
    rates.select = count / Seconds(start);
    db.Close();
    RemoveFiles(type);
    return rates;
}

void BM_SqlRows(benchmark::State &state)
{
    const int type = static_cast<int>(state.range(0));
    Rates plain{}, coded{};
    for (auto _ : state) {
        plain = Measure(0);
        coded = Measure(type);
    }
    state.counters["plain_insert_rows_per_s"] = plain.insert;
    state.counters["codec_insert_rows_per_s"] = coded.insert;
    state.counters["insert_ratio"] = plain.insert / coded.insert;
    state.counters["plain_select_rows_per_s"] = plain.select;
    state.counters["codec_select_rows_per_s"] = coded.select;
    state.counters["select_ratio"] = plain.select / coded.select;
}

} // namespace

// Arguments: 10 RC4, 11 AES-128, 12 AES-256.
BENCHMARK(BM_SqlRows)->Arg(10)->Arg(11)->Arg(12)->Iterations(1)->Unit(benchmark::kMillisecond);
