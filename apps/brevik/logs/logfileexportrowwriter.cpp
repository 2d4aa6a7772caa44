/*
 * Makes one CSV row of a log frame in two steps that may run on different threads. ReadFrame takes
 * the log's lock and fills one cell per column; AppendCells turns cells into quoted fields, each
 * with its comma, without touching the log. A frame's values are read together into m_values, and
 * each column finds its own by an index that MapColumns works out and that stays in use while
 * frames carry the same ids in the same order. Since m_values and that mapping are members, one
 * writer serves one thread at a time.
 */
#include "brevik/logs/logfileexportrowwriter.h"

#include <charconv>
#include <cmath>

#include "base/core/pclock.h"
#include "brevik/logs/csvexportfile.h"
#include "brevik/logs/logpidinfo.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilepidinfo.h"

namespace {

// The most decimals a logged number is printed with, as everywhere else values are shown.
constexpr int32_t kMaxDecimals = 17;
// Significant digits, not decimals: 1234567 comes out as 1.23457e+06.
constexpr int kGeneralPrecision = 6;
constexpr char kNotANumber[] = "### NAN or INF ###";

// One hold of the log's (recursive) lock for a whole row: the values read stay consistent and no
// cell takes the lock again on its own.
class RowLock
{
public:
    RowLock() : m_locked(LogFileLock && PMutexLock(LogFileLock) == PMUTEX_OK) {}
    ~RowLock()
    {
        // Unlocks only what the constructor took: the log's lock may not exist, or taking it may
        // have failed.
        if (m_locked)
            PMutexUnlock(LogFileLock);
    }
    RowLock(const RowLock &) = delete;
    RowLock &operator=(const RowLock &) = delete;

private:
    bool m_locked;
};

void AppendEmpty(std::string &out)
{
    // An empty cell still writes its quotes and comma, so the fields after it stay in their
    // columns.
    out += "\"\",";
}

void AppendQuoted(std::string &out, const char *begin, const char *end)
{
    out += '"';
    out.append(begin, end);
    out += "\",";
}

void AppendUnsigned(std::string &out, uint64_t number)
{
    // The largest 64-bit number has 20 digits, so the conversion always fits.
    char digits[24];
    const auto done = std::to_chars(digits, digits + sizeof digits, number);
    AppendQuoted(out, digits, done.ptr);
}

void AppendTwoDigits(char *at, unsigned value)
{
    // Writes the last two decimal digits of value and no terminator.
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
}

// "%02llu:%02u:%02u.%03u" of a local time of day, hours taken modulo 24.
void AppendTimeOfDay(std::string &out, uint64_t ms)
{
    char text[16];
    // ms may include whole days, which the modulo drops. 3723004 gives 01:02:03.004.
    AppendTwoDigits(text, static_cast<unsigned>(ms / 3600000u % 24u));
    text[2] = ':';
    AppendTwoDigits(text + 3, static_cast<unsigned>(ms / 60000u % 60u));
    text[5] = ':';
    AppendTwoDigits(text + 6, static_cast<unsigned>(ms / 1000u % 60u));
    text[8] = '.';
    const auto millis = static_cast<unsigned>(ms % 1000u);
    text[9] = static_cast<char>('0' + millis / 100);
    AppendTwoDigits(text + 10, millis % 100);
    AppendQuoted(out, text, text + 12);
}

} // namespace

void AppendExportNumber(std::string &out, double number, int32_t decimals)
{
    // Has to come first, as std::to_chars would write "inf" or "nan" for these. The length leaves
    // out the terminator.
    if (!std::isfinite(number)) {
        out.append(kNotANumber, sizeof kNotANumber - 1);
        return;
    }
    // Room for the 309 integer digits of the largest double, its sign and 17 decimals.
    char text[352];
    std::to_chars_result done;
    // Negative decimals mean the precision is unknown and choose the general form. Otherwise the
    // count is fixed: 3.14159 with 2 gives 3.14.
    if (decimals < 0) {
        done = std::to_chars(text, text + sizeof text, number, std::chars_format::general,
                             kGeneralPrecision);
    } else {
        // The cap at kMaxDecimals is also what makes the buffer large enough: sign, 309 digits,
        // point and 17 decimals are 328 characters, so the result needs no check for lack of room.
        done = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed,
                             decimals > kMaxDecimals ? kMaxDecimals : decimals);
    }
    out.append(text, done.ptr);
}

int32_t GetExportDecimals(const PString &uniqueId, bool english)
{
    PidInfoRecord info;
    if (!LogFileGetPidInfo(uniqueId.c_str(), info))
        return -1;
    const int32_t decimals = english ? info.m_englishPrecision : info.m_metricPrecision;
    return decimals < 0 ? 0 : decimals;
}

