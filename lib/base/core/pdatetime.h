#pragma once

#include <cstdint>

// Time values are double counts of milliseconds since 1970-01-01 00:00:00 UTC. The calendar
// arithmetic follows the proleptic Gregorian calendar with a fixed 86,400,000 ms day, so every
// function here is exact for whole milliseconds far beyond any date a file will carry.

constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerHour = 60;
constexpr int kSecondsPerMinute = 60;
constexpr int kMsPerSecond = 1000;
constexpr int kMinutesPerDay = kHoursPerDay * kMinutesPerHour;
constexpr int kSecondsPerHour = kMinutesPerHour * kSecondsPerMinute;
constexpr int kSecondsPerDay = kMinutesPerDay * kSecondsPerMinute;
constexpr double kMsPerMinute = double(kSecondsPerMinute) * kMsPerSecond;
constexpr double kMsPerHour = double(kSecondsPerHour) * kMsPerSecond;
constexpr double kMsPerDay = double(kSecondsPerDay) * kMsPerSecond;

// What the date parser answers for a text that is no date.
constexpr double kDateParseFailure = -1.0;

// Largest magnitude of a time value the calendar handles (100,000,000 days either side of 1970).
// Anything further out is no date; the functions below clamp to it rather than overflow.
constexpr double kMaxTimeValue = 8.64e15;

class PDateTime
{
public:
    PDateTime();
    explicit PDateTime(int64_t milliseconds);
    virtual ~PDateTime();

    static PDateTime Now();
    void SetToNow();
    void SetMilliseconds(int64_t milliseconds);

    double GetTime() const { return m_time; }
    int64_t GetMilliseconds() const { return static_cast<int64_t>(m_time); }
    double GetLocalOffset() const { return m_localOffset; }

    // Parses free date text; a text without a zone is read in this object's zone. -1 when the
    // text is no date. The object itself does not change.
    int64_t Parse(const char16_t *text) const;

    // Local time value (the wall clock read as if it were UTC) to UTC.
    double Utc(double localTime) const;

    static double Day(double t);
    static double DayFromYear(double year);
    static double TimeFromYear(double year);
    static int YearFromTime(double t);
    static double MakeDay(double year, double month, double date);
    static double MakeDateFromFields(double year, double month, double date, double hours,
                                     double minutes, double seconds, double milliseconds);
    static int EquivalentYear(int year);
    static double DaylightSavingTA(double t);

private:
    double m_time;
    double m_localOffset;
};

double TimeWithinDay(double t);
bool IsLeapYear(int year);
int MonthFromTime(double t);
int DateFromTime(double t);
int DayFromMonth(int month, int year);
double MakeTime(double hours, double minutes, double seconds, double milliseconds);
double MakeDate(double day, double time);

// The free-text date parser behind PDateTime::Parse: month names, weekdays, "am"/"pm", US zone
// names, "GMT+hhmm" offsets, "m/d/y" dates and "h:m:s" times in any order; comments in
// parentheses are skipped. Gives UTC milliseconds, or kDateParseFailure.
double ParseDateText(const PDateTime &zone, const char16_t *text);

// True when two doubles, given as their bit patterns, lie at most limit representable doubles
// apart (+0.0 and -0.0 count as equal).
bool Int64DiffWithin(int64_t a, int64_t b, int32_t limit);
double RoundToMultiple(double step, double offset, double value);
double ByteSwapDouble(double value);
