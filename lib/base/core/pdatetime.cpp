#include "base/core/pdatetime.h"

#include "base/core/pclock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// 2038-01-01 00:00:00 UTC: the last instant the system's 32-bit zone rules are asked about.
constexpr double kLastSystemZoneTime = 2145916800000.0;

double NonNegativeModulo(double value, double divisor)
{
    double r = std::fmod(value, divisor);
    return r < 0 ? r + divisor : r;
}

// Keeps every time value inside the range where year numbers fit an int.
double ClampTimeValue(double t)
{
    if (std::isnan(t))
        return 0;
    return std::clamp(t, -kMaxTimeValue, kMaxTimeValue);
}

} // namespace

PDateTime::PDateTime()
    : m_time(static_cast<double>(GetSystemTimeMs()))
    , m_localOffset(GetUtcOffsetMinutes() * kMsPerMinute)
{
}

PDateTime::PDateTime(int64_t milliseconds)
    : m_time(static_cast<double>(milliseconds))
    , m_localOffset(GetUtcOffsetMinutes() * kMsPerMinute)
{
}

PDateTime::~PDateTime() = default;

PDateTime PDateTime::Now()
{
    return PDateTime();
}

void PDateTime::SetToNow()
{
    PDateTime now = Now();
    m_time = now.m_time;
    m_localOffset = now.m_localOffset;
}

void PDateTime::SetMilliseconds(int64_t milliseconds)
{
    m_time = static_cast<double>(milliseconds);
}

int64_t PDateTime::Parse(const char16_t *text) const
{
    // ParseDateText keeps its answers inside the calendar's range, so the cast is always defined.
    return static_cast<int64_t>(std::trunc(ParseDateText(*this, text)));
}

double PDateTime::Utc(double localTime) const
{
    double t = localTime - m_localOffset;
    return t - DaylightSavingTA(t);
}

double PDateTime::Day(double t)
{
    return std::floor(t / kMsPerDay);
}

double PDateTime::DayFromYear(double year)
{
    return 365.0 * (year - 1970) + std::floor((year - 1969) / 4) - std::floor((year - 1901) / 100) +
           std::floor((year - 1601) / 400);
}

double PDateTime::TimeFromYear(double year)
{
    return kMsPerDay * DayFromYear(year);
}

int PDateTime::YearFromTime(double t)
{
    t = ClampTimeValue(t);
    // A year has 365 or 366 days, so these two estimates bracket the answer.
    double d = t / kMsPerDay;
    int64_t a = static_cast<int64_t>(std::floor(d / 366)) + 1970;
    int64_t b = static_cast<int64_t>(std::floor(d / 365)) + 1970;
    int64_t lo = std::min(a, b);
    int64_t hi = std::max(a, b);
    if (lo == hi)
        return static_cast<int>(lo);
    while (lo < hi) {
        int64_t mid = (lo + hi) / 2;
        if (t < TimeFromYear(static_cast<double>(mid))) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
            if (t < TimeFromYear(static_cast<double>(lo)))
                return static_cast<int>(mid);
        }
    }
    return static_cast<int>(lo);
}

double PDateTime::MakeDay(double year, double month, double date)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date))
        return NAN;
    double y = year + std::floor(month / 12);
    // Years beyond an int are far outside any time value; refuse them instead of overflowing.
    if (!(std::fabs(y) < 2147483647.0))
        return NAN;
    int m = static_cast<int>(NonNegativeModulo(month, 12));
    return std::floor(TimeFromYear(y) / kMsPerDay) + DayFromMonth(m, static_cast<int>(y)) + date - 1;
}

double PDateTime::MakeDateFromFields(double year, double month, double date, double hours,
                                     double minutes, double seconds, double milliseconds)
{
    return MakeDate(MakeDay(year, month, date), MakeTime(hours, minutes, seconds, milliseconds));
}

int PDateTime::EquivalentYear(int year)
{
    static const int kLeap[7] = {1984, 1996, 1980, 1992, 1976, 1988, 1972};
    static const int kCommon[7] = {1978, 1973, 1974, 1975, 1981, 1971, 1977};
    int weekday = static_cast<int>(NonNegativeModulo(DayFromYear(year) + 4, 7));
    return IsLeapYear(year) ? kLeap[weekday] : kCommon[weekday];
}

double PDateTime::DaylightSavingTA(double t)
{
    // No zone rule can say anything about a time that is not one.
    if (!std::isfinite(t) || std::fabs(t) > kMaxTimeValue)
        return 0;
    if (t < 0 || t > kLastSystemZoneTime) {
        // The system only knows its rules for 1970 to 2038: ask about the same date and time of
        // day in a year that starts on the same weekday and has the same length.
        int year = EquivalentYear(YearFromTime(t));
        double day = MakeDay(year, MonthFromTime(t), DateFromTime(t));
        t = MakeDate(static_cast<int32_t>(day), TimeWithinDay(t));
    }
    return IsDaylightSavingTime(static_cast<int64_t>(t)) ? kMsPerHour : 0;
}

