#pragma once
// Turns the data import's text rows into frames of the current log: each row of role 1 becomes a
// frame with one value for every parameter the column layout feeds, each row of role 2 the
// bookmark of the frame imported before it. No windows: the layout page shows the progress, the
// messages and the refresh that follow.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/core/parraystring.h"
#include "brevik/logs/csvcolumninfo.h"
#include "brevik/logs/csvtextreader.h"

struct ObdiiPidValue;

// Row roles.
enum CsvRowRole : int32_t {
    CsvRowSkip = 0,
    CsvRowImport = 1,
    CsvRowBookmark = 2,
};

// Column kinds.
enum CsvColumnKind : uint32_t {
    CsvColumnSkip = 0,
    CsvColumnTimeOfDay = 1,  // "h:m:s.fraction", a local time of day
    CsvColumnFrameTime = 2,  // milliseconds after the log start
    CsvColumnFrameDelta = 3, // milliseconds after the previous frame
    CsvColumnPidTimestamp = 4,
    CsvColumnPidValueBoth = 5,
    CsvColumnPidValueEnglish = 6,
    CsvColumnPidValueMetric = 7,
    CsvColumnPidText = 8,
};

inline bool IsCsvPidColumn(uint32_t kind)
{
    return kind >= CsvColumnPidTimestamp && kind <= CsvColumnPidText;
}
inline bool IsCsvValueColumn(uint32_t kind)
{
    return kind >= CsvColumnPidValueBoth && kind <= CsvColumnPidText;
}

enum CsvImportResult : int {
    CsvImportDone = 0,
    CsvImportCancelled = 1,
};

constexpr uint64_t kMsPerDay = 86400000ull;

// Called while an import runs, whenever interval has passed since the last call, with the share
// of the rows done (0 to 1000); false cancels the import.
using CsvImportPoll = std::function<bool(int position)>;
constexpr std::chrono::milliseconds kCsvImportPollInterval{50};

// "h:m:s.fraction" as milliseconds since midnight: the digits after the dot are a fraction of a
// second (".5" is 500 ms, ".456" 456 ms, digits after the third dropped); a missing part reads
// 0. Summed in 64 bits.
uint64_t ParseCsvTimeOfDay(const PString &text);
// The typed start time "h:mm" or "h:mm:ss" with hours 0 to 12 and an AM/PM choice, as
// milliseconds since midnight; false for any other text.
bool ParseCsvStartTime(const PString &text, bool pm, uint64_t &msOfDay);
// The UTC time of a local calendar day and time of day, by the program's local-time conversion.
uint64_t LocalDayTimeToUtc(int year, int month, int day, uint64_t msOfDay);

// The unique ids of every column of kinds 4 to 8, in column order, each once (ignoring case).
PArrayString BuildCsvImportPidList(const CsvColumnLayout &layout);
// The frame time (UTC milliseconds) of a row, from the first column of kind 1 to 3 that the row
// reaches, else one second after the log's last frame (or after the start).
uint64_t GetCsvRowFrameTime(const PArrayString &row, const CsvColumnLayout &layout,
                            uint64_t startTime);
// Fills value for one parameter from the row's cells.
void FillCsvPidValue(const PArrayString &row, const CsvColumnLayout &layout, const PString &pid,
                     uint32_t defaultTimestamp, ObdiiPidValue &value);

// Imports every row by its role into the current log, which starts at startTime; rows without a
// role are skipped. A cancel keeps the frames and bookmarks imported so far.
CsvImportResult ImportCsvRows(const CsvTextRows &rows, const CsvColumnLayout &layout,
                              const std::vector<int32_t> &roles, uint64_t startTime,
                              const CsvImportPoll &poll = {},
                              std::chrono::milliseconds interval = kCsvImportPollInterval);
