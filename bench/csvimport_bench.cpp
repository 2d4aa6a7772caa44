// The data import's text load: 1,000,000 lines of a recorded-looking CSV file (a time and six
// values) read and split by the import's reader, beside the file layer's plain line reader over
// the same bytes, with the ratio, and the longest gap between the load's progress calls (where
// the options page lets the window dispatch its events) against 100 ms; then the layout page's
// check (every frame time read, the cells without a value counted) and the import of those rows
// into the current log (rows/s, target 100,000) with their own longest gaps between progress
// calls (where the layout page dispatches events) against 100 ms, and the whole path's speed
// against the plain line reader's; and one line of 10 MB.
// Run by hand: build/bench/csvimport_bench
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/files/pfile.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"
#include "brevik/app/documentservicesinstall.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/csvlogimport.h"
#include "brevik/logs/csvtextreader.h"

namespace {

constexpr int kLines = 1000000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string WriteFile()
{
    const std::string path = "/tmp/csvimport_bench." + std::to_string(getpid()) + ".csv";
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::exit(1);
    std::fprintf(file, "\"Frame time (ms)\",\"RPM (rpm)\",\"Speed (km/h)\",\"Load (%%)\","
                       "\"Coolant (C)\",\"MAP (kPa)\",\"Note\"\r\n");
    for (int i = 1; i < kLines; ++i)
        std::fprintf(file, "%d,%d.%d,%d,%d.5,%d,%d,\"a, b\"\r\n", i * 50, 800 + i % 5000, i % 10,
                     i % 200, i % 100, 80 + i % 30, 30 + i % 70);
    std::fclose(file);
    return path;
}

} // namespace