double TimeWithinDay(double t)
{
    return NonNegativeModulo(t, kMsPerDay);
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DayFromMonth(int month, int year)
{
    static const int kMonthStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    month = std::clamp(month, 0, 11);
    return kMonthStart[month] + (month >= 2 && IsLeapYear(year) ? 1 : 0);
}

namespace
{

int DayWithinYear(double t, int year)
{
    return static_cast<int>(PDateTime::Day(t) - PDateTime::DayFromYear(year));
}

} // namespace

int MonthFromTime(double t)
{
    t = ClampTimeValue(t);
    int year = PDateTime::YearFromTime(t);
    int day = DayWithinYear(t, year);
    int month = 11;
    while (month > 0 && day < DayFromMonth(month, year))
        --month;
    return month;
}

int DateFromTime(double t)
{
    t = ClampTimeValue(t);
    int year = PDateTime::YearFromTime(t);
    int day = DayWithinYear(t, year);
    return day - DayFromMonth(MonthFromTime(t), year) + 1;
}

double MakeTime(double hours, double minutes, double seconds, double milliseconds)
{
    return ((hours * kMinutesPerHour + minutes) * kSecondsPerMinute + seconds) * kMsPerSecond +
           milliseconds;
}

double MakeDate(double day, double time)
{
    return day * kMsPerDay + time;
}

// ---------------------------------------------------------------------------------------------
// Free-text date parser

namespace
{

enum WordAction { kWordAm, kWordPm, kWordWeekday, kWordMonth, kWordZone };

struct DateWord
{
    const char *name;
    WordAction action;
    int value; // month 0-11, or the zone's offset in minutes west of UTC
};

const DateWord kDateWords[] = {
    {"am", kWordAm, 0},          {"pm", kWordPm, 0},
    {"monday", kWordWeekday, 0}, {"tuesday", kWordWeekday, 0},  {"wednesday", kWordWeekday, 0},
    {"thursday", kWordWeekday, 0}, {"friday", kWordWeekday, 0}, {"saturday", kWordWeekday, 0},
    {"sunday", kWordWeekday, 0},
    {"january", kWordMonth, 0},  {"february", kWordMonth, 1},   {"march", kWordMonth, 2},
    {"april", kWordMonth, 3},    {"may", kWordMonth, 4},        {"june", kWordMonth, 5},
    {"july", kWordMonth, 6},     {"august", kWordMonth, 7},     {"september", kWordMonth, 8},
    {"october", kWordMonth, 9},  {"november", kWordMonth, 10},  {"december", kWordMonth, 11},
    {"gmt", kWordZone, 0},       {"ut", kWordZone, 0},          {"utc", kWordZone, 0},
    {"est", kWordZone, 300},     {"edt", kWordZone, 240},       {"cst", kWordZone, 360},
    {"cdt", kWordZone, 300},     {"mst", kWordZone, 420},       {"mdt", kWordZone, 360},
    {"pst", kWordZone, 480},     {"pdt", kWordZone, 420},
};

// Numbers longer than this are absurd in a date; capping keeps the field arithmetic in range
// (such a number still ends up as a year far outside the calendar, so the text fails).
constexpr int64_t kMaxDateNumber = 999999999;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t LowerAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// First word of the table that starts with the letters [p, p + n), ignoring case.
const DateWord *FindDateWord(const char16_t *p, size_t n)
{
    for (const DateWord &word : kDateWords) {
        if (std::strlen(word.name) < n)
            continue;
        size_t k = 0;
        while (k < n && LowerAscii(p[k]) == static_cast<char16_t>(word.name[k]))
            ++k;
        if (k == n)
            return &word;
    }
    return nullptr;
}

class DateTextParser
{
public:
    explicit DateTextParser(const char16_t *text)
        : m_p(text)
    {
    }

    // False when the text is no date.
    bool Run();

    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    bool hasOffset = false;
    int64_t offsetMinutes = 0; // west of UTC positive

private:
    bool Number();
    bool Word();
    bool ApplyWord(const DateWord &word);

    const char16_t *m_p;
    char16_t m_prevSeparator = 0;
    bool m_signSeen = false;
};

bool DateTextParser::Run()
{
    while (*m_p) {
        char16_t c = *m_p;
        if (c <= u' ' || c == u',' || c == u'-') {
            ++m_p;
            if (c == u'-' && IsDigit(*m_p))
                m_prevSeparator = c;
            continue;
        }
        if (c == u'(') {
            int depth = 1;
            ++m_p;
            while (*m_p && depth > 0) {
                if (*m_p == u'(')
                    ++depth;
                else if (*m_p == u')')
                    --depth;
                ++m_p;
            }
            continue;
        }
        if (c == u'+' || c == u'/' || c == u':') {
            m_prevSeparator = c;
            ++m_p;
            continue;
        }
        if (IsDigit(c)) {
            if (!Number())
                return false;
            continue;
        }
        if (!Word())
            return false;
    }
    return year >= 0 && month >= 0 && day >= 0;
}

bool DateTextParser::Number()
{
    int64_t n = 0;
    while (IsDigit(*m_p)) {
        n = std::min(n * 10 + (*m_p - u'0'), kMaxDateNumber);
        ++m_p;
    }
    char16_t c = *m_p; // 0 at the end of the text
    bool atEnd = (c == 0);
    char16_t prev = m_prevSeparator;
    m_prevSeparator = 0;

    if (prev == u'+' || prev == u'-') {
        int64_t minutes = n < 24 ? n * 60 : (n % 100) + (n / 100) * 60;
        if (prev == u'+')
            minutes = -minutes; // east of UTC
        if (hasOffset && offsetMinutes != 0)
            return false;
        offsetMinutes = minutes;
        hasOffset = true;
        m_signSeen = true;
        return true;
    }
    if (n >= 70 || (prev == u'/' && month >= 0 && day >= 0 && year < 0)) {
        if (year >= 0)
            return false;
        if (!(atEnd || c <= u' ' || c == u',' || c == u'/'))
            return false;
        year = static_cast<int>(n > 99 ? n : n + 1900);
        return true;
    }
    int value = static_cast<int>(n); // below 70 here
    if (c == u':') {
        if (hour < 0)
            hour = value;
        else if (minute < 0)
            minute = value;
        else
            return false;
        return true;
    }
    if (c == u'/') {
        if (month < 0)
            month = value - 1;
        else if (day < 0)
            day = value;
        else
            return false;
        return true;
    }
    if (!atEnd && !(c <= u' ' || c == u',' || c == u'-'))
        return false;
    if (m_signSeen && value < 60) {
        offsetMinutes += offsetMinutes < 0 ? -value : value;
        return true;
    }
    if (hour >= 0 && minute < 0) {
        minute = value;
        return true;
    }
    if (minute >= 0 && second < 0) {
        second = value;
        return true;
    }
    if (day < 0) {
        day = value;
        return true;
    }
    return false;
}

bool DateTextParser::Word()
{
    const char16_t *start = m_p;
    while (IsAsciiLetter(*m_p))
        ++m_p;
    size_t n = static_cast<size_t>(m_p - start);
    if (n < 2)
        return false;
    const DateWord *word = FindDateWord(start, n);
    return word && ApplyWord(*word);
}

bool DateTextParser::ApplyWord(const DateWord &word)
{
    switch (word.action) {
    case kWordAm:
    case kWordPm:
        if (hour < 0 || hour > 12)
            return false;
        if (word.action == kWordAm && hour == 12)
            hour = 0;
        else if (word.action == kWordPm && hour != 12)
            hour += 12;
        return true;
    case kWordWeekday:
        return true;
    case kWordMonth:
        if (month >= 0)
            return false;
        month = word.value;
        return true;
    case kWordZone:
        offsetMinutes = word.value;
        hasOffset = true;
        return true;
    }
    return false;
}

} // namespace

double ParseDateText(const PDateTime &zone, const char16_t *text)
{
    if (!text || !*text)
        return kDateParseFailure;
    DateTextParser parser(text);
    if (!parser.Run())
        return kDateParseFailure;
    auto orZero = [](int v) { return v < 0 ? 0 : v; };
    double t = PDateTime::MakeDateFromFields(parser.year, parser.month, parser.day,
                                             orZero(parser.hour), orZero(parser.minute),
                                             orZero(parser.second), 0);
    if (!std::isfinite(t) || std::fabs(t) > kMaxTimeValue)
        return kDateParseFailure;
    double result = parser.hasOffset ? t + static_cast<double>(parser.offsetMinutes) * kMsPerMinute
                                     : zone.Utc(t);
    // A time outside the calendar's range is no date (and would not fit the 64-bit answer).
    if (!std::isfinite(result) || std::fabs(result) > kMaxTimeValue)
        return kDateParseFailure;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Numeric helpers

namespace
{

// Maps a double's bit pattern to an integer that orders like the double (-0.0 and +0.0 both 0).
uint64_t OrderedPattern(int64_t pattern)
{
    uint64_t x = static_cast<uint64_t>(pattern);
    return pattern < 0 ? (uint64_t(1) << 63) - x : x;
}

} // namespace

bool Int64DiffWithin(int64_t a, int64_t b, int32_t limit)
{
    uint64_t diff = OrderedPattern(a) - OrderedPattern(b);
    int64_t d;
    if (diff == (uint64_t(1) << 63))
        d = INT64_MAX;
    else if (diff & (uint64_t(1) << 63))
        d = static_cast<int64_t>(~diff + 1);
    else
        d = static_cast<int64_t>(diff);
    return d <= static_cast<int64_t>(limit);
}

double RoundToMultiple(double step, double offset, double value)
{
    double q = std::trunc((value + step * 0.5) / step);
    // A zero step or an absurd ratio has no multiple to round to; keep the value.
    if (!(std::fabs(q) < 9223372036854775808.0))
        return value;
    return step * static_cast<double>(static_cast<int64_t>(q)) + offset;
}

double ByteSwapDouble(double value)
{
    unsigned char bytes[sizeof(double)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::reverse(bytes, bytes + sizeof bytes);
    double swapped;
    std::memcpy(&swapped, bytes, sizeof swapped);
    return swapped;
}
