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
#include "obdii/pids/obdiipidvalue.h"

// Row roles.
enum CsvRowRole : int32_t {
    CsvRowSkip = 0,
    CsvRowImport = 1,
    CsvRowBookmark = 2,
};

// Column kinds. The numbers are what import templates store: new kinds only ever go at the end.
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
    CsvColumnDateTime = 9,       // a calendar date and time of day; the first sets the log's start
    CsvColumnElapsedSeconds = 10, // seconds (with a fraction) after the log start
    CsvColumnEpochSeconds = 11,   // seconds (with a fraction) since 1970 UTC; sets the start too
};

inline bool IsCsvPidColumn(uint32_t kind)
{
    return kind >= CsvColumnPidTimestamp && kind <= CsvColumnPidText;
}
inline bool IsCsvValueColumn(uint32_t kind)
{
    return kind >= CsvColumnPidValueBoth && kind <= CsvColumnPidText;
}
inline bool IsCsvTimeColumn(uint32_t kind)
{
    return (kind >= CsvColumnTimeOfDay && kind <= CsvColumnFrameDelta) ||
           (kind >= CsvColumnDateTime && kind <= CsvColumnEpochSeconds);
}

enum CsvImportResult : int {
    CsvImportDone = 0,
    CsvImportCancelled = 1,
    CsvImportBadTime = 2, // a frame time could not be read or went backwards: nothing imported
};

// How the cells are read.
struct CsvImportOptions {
    char16_t decimal = u'.'; // the decimal separator of numbers and seconds
};

enum CsvTimeProblem : int {
    CsvTimeOk = 0,
    CsvTimeUnreadable = 1, // the cell holds no time of its column's kind
    CsvTimeBackwards = 2,  // earlier than the frame before it
    CsvTimeCancelled = 3,
};

// The frame time of every row to import, worked out before anything is imported.
struct CsvFrameTimes {
    std::vector<uint64_t> times; // UTC milliseconds, one per row (0 for rows not imported)
    uint64_t start = 0;          // the log's start: the typed one, or the first absolute time
    CsvTimeProblem problem = CsvTimeOk;
    size_t row = 0;      // where the problem is: the row's index and the column's
    uint32_t column = 0;
    PString text;        // the cell's text
};

// What an import did.
struct CsvImportSummary {
    uint32_t frames = 0;
    uint32_t bookmarks = 0;
    uint64_t values = 0;
    // Per column: cells of a value column that held no value (empty, "-", not a number or
    // missing from a short row), each a gap in its parameter.
    std::vector<uint32_t> gaps;
    // Parameters given in one unit system whose other system's units have no known conversion:
    // they show the same number in both.
    std::vector<PString> unconverted;
    // Each parameter's first value in the import, in the order they first come: what the log's
    // parameter information is filled from without reading the frames again.
    std::vector<ObdiiPidValue> firstValues;
};

constexpr uint64_t kMsPerDay = 86400000ull;

// Called while an import runs, whenever interval has passed since the last call, with the share
// of the rows done (0 to 1000); false cancels the import.
using CsvImportPoll = std::function<bool(int position)>;
constexpr std::chrono::milliseconds kCsvImportPollInterval{50};

// "h:m:s.fraction" as milliseconds since midnight, leniently: the digits after the dot (or comma)
// are a fraction of a second (".5" is 500 ms, ".456" 456 ms, digits after the third dropped); a
// missing part reads 0. Summed in 64 bits. The import itself reads times strictly
// (csvcellparser.h).
uint64_t ParseCsvTimeOfDay(const PString &text);
// The typed start time "h:mm", "h:mm:ss" or "h:mm:ss.mmm" (one to three digits of the second)
// with hours 0 to 12 and an AM/PM choice, as milliseconds since midnight; false for any other
// text.
bool ParseCsvStartTime(const PString &text, bool pm, uint64_t &msOfDay);
// The UTC time of a local calendar day and time of day, by the program's local-time conversion.
uint64_t LocalDayTimeToUtc(int year, int month, int day, uint64_t msOfDay);

// The unique ids of every column of kinds 4 to 8, in column order, each once (ignoring case).
PArrayString BuildCsvImportPidList(const CsvColumnLayout &layout);

// Works out the frame time of every row of role 1 from the first time column the row reaches:
// a time of day on the day of the previous frame (the start's for the first) or the next day
// when earlier; milliseconds or seconds after the start; milliseconds after the previous frame;
// a date and time or seconds since 1970, the first of which becomes the start when no frame came
// before it. A row that reaches no time column comes one second after the previous frame (the
// first one second after the start). Stops at the first cell that holds no time of its kind
// and at the first absolute or elapsed time earlier than the frame before it.
CsvFrameTimes ComputeCsvFrameTimes(const CsvTextRows &rows, const CsvColumnLayout &layout,
                                   const std::vector<int32_t> &roles, uint64_t startTime,
                                   const CsvImportOptions &options = {},
                                   const CsvImportPoll &poll = {},
                                   std::chrono::milliseconds interval = kCsvImportPollInterval);

// Fills value for one parameter from the row's cells; false when no column gives it a value
// (it is a gap in this frame). Number cells are read whole with the decimal separator; a value
// given in only one unit system gets the other through conversion. gaps, when given, counts per
// column the value cells that gave nothing.
bool FillCsvPidValue(const PArrayString &row, const CsvColumnLayout &layout, const PString &pid,
                     uint32_t defaultTimestamp, ObdiiPidValue &value,
                     const CsvImportOptions &options = {},
                     std::vector<uint32_t> *gaps = nullptr);

// Counts per column the value cells of the rows to import that would give no value, as the
// import counts them; false when the poll cancelled.
bool CountCsvGaps(const CsvTextRows &rows, const CsvColumnLayout &layout,
                  const std::vector<int32_t> &roles, const CsvImportOptions &options,
                  std::vector<uint32_t> &gaps, const CsvImportPoll &poll = {},
                  std::chrono::milliseconds interval = kCsvImportPollInterval);

// Imports every row by its role into the current log, at the worked-out times; rows without a
// role are skipped. A cancel keeps the frames and bookmarks imported so far.
CsvImportResult ImportCsvRows(const CsvTextRows &rows, const CsvColumnLayout &layout,
                              const std::vector<int32_t> &roles, const CsvFrameTimes &times,
                              const CsvImportOptions &options, CsvImportSummary &summary,
                              const CsvImportPoll &poll = {},
                              std::chrono::milliseconds interval = kCsvImportPollInterval);
// The same with the times worked out first from startTime, which must be the log's start.
CsvImportResult ImportCsvRows(const CsvTextRows &rows, const CsvColumnLayout &layout,
                              const std::vector<int32_t> &roles, uint64_t startTime,
                              const CsvImportPoll &poll = {},
                              std::chrono::milliseconds interval = kCsvImportPollInterval);
