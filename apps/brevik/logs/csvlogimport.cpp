/*
 * Turns the rows of a CSV file into frames of the current log, in two passes over the same rows.
 * ComputeCsvFrameTimes first gives the rows to import a UTC time in milliseconds and may move the
 * log's start; ImportCsvRows then takes those times, writes frames and bookmarks to CurrentLogFile
 * and fills a summary. The layout tells what a column holds and the roles what a row is, with
 * rows, roles and times sharing one index. Values are read by FillFromPlan for the import, the
 * single-value fill and the gap count alike, so the three agree on what a gap is.
 */
#include "brevik/logs/csvlogimport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

#include "base/core/pclock.h"
#include "brevik/logs/csvcellparser.h"
#include "brevik/logs/csvunitconversion.h"
#include "brevik/logs/logpidinfo.h"
#include "brevik/documents/currentlogfile.h"
#include "obdii/pids/obdiipidvalue.h"

namespace
{

// The text before the first c, and the rest after it; all of text when c is absent.
PString SplitAt(const PString &text, char16_t c, PString &rest)
{
    // Only the first c splits the text: "1:02:03" at ':' gives "1" and leaves "02:03" in rest, so
    // a second call can take the next part.
    const int32_t at = text.Find(c);
    if (at < 0) {
        rest.Empty();
        return text;
    }
    rest = text.Mid(at + 1, text.GetLength() - at - 1);
    return text.Left(at);
}

// Reads the digits after a decimal point as milliseconds, by place: "5" is 500, "05" is 50 and
// "1239" is 123, as digits past the third are dropped without rounding. It stops at the first
// character that is not a digit and keeps what it has so far.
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

// Ids that differ only in case are one parameter, so their columns end up in the same plan.
bool SamePid(const PString &a, const PString &b)
{
    return a.CompareNoCase(b.GetData()) == 0;
}

// The first UTC time at or after notBefore whose local time of day is msOfDay, counting from the
// local day of dayOf.
uint64_t TimeOfDayOnOrAfter(uint64_t dayOf, uint64_t msOfDay, uint64_t notBefore)
{
    // The time is made local before the division, so that the day is the local calendar day and
    // not the UTC one. Where local time is five hours behind, 02:00 UTC still belongs to the local
    // day before.
    const int64_t localDay = UtcTimeMsToLocal(int64_t(dayOf)) / int64_t(kMsPerDay);
    uint64_t time = uint64_t(LocalTimeMsToUtc(localDay * int64_t(kMsPerDay) + int64_t(msOfDay)));
    // A time of day earlier than notBefore is taken to have passed midnight: after a frame at
    // 23:59:59, 00:00:01 lands on the next local day. The day is advanced once at most.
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

} // namespace

// Splits at the colons and sums the parts: "1:02:03.5" is 3600000 + 120000 + 3000 + 500 = 3723500.
// A comma before the fraction counts as a point. Unlike ParseCsvStartTime it checks no ranges and
// reports no failure.
uint64_t ParseCsvTimeOfDay(const PString &text)
{
    PString afterHours;
    PString afterMinutes;
    PString fraction;
    const uint64_t hours = SplitAt(text, u':', afterHours).ToULong(10);
    const uint64_t minutes = SplitAt(afterHours, u':', afterMinutes).ToULong(10);
    PString secondsText = afterMinutes;
    secondsText.Replace(u",", u".");
    const uint64_t seconds = SplitAt(secondsText, u'.', fraction).ToULong(10);
    return hours * 3600000ull + minutes * 60000ull + seconds * 1000ull + FractionToMs(fraction);
}

// Reads a 12-hour "h:mm", "h:mm:ss" or "h:mm:ss.mmm"; whether it is AM or PM comes from pm, not
// from the text. msOfDay is written only on success, so a caller's old value survives text that is
// refused.
bool ParseCsvStartTime(const PString &text, bool pm, uint64_t &msOfDay)
{
    PString trimmed = text;
    trimmed.Trim();
    PString afterHours;
    PString afterMinutes;
    const PString hourText = SplitAt(trimmed, u':', afterHours);
    // Without a colon SplitAt has put the whole text in hourText, so a bare "9" would otherwise go
    // on as an hour.
    if (trimmed.Find(u':') < 0)
        return false;
    const bool hasSeconds = afterHours.Find(u':') >= 0;
    const PString minuteText = SplitAt(afterHours, u':', afterMinutes);
    // Milliseconds after the seconds: "ss.mmm", one to three digits.
    PString fraction;
    // A fraction is looked for only after the second colon. In "9:30.5" it stays part of the
    // minutes, which then fail the two-character check.
    const bool hasFraction = afterMinutes.Find(u'.') >= 0;
    if (hasFraction) {
        PString secondText = SplitAt(afterMinutes, u'.', fraction);
        afterMinutes = secondText;
        if (fraction.IsEmpty() || fraction.GetLength() > 3)
            return false;
        for (int32_t i = 0; i < fraction.GetLength(); ++i) {
            if (*fraction[i] < u'0' || *fraction[i] > u'9')
                return false;
        }
    }
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t seconds = 0;
    // The hour may have one digit but minutes and seconds need two: "9:05" passes, "9:5" does not.
    // Hour 0 is accepted and means the same as 12.
    if (!ReadTwoDigits(hourText, hours) || hours > 12)
        return false;
    if (minuteText.GetLength() != 2 || !ReadTwoDigits(minuteText, minutes) || minutes > 59)
        return false;
    if (hasSeconds &&
        (afterMinutes.GetLength() != 2 || !ReadTwoDigits(afterMinutes, seconds) || seconds > 59))
        return false;
    // 12 AM is midnight and 12 PM noon.
    const uint32_t hour24 = hours % 12 + (pm ? 12 : 0);
    // For 12:05, hours % 12 is 0, so AM gives 300000 and PM gives 12 * 3600000 + 300000 =
    // 43500000.
    msOfDay = hour24 * 3600000ull + minutes * 60000ull + seconds * 1000ull +
              (hasFraction ? FractionToMs(fraction) : 0);
    return true;
}

// Takes a calendar date as people write it, month 1 to 12, and converts to the 1900-based year and
// 0-based month of std::tm. timegm normalises a day outside the month, so day 0 is the last day of
// the month before.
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

// Lists the layout's parameters once each, in the order of their first columns, however many
// columns a parameter has.
PArrayString BuildCsvImportPidList(const CsvColumnLayout &layout)
{
    PArrayString pids;
    for (const CsvColumnInfo &column : layout) {
        if (IsCsvPidColumn(column.kind) && !pids.Find(column.pid, nullptr, false))
            pids.Add(column.pid);
    }
    return pids;
}

namespace
{

// The columns of one parameter and the conversion between its unit systems.
struct PidPlan {
    PString pid;
    // Column indexes in layout order. The order is also the precedence: the first column that
    // yields a value for a unit system wins.
    std::vector<uint32_t> columns;
    CsvUnitConversion conversion;
    // Set by FillFromPlan and not cleared again, so one such row is enough to have the parameter
    // reported at the end of the import.
    bool unconverted = false; // a value in one system had to be copied to the other
};

// Groups the parameter columns into one plan per id. With lookUpUnits false the conversions keep
// their defaults, which spares the lookups when the values are thrown away or just one parameter
// is wanted.
std::vector<PidPlan> BuildPidPlans(const CsvColumnLayout &layout, bool lookUpUnits)
{
    std::vector<PidPlan> plans;
    for (uint32_t c = 0; c < layout.size(); ++c) {
        const CsvColumnInfo &column = layout[c];
        if (!IsCsvPidColumn(column.kind))
            continue;
        auto found = std::find_if(plans.begin(), plans.end(), [&](const PidPlan &plan) {
            return SamePid(plan.pid, column.pid);
        });
        if (found == plans.end()) {
            PidPlan plan;
            plan.pid = column.pid;
            if (lookUpUnits) {
                ObdiiPidInfoRecord info{};
                if (FindLogPidInfo(column.pid, info))
                    plan.conversion = FindCsvUnitConversion(LogPidInfoField(info.MetricUnits),
                                                            LogPidInfoField(info.EnglishUnits));
            }
            plans.push_back(std::move(plan));
            // push_back may move the vector's storage, which makes the old iterator invalid, so
            // found is taken anew before use.
            found = plans.end() - 1;
        }
        found->columns.push_back(c);
    }
    return plans;
}

// Trims a copy, so the cell itself keeps its blanks when it is stored as a text value.
bool IsGapText(const PString &cell)
{
    PString trimmed = cell;
    trimmed.Trim();
    return trimmed.IsEmpty();
}

// gaps may be null when the caller wants no count.
void CountGap(std::vector<uint32_t> *gaps, uint32_t column)
{
    if (gaps && column < gaps->size())
        ++(*gaps)[column];
}

// The value of one parameter from its columns; false for a gap.
bool FillFromPlan(const PArrayString &row, const CsvColumnLayout &layout, PidPlan &plan,
                  uint32_t defaultTimestamp, ObdiiPidValue &value,
                  const CsvImportOptions &options, std::vector<uint32_t> *gaps)
{
    value.Reset();
    value.m_dataId.Empty();
    value.m_uniqueId = plan.pid;
    bool timestampTaken = false;
    bool englishTaken = false;
    bool metricTaken = false;
    bool text = false;
    for (uint32_t c : plan.columns) {
        const uint32_t kind = layout[c].kind;
        const PString *cell = c < row.GetCount() ? row.GetAt(c) : nullptr;
        double number = 0;
        switch (kind) {
        case CsvColumnPidTimestamp:
            // Once a time stamp has been read, later time stamp columns of the same parameter are
            // ignored. An unreadable one does not count as read, so a later column can still
            // supply it.
            if (timestampTaken)
                break;
            // A time stamp the row does not give is the frame's time since the start.
            value.m_timestamp = defaultTimestamp;
            // The range check comes before the cast because a double outside uint32_t has no
            // defined conversion. A fraction is cut off: 1234.9 becomes 1234.
            if (cell && ParseCsvNumber(*cell, options.decimal, number) && number >= 0 &&
                number <= double(UINT32_MAX)) {
                value.m_timestamp = uint32_t(number);
                timestampTaken = true;
            }
            break;
        case CsvColumnPidValueBoth:
        case CsvColumnPidValueEnglish:
        case CsvColumnPidValueMetric: {
            const bool wantsEnglish = kind != CsvColumnPidValueMetric;
            const bool wantsMetric = kind != CsvColumnPidValueEnglish;
            // A column with nothing left to supply is skipped before its cell is looked at, so an
            // empty cell there is not counted as a gap. After an English column read 50, a column
            // for both systems holding 80 fills just the metric value.
            if ((!wantsEnglish || englishTaken) && (!wantsMetric || metricTaken))
                break;
            if (!cell || !ParseCsvNumber(*cell, options.decimal, number)) {
                CountGap(gaps, c);
                break;
            }
            if (wantsEnglish && !englishTaken) {
                value.m_englishValue = number;
                englishTaken = true;
            }
            if (wantsMetric && !metricTaken) {
                value.m_metricValue = number;
                metricTaken = true;
            }
            break;
        }
        case CsvColumnPidText:
            // Text fills both systems at once, so it is used as long as either is still missing,
            // even if a number was read for the other. The value then becomes a text value, and
            // number columns after it are skipped.
            if (englishTaken && metricTaken)
                break;
            if (!cell || IsGapText(*cell)) {
                CountGap(gaps, c);
                break;
            }
            value.m_englishText = value.m_metricText = *cell;
            englishTaken = metricTaken = text = true;
            break;
        default:
            break;
        }
    }
    // By now value has been reset and given the id, perhaps a time stamp too, so on false the
    // caller must not use it as a reading.
    if (!englishTaken && !metricTaken)
        return false;
    if (text) {
        value.m_type = kObdiiPidValueText;
        return true;
    }
    value.m_type = kObdiiPidValueNumber;
    // Noted only when exactly one system was read. With both read, no conversion takes place and
    // the two numbers stay as the file has them.
    if (plan.conversion.kind == CsvUnitConversion::kUnknown && englishTaken != metricTaken)
        plan.unconverted = true;
    if (!metricTaken)
        value.m_metricValue = plan.conversion.ToMetric(value.m_englishValue);
    else if (!englishTaken)
        value.m_englishValue = plan.conversion.ToEnglish(value.m_metricValue);
    return true;
}

// The first time column the row reaches, or -1.
int64_t TimeColumn(const PArrayString &row, const CsvColumnLayout &layout)
{
    // A row may be shorter than the layout. If the time column is the sixth and the row has three
    // cells, the result is -1 and the caller spaces the frame by itself; an index that is returned
    // is therefore valid for the row's GetAt.
    const uint32_t reach = uint32_t(std::min<uint64_t>(row.GetCount(), layout.size()));
    for (uint32_t c = 0; c < reach; ++c) {
        if (IsCsvTimeColumn(layout[c].kind))
            return c;
    }
    return -1;
}

bool ReadMs(const PString &cell, char16_t decimal, uint64_t &ms)
{
    double number = 0;
    // The upper bound keeps llround and the cast in range. Fractions round to the nearest
    // millisecond, so 12.6 gives 13.
    if (!ParseCsvNumber(cell, decimal, number) || number < 0 || number > 1e15)
        return false;
    ms = uint64_t(std::llround(number));
    return true;
}

// Limits how often a long loop calls the poll, and maps its progress to a range. It holds the poll
// by reference, so the poll must outlive the gate.
class PollGate
{
public:
    PollGate(const CsvImportPoll &poll, std::chrono::milliseconds interval)
        : m_poll(poll), m_interval(interval), m_last(std::chrono::steady_clock::now())
    {
    }
    // False when the poll asked to cancel.
    bool Pass(size_t done, size_t count, int from, int to)
    {
        // Cheap enough to call per row: with no poll, or before the interval has passed, it lets
        // the loop go on without asking.
        if (!m_poll || std::chrono::steady_clock::now() - m_last < m_interval)
            return true;
        const double share = count > 0 ? double(done) / double(count) : 0.0;
        if (!m_poll(from + int(share * double(to - from))))
            return false;
        // Taken after the poll returns, so time spent inside it does not count towards the next
        // interval.
        m_last = std::chrono::steady_clock::now();
        return true;
    }

private:
    const CsvImportPoll &m_poll;
    std::chrono::milliseconds m_interval;
    std::chrono::steady_clock::time_point m_last;
};

} // namespace


// Walks the rows in order, since a frame's time can depend on the one before it. Rows that are not
// imported keep time 0 and do not advance previous. The first cell that cannot be read, or that
// goes back in time, ends the pass with its row, column and text in the result.
CsvFrameTimes ComputeCsvFrameTimes(const CsvTextRows &rows, const CsvColumnLayout &layout,
                                   const std::vector<int32_t> &roles, uint64_t startTime,
                                   const CsvImportOptions &options, const CsvImportPoll &poll,
                                   std::chrono::milliseconds interval)
{
    CsvFrameTimes result;
    result.start = startTime;
    const size_t count = std::min(rows.size(), roles.size());
    result.times.assign(count, 0);
    bool any = false;
    uint64_t previous = startTime;
    PollGate gate(poll, interval);
    auto fail = [&](CsvTimeProblem problem, size_t row, uint32_t column) {
        result.problem = problem;
        result.row = row;
        result.column = column;
        // Needs a cell at that column, which holds because fail is called only for a column
        // TimeColumn found within the row.
        result.text = *rows[row]->GetAt(column);
        return result;
    };
    for (size_t i = 0; i < count; ++i) {
        if (!gate.Pass(i, count, 0, 1000)) {
            result.problem = CsvTimeCancelled;
            return result;
        }
        if (roles[i] != CsvRowImport)
            continue;
        const PArrayString &row = *rows[i];
        const int64_t at = TimeColumn(row, layout);
        // Kept for a row with no time cell: frames are then one second apart, the first one second
        // after the start.
        uint64_t t = previous + 1000;
        if (at >= 0) {
            const uint32_t c = uint32_t(at);
            const PString &cell = *row.GetAt(c);
            uint64_t ms = 0;
            bool backwardsMatters = true;
            switch (layout[c].kind) {
            case CsvColumnTimeOfDay:
                if (!ParseCsvClockTime(cell, ms))
                    return fail(CsvTimeUnreadable, i, c);
                // Before any frame the lower bound is 0, so the first time stays on the start's
                // local day even if it is a little earlier: with a start at 10:00:00, 09:59:58 is
                // not pushed to the next day. Later frames may roll over midnight, which is why
                // the backwards check is off.
                t = TimeOfDayOnOrAfter(previous, ms, any ? previous : 0);
                backwardsMatters = false;
                break;
            case CsvColumnFrameTime:
                if (!ReadMs(cell, options.decimal, ms))
                    return fail(CsvTimeUnreadable, i, c);
                t = result.start + ms;
                break;
            case CsvColumnFrameDelta:
                if (!ReadMs(cell, options.decimal, ms))
                    return fail(CsvTimeUnreadable, i, c);
                // A delta counts from the previous imported frame, or from the start for the first
                // one, whereas the frame time and elapsed seconds count from the start.
                t = previous + ms;
                break;
            case CsvColumnElapsedSeconds:
                if (!ParseCsvSeconds(cell, options.decimal, ms))
                    return fail(CsvTimeUnreadable, i, c);
                t = result.start + ms;
                break;
            case CsvColumnDateTime:
            case CsvColumnEpochSeconds: {
                const bool read = layout[c].kind == CsvColumnDateTime
                                      ? ParseCsvDateTime(cell, ms)
                                      : ParseCsvSeconds(cell, options.decimal, ms);
                if (!read)
                    return fail(CsvTimeUnreadable, i, c);
                t = ms;
                // An absolute time in the first imported frame overrides the start that was passed
                // in, so that frame is at offset 0. Callers must compare result.start with their
                // own.
                if (!any)
                    result.start = previous = t;
                break;
            }
            default:
                break;
            }
            // Equal times pass, so several frames may share one time stamp.
            if (backwardsMatters && any && t < previous)
                return fail(CsvTimeBackwards, i, c);
        } else if (!any) {
            t = result.start + 1000;
        }
        result.times[i] = t;
        previous = t;
        any = true;
    }
    return result;
}

// Reads one parameter of one row without touching the log. Units are looked up for that parameter
// alone. If the layout has no column for it, value is left reset with the id set and the result is
// false.
bool FillCsvPidValue(const PArrayString &row, const CsvColumnLayout &layout, const PString &pid,
                     uint32_t defaultTimestamp, ObdiiPidValue &value,
                     const CsvImportOptions &options, std::vector<uint32_t> *gaps)
{
    std::vector<PidPlan> plans = BuildPidPlans(layout, false);
    for (PidPlan &plan : plans) {
        if (SamePid(plan.pid, pid)) {
            plan.conversion = CsvUnitConversion{};
            ObdiiPidInfoRecord info{};
            if (FindLogPidInfo(pid, info))
                plan.conversion = FindCsvUnitConversion(LogPidInfoField(info.MetricUnits),
                                                        LogPidInfoField(info.EnglishUnits));
            return FillFromPlan(row, layout, plan, defaultTimestamp, value, options, gaps);
        }
    }
    value.Reset();
    value.m_dataId.Empty();
    value.m_uniqueId = pid;
    return false;
}

// Needs the times computed from the same rows, layout and roles. A time problem returns before the
// summary or the log is changed. When cancelled, the frames already written stay in the log and
// the summary describes them.
CsvImportResult ImportCsvRows(const CsvTextRows &rows, const CsvColumnLayout &layout,
                              const std::vector<int32_t> &roles, const CsvFrameTimes &times,
                              const CsvImportOptions &options, CsvImportSummary &summary,
                              const CsvImportPoll &poll, std::chrono::milliseconds interval)
{
    if (times.problem != CsvTimeOk)
        return times.problem == CsvTimeCancelled ? CsvImportCancelled : CsvImportBadTime;
    // The units are looked up once here, not again for each row.
    std::vector<PidPlan> plans = BuildPidPlans(layout, true);
    summary = CsvImportSummary{};
    summary.gaps.assign(layout.size(), 0);
    CurrentLogFile::SetCurrentFrame(0);
    ObdiiPidValue value;
    // A bookmark row marks the frame imported before it; one before any frame is dropped.
    bool frameImported = false;
    std::vector<bool> seen(plans.size(), false);
    PollGate gate(poll, interval);
    const size_t count = std::min({rows.size(), roles.size(), times.times.size()});
    CsvImportResult result = CsvImportDone;
    for (size_t i = 0; i < count; ++i) {
        const PArrayString &row = *rows[i];
        if (roles[i] == CsvRowImport) {
            const uint64_t t = times.times[i];
            // The comparison keeps the unsigned subtraction from wrapping for a frame before the
            // start, which gets 0. An offset too large for 32 bits, about 49.7 days, is held at
            // the maximum.
            const uint32_t defaultTimestamp =
                t > times.start ? uint32_t(std::min<uint64_t>(t - times.start, UINT32_MAX)) : 0;
            CurrentLogFile::BeginEmptyFrame(t);
            for (size_t p = 0; p < plans.size(); ++p) {
                if (!FillFromPlan(row, layout, plans[p], defaultTimestamp, value, options,
                                  &summary.gaps))
                    continue;
                // firstValues is ordered by when a parameter first has a value, not by column. It
                // takes a copy, as value is reused for the next parameter.
                if (!seen[p]) {
                    seen[p] = true;
                    summary.firstValues.push_back(value);
                }
                CurrentLogFile::AddFramePidValue(value);
                ++summary.values;
            }
            // A frame whose cells are all gaps is still closed and counted, so the log keeps its
            // place in time.
            CurrentLogFile::EndFrame();
            ++summary.frames;
            frameImported = true;
        } else if (roles[i] == CsvRowBookmark && frameImported) {
            const PString text = JoinCells(row);
            if (!text.IsEmpty()) {
                CurrentLogFile::AppendBookmark(CurrentLogFile::GetCurrentFrameIndex(),
                                               text.ToWxString());
                ++summary.bookmarks;
            }
        }
        // Asked after the row is finished, so a cancel cannot leave a frame open.
        if (!gate.Pass(i, count, 0, 1000)) {
            result = CsvImportCancelled;
            break;
        }
    }
    // Runs after a cancel too, so the list covers the rows that were read.
    for (const PidPlan &plan : plans) {
        if (plan.unconverted)
            summary.unconverted.push_back(plan.pid);
    }
    return result;
}

// Imports with default options and drops the summary; time problems come back through the other
// overload's result.
CsvImportResult ImportCsvRows(const CsvTextRows &rows, const CsvColumnLayout &layout,
                              const std::vector<int32_t> &roles, uint64_t startTime,
                              const CsvImportPoll &poll, std::chrono::milliseconds interval)
{
    const CsvImportOptions options;
    const CsvFrameTimes times = ComputeCsvFrameTimes(rows, layout, roles, startTime, options);
    // The log's start is moved before any frame is written, and only if an absolute time in the
    // file replaced the one passed in.
    if (times.problem == CsvTimeOk && times.start != startTime)
        CurrentLogFile::SetStartTime(times.start);
    CsvImportSummary summary;
    return ImportCsvRows(rows, layout, roles, times, options, summary, poll, interval);
}

// A dry run of the import's value reading: the values are discarded and the log is not touched.
// False means cancelled, with gaps holding the counts up to that row.
bool CountCsvGaps(const CsvTextRows &rows, const CsvColumnLayout &layout,
                  const std::vector<int32_t> &roles, const CsvImportOptions &options,
                  std::vector<uint32_t> &gaps, const CsvImportPoll &poll,
                  std::chrono::milliseconds interval)
{
    std::vector<PidPlan> plans = BuildPidPlans(layout, false);
    gaps.assign(layout.size(), 0);
    ObdiiPidValue value;
    PollGate gate(poll, interval);
    const size_t count = std::min(rows.size(), roles.size());
    for (size_t i = 0; i < count; ++i) {
        if (!gate.Pass(i, count, 0, 1000))
            return false;
        if (roles[i] != CsvRowImport)
            continue;
        // The time stamp default and the missing unit conversions do not matter here, since
        // neither decides whether a cell is a gap.
        for (PidPlan &plan : plans)
            FillFromPlan(*rows[i], layout, plan, 0, value, options, &gaps);
    }
    return true;
}