// The local time of UTC moment 0 serves as the offset ReadFrameColumn adds to each nonzero stamp,
// which spares a conversion per row.
LogFileExportRowWriter::LogFileExportRowWriter(std::vector<const LogFileExportColumn *> columns)
    : m_localOffsetMs(UtcTimeMsToLocal(0))
{
    m_columns.reserve(columns.size());
    for (const LogFileExportColumn *column : columns) {
        Column entry;
        entry.column = column;
        // A null column keeps its entry and becomes an empty field, so the entries match the
        // caller's columns one to one.
        if (column) {
            entry.frameColumn = column->m_frameColumn;
            entry.frameColumnKind = column->m_frameColumnKind;
            entry.timestamp = column->m_timestamp;
            entry.english = column->m_english;
        }
        if (column && !column->m_frameColumn)
            entry.uniqueId = LogPidInfoField(column->m_pidInfo.UniqueId);
        // Marks which frame times some column shows, so that ReadTimes asks the log for no others.
        // The range check guards the array's index.
        if (column && column->m_frameColumn && column->m_frameColumnKind >= 0 &&
            column->m_frameColumnKind < kExportFrameColumnKindCount)
            m_frameKinds[static_cast<size_t>(column->m_frameColumnKind)] = true;
        m_columns.push_back(std::move(entry));
    }
}

uint32_t LogFileExportRowWriter::ReadValues(uint32_t frame)
{
    // The records grow with the values actually read, not with a count the log claims; a frame
    // that cannot be read shows no values, as a lookup by unique id finds none. One call reads
    // them all.
    return LogFileGetFramePidValues(frame, m_values);
}

bool LogFileExportRowWriter::SameParameters(uint32_t count) const
{
    // m_mapped tells "never mapped" from a frame without values: both have no ids, but only the
    // second has its slots set.
    if (!m_mapped || m_mappedIds.size() != count)
        return false;
    for (uint32_t index = 0; index < count; ++index) {
        if (m_mappedIds[index] != m_values[index].m_uniqueId)
            return false;
    }
    return true;
}

// Costs a log lookup per column, so ReadFrame calls it only when the frame's ids differ from those
// mapped last. The decimals are stored here too, which keeps such lookups out of formatting.
void LogFileExportRowWriter::MapColumns(uint32_t frame, uint32_t count)
{
    m_mappedIds.resize(count);
    for (uint32_t index = 0; index < count; ++index)
        m_mappedIds[index] = m_values[index].m_uniqueId;
    m_mapped = true;
    for (Column &entry : m_columns) {
        // Reset first, since a column not found below must not keep the index of an earlier frame;
        // -1 leaves its cell empty.
        entry.slot = -1;
        entry.decimals = -1;
        if (!entry.column || entry.column->m_frameColumn)
            continue;
        // The log's own lookup decides which value a column shows (the first whose id matches
        // ignoring case); the first value with exactly that id is the one it found.
        if (!LogFileGetFramePidValueByUniqueId(frame, entry.uniqueId.c_str(), m_found))
            continue;
        for (uint32_t index = 0; index < count; ++index) {
            // A column asking for "sae.rpm" may find "SAE.RPM"; the exact comparison with the
            // found id then gives its index in m_values.
            if (m_values[index].m_uniqueId == m_found.m_uniqueId) {
                entry.slot = static_cast<int32_t>(index);
                break;
            }
        }
        if (entry.slot >= 0 && !entry.column->m_timestamp)
            entry.decimals = GetExportDecimals(m_found.m_uniqueId, entry.column->m_english);
    }
}

void LogFileExportRowWriter::AppendFrame(uint32_t frame, std::string &out)
{
    m_cells.resize(m_columns.size());
    // The cells and texts are members so that their memory is reused from row to row.
    m_texts.clear();
    ReadFrame(frame, m_cells.data(), m_texts);
    AppendCells(m_cells.data(), m_cells.size(), m_texts, out);
}

void LogFileExportRowWriter::ReadFrame(uint32_t frame, LogFileExportCell *cells,
                                       std::string &texts)
{
    // One hold of the lock for the row: what it shows is consistent.
    RowLock hold;
    FrameTimes times;
    times.exists = frame < LogFileGetFrameCount();
    // A frame past the end has no values, but its row still gets a field for each column.
    const uint32_t count = times.exists ? ReadValues(frame) : 0;
    // Must stand between reading the values and filling the cells: it compares the ids just read,
    // and ReadValue relies on the slots.
    if (!SameParameters(count))
        MapColumns(frame, count);
    ReadTimes(frame, times);
    for (size_t index = 0; index < m_columns.size(); ++index) {
        const Column &entry = m_columns[index];
        LogFileExportCell &cell = cells[index];
        // Cells are reused from earlier frames, and both readers below may return without setting
        // a kind.
        cell.kind = LogFileExportCell::kEmpty;
        if (!entry.column)
            continue;
        if (entry.frameColumn)
            ReadFrameColumn(frame, times, entry.frameColumnKind, cell);
        else
            ReadValue(entry, cell, texts);
    }
}

