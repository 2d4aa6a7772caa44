/*
 * Checks the date code in three layers: calendar arithmetic on millisecond values counted from
 * 1970, the step between local time and UTC, and the parser that turns text into such a value.
 * Months count from 0 and days from 1. Tests whose result depends on the zone set TZ through
 * ScopedTimeZone with a rule string that spells out the daylight saving dates, so they do not
 * depend on the machine's settings. The last tests cover numeric helpers that compare doubles by
 * their bits, round to a multiple and swap bytes.
 */
#include "base/core/pdatetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace
{

// Sets TZ for the lifetime of the object and restores the previous zone afterwards, so the
// zone-dependent tests give the same answers on every machine.
class ScopedTimeZone
{
public:
    // Copies the old value before calling setenv, because the pointer returned by getenv may
    // become invalid when the environment changes. tzset makes the C library take up the new zone.
    explicit ScopedTimeZone(const char *zone)
    {
        if (const char *old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Tells an unset variable from one with a value, so a machine without TZ ends up without it
    // again. Objects that overlap must be destroyed in reverse order, which scopes ensure.
    ~ScopedTimeZone()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

// POSIX rules: five hours behind UTC, daylight saving from the second Sunday in March to the first
// Sunday in November. In this notation a positive number lies west, so Berlin has -1 although it
// is ahead of UTC.
constexpr const char *kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char *kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// Copies the bytes with memcpy, since reading a double through an integer pointer is undefined
// behaviour.
int64_t Bits(double value)
{
    int64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct CalendarCase
{
    int year, month, day, hour, minute, second;
    double time;
};

// Picked around the edges: the last second before 1970 is -1000, 2000 is a leap year while 1900 is
// not, and dates before 1970 are negative. Month 2 of 1900 is March, 59 days after January 1st.
const CalendarCase kCalendarCases[] = {
    {1970, 0, 1, 0, 0, 0, 0},
    {1969, 11, 31, 23, 59, 59, -1000},
    {2010, 0, 2, 10, 0, 0, 1262426400000.0},
    {2000, 1, 29, 0, 0, 0, 951782400000.0},
    {1900, 2, 1, 0, 0, 0, -2203891200000.0},
    {1968, 1, 29, 12, 0, 0, -58017600000.0},
    {2038, 0, 1, 0, 0, 0, 2145916800000.0},
    {1600, 0, 1, 0, 0, 0, -11676096000000.0},
    {2400, 11, 31, 23, 59, 59, 13601087999000.0},
};

} // namespace

TEST(DateTimeCalendar, FieldsAndTimeValuesConvertBothWays)
{
    for (const CalendarCase &c : kCalendarCases) {
        SCOPED_TRACE(c.year);
        // Each row is used in both directions: the fields must give the time value, and the value
        // must give back the year, month, day and time of day.
        EXPECT_EQ(PDateTime::MakeDateFromFields(c.year, c.month, c.day, c.hour, c.minute, c.second,
                                                0),
                  c.time);
        EXPECT_EQ(PDateTime::YearFromTime(c.time), c.year);
        EXPECT_EQ(MonthFromTime(c.time), c.month);
        EXPECT_EQ(DateFromTime(c.time), c.day);
        EXPECT_EQ(TimeWithinDay(c.time), MakeTime(c.hour, c.minute, c.second, 0));
    }
}

TEST(DateTimeCalendar, YearFromTimeFindsEveryYearBoundary)
{
    for (int year = 1000; year <= 3000; ++year) {
        double start = PDateTime::TimeFromYear(year);
        ASSERT_EQ(PDateTime::YearFromTime(start), year);
        // One millisecond before a year starts must still belong to the year before, which catches
        // an estimate that is off by one at the boundary.
        ASSERT_EQ(PDateTime::YearFromTime(start - 1), year - 1);
    }
    EXPECT_EQ(PDateTime::YearFromTime(-1), 1969);
    EXPECT_EQ(PDateTime::YearFromTime(0), 1970);
}

TEST(DateTimeCalendar, MonthAndDateWalkEveryDayOfLeapAndCommonYears)
{
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int year : {1968, 1969, 1900, 2000, 2023, 2024}) {
        // day runs on through all months without being reset, so after December it must equal the
        // first day of the next year.
        double day = PDateTime::DayFromYear(year);
        for (int month = 0; month < 12; ++month) {
            int length = kLengths[month] + (month == 1 && IsLeapYear(year) ? 1 : 0);
            for (int date = 1; date <= length; ++date, ++day) {
                // An offset of 12345 ms into the day shows that the time of day does not disturb
                // the month or date.
                double t = day * kMsPerDay + 12345;
                ASSERT_EQ(MonthFromTime(t), month) << year << "-" << date;
                ASSERT_EQ(DateFromTime(t), date) << year << "-" << month;
                ASSERT_EQ(PDateTime::MakeDay(year, month, date), day);
            }
        }
        EXPECT_EQ(day, PDateTime::DayFromYear(year + 1));
    }
}

TEST(DateTimeCalendar, MakeDayNormalisesMonthsAndRollsOverDays)
{
    // Month 13 of 2010 is February 2011, and month -1 is December 2009. February 2010 has 28 days,
    // so its "31st" becomes March 3rd.
    EXPECT_EQ(PDateTime::MakeDay(2010, 13, 1), PDateTime::MakeDay(2011, 1, 1));
    EXPECT_EQ(PDateTime::MakeDay(2010, -1, 1), PDateTime::MakeDay(2009, 11, 1));
    EXPECT_EQ(PDateTime::MakeDay(2010, 1, 31), PDateTime::MakeDay(2010, 2, 3));
    // A year that is not a number, or is far out of range, gives NaN and not some arbitrary day.
    EXPECT_TRUE(std::isnan(PDateTime::MakeDay(NAN, 0, 1)));
    EXPECT_TRUE(std::isnan(PDateTime::MakeDay(1e12, 0, 1)));
}

TEST(DateTimeCalendar, TimeWithinDayIsNeverNegative)
{
    // One millisecond before 1970 is the last one of day -1. A plain remainder would give -1 here
    // instead of 86399999.
    EXPECT_EQ(TimeWithinDay(-1), 86399999);
    EXPECT_EQ(TimeWithinDay(1262426400000.0), 36000000);
    EXPECT_EQ(PDateTime::Day(-1), -1);
}

TEST(DateTimeCalendar, EquivalentYearSharesLeapnessAndFirstWeekday)
{
    EXPECT_EQ(PDateTime::EquivalentYear(2040), 1984);
    // Day 0, January 1st 1970, was a Thursday, hence + 4 with Sunday as 0. The second fmod lifts
    // negative remainders, which occur for years before 1970, into 0 to 6.
    auto weekday = [](int y) { return std::fmod(std::fmod(PDateTime::DayFromYear(y) + 4, 7) + 7, 7); };
    for (int year = 1800; year <= 2300; ++year) {
        int e = PDateTime::EquivalentYear(year);
        // The replacement always lies between 1971 and 1996 here, years for which a system's time
        // functions can be asked.
        ASSERT_GE(e, 1971);
        ASSERT_LE(e, 1996);
        ASSERT_EQ(IsLeapYear(e), IsLeapYear(year)) << year;
        ASSERT_EQ(weekday(e), weekday(year)) << year;
    }
}

TEST(DateTimeZone, DaylightSavingFollowsTheZoneAlsoOutsideTheSystemRange)
{
    {
        // In a block of its own, so this zone is restored before the UTC one below is set.
        ScopedTimeZone zone(kNewYork);
        EXPECT_EQ(PDateTime::DaylightSavingTA(1278079200000.0), kMsPerHour); // July 2010
        EXPECT_EQ(PDateTime::DaylightSavingTA(1262426400000.0), 0);          // January 2010
        // 2050 lies beyond what a 32-bit time_t can hold and 1950 before 1970; both must follow
        // the same summer rule. NaN and 1e300 give 0.
        EXPECT_EQ(PDateTime::DaylightSavingTA(2540289600000.0), kMsPerHour); // July 2050
        EXPECT_EQ(PDateTime::DaylightSavingTA(-615470400000.0), kMsPerHour); // July 1950
        EXPECT_EQ(PDateTime::DaylightSavingTA(NAN), 0);
        EXPECT_EQ(PDateTime::DaylightSavingTA(1e300), 0);
    }
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(PDateTime::DaylightSavingTA(1278079200000.0), 0);
}

TEST(DateTimeZone, UtcRemovesTheStandardOffsetAndDaylightSaving)
{
    ScopedTimeZone zone(kNewYork);
    // Created after the zone is set, since the offset it reports must be that of New York: -300
    // minutes.
    PDateTime now;
    EXPECT_EQ(now.GetLocalOffset(), -300 * kMsPerMinute);
    double januaryLocal = PDateTime::MakeDateFromFields(2010, 0, 2, 10, 0, 0, 0);
    double julyLocal = PDateTime::MakeDateFromFields(2010, 6, 2, 10, 0, 0, 0);
    // 10:00 in January is 15:00 UTC, five hours later. In July daylight saving takes one hour off
    // that, so the next line expects 14:00 UTC.
    EXPECT_EQ(now.Utc(januaryLocal), 1262444400000.0);
    EXPECT_EQ(now.Utc(julyLocal), 1278079200000.0);
}

TEST(DateTimeObject, ConstructionAndSetters)
{
    PDateTime fixed(1262426400000LL);
    EXPECT_EQ(fixed.GetMilliseconds(), 1262426400000LL);
    // Negative values are ordinary times before 1970 and must be stored unchanged.
    fixed.SetMilliseconds(-5);
    EXPECT_EQ(fixed.GetTime(), -5);

    // The clock only has to be somewhere after this code was written.
    fixed.SetToNow();
    EXPECT_GT(fixed.GetMilliseconds(), 1700000000000LL);
    EXPECT_GT(PDateTime::Now().GetMilliseconds(), 1700000000000LL);
}

// ---------------------------------------------------------------------------------------------

namespace
{

// A text and the instant it must give. Milliseconds from 1970 are used, and -1 marks a text that
// must be rejected.
struct ParseCase
{
    const char16_t *text;
    int64_t expected; // -1: no date
};

// Texts with an explicit zone give the same instant in every local zone.
const ParseCase kZonedCases[] = {
    {u"Jan 2 2010 10:00:00 GMT", 1262426400000},
    {u"1/2/2010 GMT", 1262390400000},
    {u"1/2/99 GMT", 915235200000},
    {u"Jan 2 70 GMT", 86400000},
    {u"Jan 2 69 GMT", -1},
    {u"Jan 2 2010 12:30 am GMT", 1262392200000},
    {u"Jan 2 2010 12:30 pm GMT", 1262435400000},
    {u"Jan 2 2010 1:00 pm GMT", 1262437200000},
    {u"Jan 2 2010 13:00 pm GMT", -1},
    {u"Jan 2 2010 1 pm GMT", -1},
    {u"Jan 2 2010 10:00 GMT+0130", 1262421000000},
    {u"Jan 2 2010 10:00 GMT+01:30", 1262421000000},
    {u"Jan 2 2010 10:00 GMT-3", 1262437200000},
    {u"Jan 2 2010 10:00 EST+1", -1},
    {u"Sat, 02 Jan 2010 10:00:00 EST", 1262444400000},
    {u"jan 2 2010 10:00 pdt", 1262451600000},
    {u"Mo Jan 2 2010 GMT", 1262390400000},
    {u"M Jan 2 2010 GMT", -1},
    {u"Jan Feb 2 2010 GMT", -1},
    {u"January 2, 2010 (a (nested) comment) 10:00 UT", 1262426400000},
    {u"Jan 2 2010 10:00 GMT (never closed", 1262426400000},
    {u"12/25/2009 23:59:59 UTC", 1261785599000},
    {u"2/30/2010 GMT", 1267488000000},
    {u"1/2/3 GMT", -2114294400000},
    {u"1/2/3/4 GMT", -1},
    {u"2010-01-02T10:00:00Z", -1},
    {u"Jan 2 2010 10:00:00:00 GMT", -1},
    {u"Jan 2 2010 10.00 GMT", -1},
    {u"Jan 2 2010 10:00 UTCX", -1},
    {u"Jan 2 GMT", -1},
    {u"", -1},
    {u"Jan 2 99999999999999999999999 GMT", -1},
};

} // namespace

// Runs the table under three local zones. A text that names its zone must not be shifted by the
// local one: GMT+0130 is ahead of UTC, so 10:00 there is 08:30 UTC wherever the test runs.
TEST(DateTimeParse, TextsWithZonesGiveTheSameInstantEverywhere)
{
    for (const char *tz : {"UTC0", kNewYork, kBerlin}) {
        ScopedTimeZone zone(tz);
        PDateTime parser;
        for (const ParseCase &c : kZonedCases) {
            std::u16string text(c.text);
            SCOPED_TRACE(std::string(tz) + " / " + std::string(text.begin(), text.end()));
            EXPECT_EQ(parser.Parse(c.text), c.expected);
        }
    }
}

TEST(DateTimeParse, TextsWithoutZoneAreLocalTime)
{
    struct Case
    {
        const char *tz;
        const char16_t *text;
        int64_t expected;
    };
    // The same wall-clock time in different zones. 10:00 in Berlin is 09:00 UTC in January but
    // 08:00 UTC in July, so the parser has to use the daylight saving valid on the date itself,
    // not today's.
    const Case cases[] = {
        {"UTC0", u"Jan 2 2010 10:00:00", 1262426400000},
        {kNewYork, u"Jan 2 2010 10:00:00", 1262444400000}, // EST
        {kNewYork, u"Jul 2 2010 10:00:00", 1278079200000}, // EDT
        {kBerlin, u"Jan 2 2010 10:00:00", 1262422800000},  // CET
        {kBerlin, u"Jul 2 2010 10:00:00", 1278057600000},  // CEST
    };
    for (const Case &c : cases) {
        ScopedTimeZone zone(c.tz);
        PDateTime parser;
        EXPECT_EQ(parser.Parse(c.text), c.expected) << c.tz;
    }
}

TEST(DateTimeParse, NullTextIsNoDate)
{
    PDateTime parser;
    EXPECT_EQ(parser.Parse(nullptr), -1);
    // The free function gives the value as a double, while Parse returns it as an integer.
    EXPECT_EQ(ParseDateText(parser, u"Jan 2 2010 10:00 GMT"), 1262426400000.0);
}

// ---------------------------------------------------------------------------------------------

TEST(DateTimeNumeric, Int64DiffWithinCountsRepresentableSteps)
{
    const double maxDouble = std::numeric_limits<double>::max();
    const double denorm = std::numeric_limits<double>::denorm_min();
    struct Case
    {
        double a, b;
        int32_t limit;
        bool expected;
    };
    // The distance is counted in neighbouring doubles, across zero too: the smallest positive and
    // the smallest negative value are 2 apart, as 0.0 and -0.0 count as one point. A negative
    // limit matches nothing, not even equal values.
    const Case cases[] = {
        {1.0, std::nextafter(1.0, 2.0), 2, true},
        {std::nextafter(1.0, 2.0), 1.0, 0, false},
        {0.0, -0.0, 0, true},
        {1.0, 2.0, 2, false},
        {-1.0, std::nextafter(-1.0, -2.0), 1, true},
        {-1.0, 1.0, 2, false},
        {denorm, -denorm, 2, true},
        {denorm, -denorm, 1, false},
        {maxDouble, -maxDouble, std::numeric_limits<int32_t>::max(), false},
        {1.0, 1.0, -1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Int64DiffWithin(Bits(c.a), Bits(c.b), c.limit), c.expected) << c.a << " " << c.b;

    // The two patterns farthest apart: the difference is exactly 2^63.
    EXPECT_FALSE(Int64DiffWithin(INT64_MAX, static_cast<int64_t>(0x8000000000000001ULL),
                                 std::numeric_limits<int32_t>::max()));
}

TEST(DateTimeNumeric, RoundToMultiple)
{
    // Arguments are the step, an offset and the value. 1.3 / 0.5 is 2.6, which rounds to 3 steps,
    // or 1.5. With offset 1, 14 is 13 above it, which rounds to one step of 10, giving 11.
    EXPECT_DOUBLE_EQ(RoundToMultiple(0.5, 0, 1.3), 1.5);
    EXPECT_DOUBLE_EQ(RoundToMultiple(10, 1, 14), 11);
    EXPECT_DOUBLE_EQ(RoundToMultiple(10, 0, 15), 20);
    EXPECT_DOUBLE_EQ(RoundToMultiple(10, 0, -14), 0); // the quotient truncates toward zero
    // A step of 0 cannot be divided by, and 1e300 / 1e-300 overflows. In both cases the value
    // comes back unchanged.
    EXPECT_DOUBLE_EQ(RoundToMultiple(0, 0, 3.25), 3.25);
    EXPECT_DOUBLE_EQ(RoundToMultiple(1e-300, 0, 1e300), 1e300);
}

TEST(DateTimeNumeric, ByteSwapDoubleReversesTheBytes)
{
    double swapped = ByteSwapDouble(1.0);
    // 1.0 has the bits 0x3FF0000000000000, so its two non-zero bytes end up lowest and in reverse
    // order. Swapping again must restore 1.0 exactly.
    EXPECT_EQ(static_cast<uint64_t>(Bits(swapped)), 0x000000000000F03FULL);
    EXPECT_EQ(ByteSwapDouble(swapped), 1.0);
}
