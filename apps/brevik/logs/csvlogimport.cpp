#include "brevik/logs/csvlogimport.h"

#include <algorithm>
#include <ctime>

#include "base/core/pclock.h"
#include "base/text/cformnumber.h"
#include "brevik/logs/currentlogfile.h"
#include "obdii/pids/obdiipidvalue.h"

namespace
{

// The text before the first c, and the rest after it; all of text when c is absent.
PString SplitAt(const PString &text, char16_t c, PString &rest)
{
    const int32_t at = text.Find(c);
    if (at < 0) {
        rest.Empty();
        return text;
    }
    rest = text.Mid(at + 1, text.GetLength() - at - 1);
    return text.Left(at);
}

uint64_t FractionToMs(const PString &digits)
{
    uint64_t ms = 0;
    uint64_t scale = 100;
    for (int32_t i = 0; i < digits.GetLength() && scale > 0; ++i) {
        const char16_t c = *digits[i];
        if (c < u'0' || c > u'9')
            break;
        ms += uint64_t(c - u'0') * scale;
        scale /= 10;
    }
    return ms;
}

// Digits only, at least one and at most two.
bool ReadTwoDigits(const PString &text, uint32_t &value)
{
    if (text.IsEmpty() || text.GetLength() > 2)
        return false;
    value = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = *text[i];
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + uint32_t(c - u'0');
    }
    return true;
}

double CellNumber(const PString &cell)
{
    double value = 0;
    CNumberTextToDouble(cell.GetData(), value, nullptr);
    return value;
}

bool SamePid(const PString &a, const PString &b)
{
    return a.CompareNoCase(b.GetData()) == 0;
}

// The first UTC time at or after notBefore whose local time of day is msOfDay, counting from the
// local day of dayOf.
uint64_t TimeOfDayOnOrAfter(uint64_t dayOf, uint64_t msOfDay, uint64_t notBefore)
{
    const int64_t localDay = UtcTimeMsToLocal(int64_t(dayOf)) / int64_t(kMsPerDay);
    uint64_t time = uint64_t(LocalTimeMsToUtc(localDay * int64_t(kMsPerDay) + int64_t(msOfDay)));
    if (time < notBefore)
        time = uint64_t(
            LocalTimeMsToUtc((localDay + 1) * int64_t(kMsPerDay) + int64_t(msOfDay)));
    return time;
}

PString JoinCells(const PArrayString &row)
{
    PString text;
    for (uint32_t i = 0; i < row.GetCount(); ++i) {
        if (i > 0)
            text.Append(u' ');
        text.Append(*row.GetAt(i));
    }
    return text;
}

void ImportRow(const PArrayString &row, const CsvColumnLayout &layout, const PArrayString &pids,
               uint64_t startTime, ObdiiPidValue &value)
{
    const uint64_t t = GetCsvRowFrameTime(row, layout, startTime);
    const uint32_t defaultTimestamp = t > startTime ? uint32_t(t - startTime) : 0;
    CurrentLogFile::BeginFrame(t);
    for (uint32_t p = 0; p < pids.GetCount(); ++p) {
        FillCsvPidValue(row, layout, *pids.GetAt(p), defaultTimestamp, value);
        CurrentLogFile::AddFramePidValue(value);
    }
    CurrentLogFile::EndFrame();
}

} // namespace

uint64_t ParseCsvTimeOfDay(const PString &text)
{
    PString afterHours;
    PString afterMinutes;
    PString fraction;
    const uint64_t hours = SplitAt(text, u':', afterHours).ToULong(10);
    const uint64_t minutes = SplitAt(afterHours, u':', afterMinutes).ToULong(10);
    const uint64_t seconds = SplitAt(afterMinutes, u'.', fraction).ToULong(10);
    return hours * 3600000ull + minutes * 60000ull + seconds * 1000ull + FractionToMs(fraction);
}

bool ParseCsvStartTime(const PString &text, bool pm, uint64_t &msOfDay)
{
    PString trimmed = text;
    trimmed.Trim();
    PString afterHours;
    PString afterMinutes;
    const PString hourText = SplitAt(trimmed, u':', afterHours);
    if (trimmed.Find(u':') < 0)
        return false;
    const bool hasSeconds = afterHours.Find(u':') >= 0;
    const PString minuteText = SplitAt(afterHours, u':', afterMinutes);
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t seconds = 0;
    if (!ReadTwoDigits(hourText, hours) || hours > 12)
        return false;
    if (minuteText.GetLength() != 2 || !ReadTwoDigits(minuteText, minutes) || minutes > 59)
        return false;
    if (hasSeconds &&
        (afterMinutes.GetLength() != 2 || !ReadTwoDigits(afterMinutes, seconds) || seconds > 59))
        return false;
    // 12 AM is midnight and 12 PM noon.
    const uint32_t hour24 = hours % 12 + (pm ? 12 : 0);
    msOfDay = hour24 * 3600000ull + minutes * 60000ull + seconds * 1000ull;
    return true;
}

uint64_t LocalDayTimeToUtc(int year, int month, int day, uint64_t msOfDay)
{
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // The local calendar day read as if it were UTC: the program's local-time count.
    const int64_t localDayMs = int64_t(timegm(&date)) * 1000;
    return uint64_t(LocalTimeMsToUtc(localDayMs + int64_t(msOfDay)));
}