int main()
{
    // The documents reach the console log, the worker and the settings as in the program.
    InstallDocumentServices();
    const std::string path = WriteFile();
    const PString widePath = Utf8ToWideString(path.c_str());
    int64_t size = 0;
    {
        auto file = PFile::OpenFile(widePath, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING);
        if (!file || file->GetSize(size) != PFILE_SUCCESS)
            return 1;
    }
    const double megabytes = double(size) / 1e6;

    auto plainStart = Clock::now();
    int plainLines = 0;
    {
        auto file = PFile::OpenFile(widePath, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING);
        PStringA line;
        while (file->ReadLineA(line) == PFILE_SUCCESS)
            ++plainLines;
    }
    const double plain = Seconds(plainStart);

    CsvTextOptions options;
    CsvTextRows rows;
    uint32_t columns = 0;
    auto lastPoll = Clock::now();
    double longestGap = 0;
    auto poll = [&](int) {
        const auto now = Clock::now();
        longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastPoll).count());
        lastPoll = now;
        return true;
    };
    auto loadStart = Clock::now();
    lastPoll = loadStart;
    const CsvTextLoadResult result = LoadCsvTextFile(widePath, options, rows, columns, poll);
    const double load = Seconds(loadStart);
    longestGap = std::max(longestGap, Seconds(lastPoll));
    unlink(path.c_str());

    std::printf("PFile::ReadLineA          %8.2f MB, %d lines in %6.3f s: %8.2f MB/s\n", megabytes,
                plainLines, plain, megabytes / plain);
    std::printf("load and split (UTF-8)    %8.2f MB, %zu rows x %u columns in %6.3f s: %8.2f MB/s %s\n",
                megabytes, rows.size(), columns, load, megabytes / load,
                result == CsvTextLoaded ? "ok" : "FAILED");
    std::printf("load / ReadLineA: %.2f\n", load / plain);
    std::printf("longest gap between event dispatches (1,000,000 lines): %.1f ms (limit 100 ms) %s\n",
                longestGap * 1000.0, longestGap <= 0.1 ? "ok" : "OVER");

    // The import: the frame time, five values and the text column into the log, the header
    // row skipped.
    const CsvColumnLayout layout = {{CsvColumnFrameTime, u""},    {CsvColumnPidValueBoth, u"B.RPM"},
                                    {CsvColumnPidValueBoth, u"B.VSS"}, {CsvColumnPidValueBoth, u"B.LOAD"},
                                    {CsvColumnPidValueEnglish, u"B.ECT"}, {CsvColumnPidValueMetric, u"B.MAP"},
                                    {CsvColumnPidText, u"B.NOTE"}};
    std::vector<int32_t> roles(rows.size(), CsvRowImport);
    if (!roles.empty())
        roles[0] = CsvRowSkip;
    CurrentLogFile::Clear();
    const uint64_t startTime = 1700000000000ull;
    CurrentLogFile::SetStartTime(startTime);
    // The layout page's check before the import: every frame time read and the cells without a
    // value counted, as the user waits for it.
    longestGap = 0;
    auto checkStart = Clock::now();
    lastPoll = checkStart;
    const CsvImportOptions importOptions;
    const CsvFrameTimes times =
        ComputeCsvFrameTimes(rows, layout, roles, startTime, importOptions, poll);
    std::vector<uint32_t> gaps;
    const bool counted = CountCsvGaps(rows, layout, roles, importOptions, gaps, poll);
    const double check = Seconds(checkStart);
    longestGap = std::max(longestGap, Seconds(lastPoll));
    std::printf("check (times and gaps)     %zu rows in %6.3f s: %10.0f rows/s %s\n", rows.size(),
                check, double(rows.size()) / check,
                times.problem == CsvTimeOk && counted ? "ok" : "FAILED");
    std::printf("longest gap between event dispatches (check): %.1f ms (limit 100 ms) %s\n",
                longestGap * 1000.0, longestGap <= 0.1 ? "ok" : "OVER");

    longestGap = 0;
    auto importStart = Clock::now();
    lastPoll = importStart;
    CsvImportSummary summary;
    const CsvImportResult imported =
        ImportCsvRows(rows, layout, roles, times, importOptions, summary, poll);
    const double import = Seconds(importStart);
    longestGap = std::max(longestGap, Seconds(lastPoll));
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    const double rowsPerSecond = double(frames) / import;
    std::printf("import into the log        %u frames x 6 values in %6.3f s: %10.0f rows/s %s %s\n",
                frames, import, rowsPerSecond,
                imported == CsvImportDone && frames + 1 == rows.size() ? "ok" : "FAILED",
                rowsPerSecond >= 100000 ? "(target 100,000: ok)" : "(target 100,000: UNDER)");
    // Load, check and import together against the plain line reader over the same lines.
    const double plainLinesPerSecond = double(plainLines) / plain;
    const double wholePerSecond = double(frames) / (load + check + import);
    std::printf("load + check + import      %10.0f rows/s; plain line reader %10.0f lines/s; "
                "ratio %.2f\n",
                wholePerSecond, plainLinesPerSecond, plainLinesPerSecond / wholePerSecond);
    std::printf("longest gap between event dispatches (import): %.1f ms (limit 100 ms) %s\n",
                longestGap * 1000.0, longestGap <= 0.1 ? "ok" : "OVER");
    CurrentLogFile::Clear();

    // One 10 MB line, one field.
    const std::string longPath = path + ".long";
    {
        FILE *file = std::fopen(longPath.c_str(), "wb");
        if (!file)
            return 1;
        const std::string chunk(1000, 'x');
        for (int i = 0; i < 10000; ++i)
            std::fwrite(chunk.data(), 1, chunk.size(), file);
        std::fclose(file);
    }
    longestGap = 0;
    auto longStart = Clock::now();
    lastPoll = longStart;
    const CsvTextLoadResult longResult =
        LoadCsvTextFile(Utf8ToWideString(longPath.c_str()), options, rows, columns, poll);
    std::printf("one 10 MB line             in %6.3f s %s\n", Seconds(longStart),
                longResult == CsvTextLoaded && rows.size() == 1 ? "ok" : "FAILED");
    longestGap = std::max(longestGap, Seconds(lastPoll));
    std::printf("longest gap between event dispatches (10 MB line): %.1f ms (a line is read whole)\n",
                longestGap * 1000.0);
    unlink(longPath.c_str());
    return 0;
}