void LogFileExportRowWriter::ReadTimes(uint32_t frame, FrameTimes &times) const
{
    if (!times.exists)
        return;
    if (m_frameKinds[kExportFrameTimeOfDay])
        times.stamp = LogFileGetFrameTimestamp(frame);
    if (m_frameKinds[kExportFrameTimeSinceStart])
        times.sinceStart = LogFileGetFrameTimeSinceStart(frame);
    if (m_frameKinds[kExportFrameTimeSincePrevious])
        times.sincePrevious = LogFileGetFrameTimeSincePreviousFrame(frame);
}

void LogFileExportRowWriter::ReadFrameColumn(uint32_t frame, const FrameTimes &times, int32_t kind,
                                             LogFileExportCell &cell) const
{
    switch (kind) {
    case kExportFrameNumber:
        cell.kind = LogFileExportCell::kUnsigned;
        cell.integer = frame;
        return;
    case kExportFrameTimeOfDay: {
        uint64_t stamp = times.stamp;
        // 0 stays 0 and prints as 00:00:00.000. The sum is signed because the offset is negative
        // west of UTC.
        if (stamp != 0)
            stamp = static_cast<uint64_t>(static_cast<int64_t>(stamp) + m_localOffsetMs);
        cell.kind = LogFileExportCell::kTimeOfDay;
        cell.integer = stamp;
        return;
    }
    case kExportFrameTimeSinceStart:
        cell.kind = LogFileExportCell::kUnsigned;
        cell.integer = times.sinceStart;
        return;
    case kExportFrameTimeSincePrevious:
        cell.kind = LogFileExportCell::kUnsigned;
        cell.integer = times.sincePrevious;
        return;
    default:
        return;
    }
}

void LogFileExportRowWriter::ReadValue(const Column &entry, LogFileExportCell &cell,
                                       std::string &texts) const
{
    if (entry.slot < 0)
        return;
    const ObdiiPidValue &value = m_values[static_cast<size_t>(entry.slot)];
    // Before the number test, so a text value's time stamp is written as well.
    if (entry.timestamp) {
        cell.kind = LogFileExportCell::kUnsigned;
        cell.integer = value.m_timestamp;
        return;
    }
    if (!value.IsNumber()) {
        // A text value may hold quotes and line ends: the general field writer takes it.
        const PString &text = entry.english ? value.m_englishText : value.m_metricText;
        cell.kind = LogFileExportCell::kField;
        // For a kField cell, integer is the start of the finished field in texts and decimals its
        // length: a field of 8 bytes added after 40 is stored as 40 and 8.
        cell.integer = texts.size();
        AppendCsvField(texts, text.ToWxString());
        cell.decimals = static_cast<int32_t>(texts.size() - cell.integer);
        return;
    }
    cell.kind = LogFileExportCell::kNumber;
    cell.number = entry.english ? value.m_englishValue : value.m_metricValue;
    cell.decimals = entry.decimals;
}

// Works on its arguments alone, which lets several formatters run it at once on different slots.
void LogFileExportRowWriter::AppendCells(const LogFileExportCell *cells, size_t count,
                                         const std::string &texts, std::string &out)
{
    for (size_t index = 0; index < count; ++index) {
        const LogFileExportCell &cell = cells[index];
        switch (cell.kind) {
        case LogFileExportCell::kUnsigned:
            AppendUnsigned(out, cell.integer);
            break;
        case LogFileExportCell::kTimeOfDay:
            AppendTimeOfDay(out, cell.integer);
            break;
        case LogFileExportCell::kNumber:
            out += '"';
            AppendExportNumber(out, cell.number, cell.decimals);
            out += "\",";
            break;
        case LogFileExportCell::kField:
            // Copied as it is: AppendCsvField has already made the whole field.
            out.append(texts, static_cast<size_t>(cell.integer), static_cast<size_t>(cell.decimals));
            break;
        case LogFileExportCell::kEmpty:
        // An unknown kind writes an empty field too, so the row never loses a column.
        default:
            AppendEmpty(out);
            break;
        }
    }
}