PArrayString BuildCsvImportPidList(const CsvColumnLayout &layout)
{
    PArrayString pids;
    for (const CsvColumnInfo &column : layout) {
        if (IsCsvPidColumn(column.kind) && !pids.Find(column.pid, nullptr, false))
            pids.Add(column.pid);
    }
    return pids;
}

uint64_t GetCsvRowFrameTime(const PArrayString &row, const CsvColumnLayout &layout,
                            uint64_t startTime)
{
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    const uint64_t previous = frames > 0 ? CurrentLogFile::GetFrameTime(frames - 1) : 0;
    const uint32_t reach = std::min<uint64_t>(row.GetCount(), layout.size());
    for (uint32_t c = 0; c < reach; ++c) {
        const PString &cell = *row.GetAt(c);
        switch (layout[c].kind) {
        case CsvColumnTimeOfDay: {
            // A local time of day, as the export writes it: on the day of the previous frame
            // (the start's for the first), or the next day when earlier than that frame.
            const uint64_t last =
                frames > 0 ? CurrentLogFile::GetFrameTimestamp(frames - 1) : startTime;
            return TimeOfDayOnOrAfter(last, ParseCsvTimeOfDay(cell), frames > 0 ? last : 0);
        }
        case CsvColumnFrameTime:
            return startTime + cell.ToULong(10);
        case CsvColumnFrameDelta:
            return startTime + previous + cell.ToULong(10);
        default:
            break;
        }
    }
    return startTime + previous + 1000;
}

void FillCsvPidValue(const PArrayString &row, const CsvColumnLayout &layout, const PString &pid,
                     uint32_t defaultTimestamp, ObdiiPidValue &value)
{
    value.Reset();
    value.m_dataId.Empty();
    value.m_uniqueId = pid;
    bool timestampTaken = false;
    bool englishTaken = false;
    bool metricTaken = false;
    for (uint32_t c = 0; c < layout.size(); ++c) {
        const CsvColumnInfo &column = layout[c];
        if (!IsCsvPidColumn(column.kind) || !SamePid(column.pid, pid))
            continue;
        const bool hasCell = c < row.GetCount();
        const PString *cell = hasCell ? row.GetAt(c) : nullptr;
        switch (column.kind) {
        case CsvColumnPidTimestamp:
            if (timestampTaken)
                break;
            if (!hasCell) {
                value.m_timestamp = defaultTimestamp;
                break;
            }
            value.m_timestamp = cell->ToULong(10);
            timestampTaken = true;
            break;
        case CsvColumnPidValueBoth:
            if ((englishTaken && metricTaken) || !hasCell)
                break;
            value.m_englishValue = value.m_metricValue = CellNumber(*cell);
            value.m_type = kObdiiPidValueNumber;
            englishTaken = metricTaken = true;
            break;
        case CsvColumnPidValueEnglish:
            if (englishTaken || !hasCell)
                break;
            value.m_englishValue = CellNumber(*cell);
            value.m_type = kObdiiPidValueNumber;
            englishTaken = true;
            break;
        case CsvColumnPidValueMetric:
            if (metricTaken || !hasCell)
                break;
            value.m_metricValue = CellNumber(*cell);
            value.m_type = kObdiiPidValueNumber;
            metricTaken = true;
            break;
        case CsvColumnPidText:
            if ((englishTaken && metricTaken) || !hasCell)
                break;
            value.m_englishText = value.m_metricText = *cell;
            value.m_type = kObdiiPidValueText;
            englishTaken = metricTaken = true;
            break;
        default:
            break;
        }
        if (timestampTaken && englishTaken && metricTaken)
            break;
    }
}

CsvImportResult ImportCsvRows(const CsvTextRows &rows, const CsvColumnLayout &layout,
                              const std::vector<int32_t> &roles, uint64_t startTime,
                              const CsvImportPoll &poll, std::chrono::milliseconds interval)
{
    const PArrayString pids = BuildCsvImportPidList(layout);
    CurrentLogFile::SetCurrentFrame(0);
    ObdiiPidValue value;
    // A bookmark row marks the frame imported before it; one before any frame is dropped.
    bool frameImported = false;
    auto lastPoll = std::chrono::steady_clock::now();
    const size_t count = std::min(rows.size(), roles.size());
    for (size_t i = 0; i < count; ++i) {
        const PArrayString &row = *rows[i];
        if (roles[i] == CsvRowImport) {
            ImportRow(row, layout, pids, startTime, value);
            frameImported = true;
        } else if (roles[i] == CsvRowBookmark && frameImported) {
            const PString text = JoinCells(row);
            if (!text.IsEmpty())
                CurrentLogFile::AddBookmark(CurrentLogFile::GetCurrentFrameIndex(),
                                            text.ToWxString());
        }
        if (!poll || std::chrono::steady_clock::now() - lastPoll < interval)
            continue;
        if (!poll(int(double(i) / double(count) * 1000.0)))
            return CsvImportCancelled;
        lastPoll = std::chrono::steady_clock::now();
    }
    return CsvImportDone;
}
