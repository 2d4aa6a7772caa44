/*
 * Turns the text of single CSV cells into numbers, clock times and millisecond counts, accepting a
 * cell only when the whole of it fits a known form. The public parsers trim the cell through
 * Bounds, pass the range to strict helpers and write their result only on success, so a caller can
 * try one form after another on the same cell. A date-time is split into words, which are sorted
 * into time, zone, AM/PM mark and date parts and then combined into UTC milliseconds.
 */
#include "brevik/logs/csvcellparser.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "base/core/pclock.h"

namespace
{

// Longer number texts are no numbers a logger writes.
constexpr int32_t kMaxNumberLength = 64;
// The last millisecond of the year 9999.
constexpr double kMaxSecondsSince1970 = 253402300799.0;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsSpace(char16_t c)
{
    // 0xA0 is the no-break space, which spreadsheets and some locales put into cells.
    return c == u' ' || c == u'\t' || c == 0xA0;
}

// Folds ASCII letters only, which is enough for the English names compared here.
char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// The cell's text without the spaces around it.
void Bounds(const PString &cell, const char16_t *&begin, const char16_t *&end)
{
    // The pointers lead into the cell's own buffer and hold only while the cell lives unchanged. A
    // cell of nothing but spaces gives begin == end, which the parsers reject.
    begin = cell.GetData();
    end = begin + cell.GetLength();
    while (begin < end && IsSpace(*begin))
        ++begin;
    while (end > begin && IsSpace(end[-1]))
        --end;
}

// Rewrites the number into plain ASCII with '.' as its point, then lets from_chars convert it
// independently of the locale. With ',' as decimal, "-1,5e3" becomes "-1.5e3" and gives -1500,
// while "1.5" stops at the '.' and is refused. Thousands separators are refused the same way.
bool ParseNumber(const char16_t *begin, const char16_t *end, char16_t decimal, double &value)
{
    const int32_t length = int32_t(end - begin);
    if (length <= 0 || length > kMaxNumberLength)
        return false;
    // Each input character yields at most one output character, so the length check above bounds
    // every write. No terminator is needed, since from_chars takes an end pointer.
    char text[kMaxNumberLength + 1];
    int32_t out = 0;
    const char16_t *p = begin;
    if (*p == u'-')
        text[out++] = '-';
    // A leading '+' is skipped without being copied because from_chars doesn't accept one there;
    // in the exponent it does.
    if (*p == u'+' || *p == u'-')
        ++p;
    int32_t digits = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (IsDigit(c)) {
            text[out++] = char(c);
            ++digits;
        } else if (c == decimal && !point) {
            text[out++] = '.';
            point = true;
        } else {
            break;
        }
    }
    // Rejects a lone sign or point, and also words such as "east" before their 'e' could be read
    // as an exponent.
    if (digits == 0)
        return false;
    if (p < end && (*p == u'e' || *p == u'E')) {
        text[out++] = 'e';
        ++p;
        if (p < end && (*p == u'+' || *p == u'-'))
            text[out++] = char(*p++);
        int32_t exponentDigits = 0;
        for (; p < end && IsDigit(*p); ++p, ++exponentDigits)
            text[out++] = char(*p);
        if (exponentDigits == 0)
            return false;
    }
    if (p != end)
        return false;
    double number = 0;
    const auto done = std::from_chars(text, text + out, number);
    // Numbers beyond the range of double report an error here, so "1e999" is refused instead of
    // becoming infinity.
    if (done.ec != std::errc() || done.ptr != text + out || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

// Up to count digits at p, at least one; moves p past them.
bool ReadDigits(const char16_t *&p, const char16_t *end, int maxCount, uint32_t &value)
{
    int count = 0;
    value = 0;
    while (p < end && IsDigit(*p) && count < maxCount) {
        value = value * 10 + uint32_t(*p - u'0');
        ++p;
        ++count;
    }
    // Stopping at maxCount with another digit next is a failure: "123:45" isn't read as hour 12.
    return count > 0 && (p == end || !IsDigit(*p));
}

// "h:mm[:ss[(.|,)fraction]]" exactly over [begin, end).
bool ParseClock(const char16_t *begin, const char16_t *end, uint64_t &msOfDay)
{
    const char16_t *p = begin;
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t seconds = 0;
    if (!ReadDigits(p, end, 2, hours) || hours > 23 || p == end || *p != u':')
        return false;
    ++p;
    const char16_t *minuteStart = p;
    // Hours may have one digit, but minutes and seconds need exactly two, so "9:05" passes and
    // "9:5" doesn't.
    if (!ReadDigits(p, end, 2, minutes) || p - minuteStart != 2 || minutes > 59)
        return false;
    uint64_t fraction = 0;
    if (p < end && *p == u':') {
        ++p;
        const char16_t *secondStart = p;
        // Second 60 admits a leap second; 23:59:60 comes out as 86400000, the first millisecond of
        // the next day.
        if (!ReadDigits(p, end, 2, seconds) || p - secondStart != 2 || seconds > 60)
            return false;
        if (p < end && (*p == u'.' || *p == u',')) {
            ++p;
            if (p == end || !IsDigit(*p))
                return false;
            // The scale falls 100, 10, 1, 0, so digits after the third add nothing and the
            // fraction is cut, not rounded: ".5" gives 500 and ".1239" gives 123.
            uint64_t scale = 100;
            for (; p < end && IsDigit(*p); ++p) {
                fraction += uint64_t(*p - u'0') * scale;
                scale /= 10;
            }
        }
    }
    if (p != end)
        return false;
    msOfDay = hours * 3600000ull + minutes * 60000ull + seconds * 1000ull + fraction;
    return true;
}

// Names in these tables must be lower case, because SameWord folds only the cell's word.
const char16_t *const kMonthNames[12] = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                         u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
const char16_t *const kMonthLongNames[12] = {
    u"january", u"february", u"march",     u"april",   u"may",      u"june",
    u"july",    u"august",   u"september", u"october", u"november", u"december"};
const char16_t *const kWeekdayNames[7] = {u"mon", u"tue", u"wed", u"thu", u"fri", u"sat", u"sun"};
const char16_t *const kWeekdayLongNames[7] = {u"monday", u"tuesday",  u"wednesday", u"thursday",
                                              u"friday", u"saturday", u"sunday"};

bool SameWord(const std::u16string &word, const char16_t *name)
{
    size_t i = 0;
    for (; name[i] != 0; ++i) {
        if (i >= word.size() || Lower(word[i]) != name[i])
            return false;
    }
    // The whole word has to be used up; otherwise "march" would match "mar".
    return i == word.size();
}

// 1 to 12 for a month's name, 0 for any other word.
int MonthOf(const std::u16string &word)
{
    for (int m = 0; m < 12; ++m) {
        if (SameWord(word, kMonthNames[m]) || SameWord(word, kMonthLongNames[m]) ||
            (word.size() == 4 && m == 8 && SameWord(word, u"sept")))
            return m + 1;
    }
    return 0;
}

bool IsWeekday(const std::u16string &word)
{
    for (int d = 0; d < 7; ++d) {
        if (SameWord(word, kWeekdayNames[d]) || SameWord(word, kWeekdayLongNames[d]))
            return true;
    }
    return false;
}

bool AllDigits(const std::u16string &word)
{
    if (word.empty())
        return false;
    for (char16_t c : word) {
        if (!IsDigit(c))
            return false;
    }
    return true;
}

// Expects digits only and doesn't check for overflow. The callers limit the length to four digits
// first.
uint32_t Number(const std::u16string &word)
{
    uint32_t value = 0;
    for (char16_t c : word)
        value = value * 10 + uint32_t(c - u'0');
    return value;
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be within 1 to 12, as it indexes the table.
int DaysIn(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The date of the words of the date part (numbers and names, weekdays already dropped).
bool ReadDate(const std::vector<std::u16string> &words, Date &date)
{
    // Three words are needed, so a date without its year is refused.
    if (words.size() != 3)
        return false;
    int nameAt = -1;
    for (int i = 0; i < 3; ++i) {
        if (!AllDigits(words[size_t(i)])) {
            // At most one word may be a name, and it must be a month: "18 Dec 2026" passes, "18
            // foo 2026" doesn't.
            if (nameAt >= 0 || MonthOf(words[size_t(i)]) == 0)
                return false;
            nameAt = i;
        }
    }
    if (nameAt >= 0) {
        date.month = MonthOf(words[size_t(nameAt)]);
        std::vector<const std::u16string *> numbers;
        for (int i = 0; i < 3; ++i) {
            if (i != nameAt)
                numbers.push_back(&words[size_t(i)]);
        }
        // The year is the number of four digits; the other is the day.
        const bool firstIsYear = numbers[0]->size() == 4;
        const std::u16string &year = firstIsYear ? *numbers[0] : *numbers[1];
        const std::u16string &day = firstIsYear ? *numbers[1] : *numbers[0];
        if (year.size() != 4 || day.size() > 2)
            return false;
        date.year = int(Number(year));
        date.day = int(Number(day));
    } else if (words[0].size() == 4 && words[1].size() <= 2 && words[2].size() <= 2) {
        date.year = int(Number(words[0]));
        date.month = int(Number(words[1]));
        date.day = int(Number(words[2]));
    } else if (words[2].size() == 4 && words[0].size() <= 2 && words[1].size() <= 2) {
        // 18/12/2026 is read directly, 12/18/2026 first gives month 18 and is swapped to 18
        // December, and the ambiguous 03/04/2026 stays 3 April.
        date.year = int(Number(words[2]));
        date.day = int(Number(words[0]));
        date.month = int(Number(words[1]));
        // Day first, as most of the world writes it, unless only month first makes sense.
        if (date.month > 12 && date.day <= 12)
            std::swap(date.day, date.month);
    } else {
        // A numeric date needs its four-digit year first or last; two-digit years are refused, not
        // guessed.
        return false;
    }
    // The month's range is tested before DaysIn is called, which relies on it. 29 February passes
    // in 2028 but not in 2026.
    return date.year >= 1970 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= DaysIn(date.year, date.month);
}

// "+hh:mm", "+hhmm", "+hh" (or '-') as minutes east of UTC.
bool ReadOffset(const std::u16string &text, int32_t &minutes)
{
    if (text.size() < 3 || (text[0] != u'+' && text[0] != u'-'))
        return false;
    std::u16string digits;
    for (size_t i = 1; i < text.size(); ++i) {
        // A colon is skipped only right after the two hour digits, so "+01:30" and "+0130" both
        // leave 0130.
        if (text[i] == u':' && i == 3)
            continue;
        if (!IsDigit(text[i]))
            return false;
        digits.push_back(text[i]);
    }
    if (digits.size() != 2 && digits.size() != 4)
        return false;
    const int32_t hours = int32_t(Number(digits.substr(0, 2)));
    const int32_t mins = digits.size() == 4 ? int32_t(Number(digits.substr(2, 2))) : 0;
    // No time zone lies more than 14 hours from UTC.
    if (hours > 14 || mins > 59)
        return false;
    // "-03:30" gives -210 and "+01:00" gives 60.
    minutes = (hours * 60 + mins) * (text[0] == u'-' ? -1 : 1);
    return true;
}

// A zone word: "Z", "UTC", "GMT", an offset, or "GMT"/"UTC" followed by an offset.
bool ReadZone(const std::u16string &word, int32_t &minutes)
{
    minutes = 0;
    if (SameWord(word, u"z") || SameWord(word, u"utc") || SameWord(word, u"gmt"))
        return true;
    if (word.size() > 3 && (SameWord(word.substr(0, 3), u"utc") || SameWord(word.substr(0, 3), u"gmt")))
        return ReadOffset(word.substr(3), minutes);
    // Words that are no zone end up here and fail for lack of a sign, which lets the caller go on
    // and read them as part of the date.
    return ReadOffset(word, minutes);
}

// The time word "h:mm:ss.fff" with an optional zone glued to it ("Z", "+01:00").
bool ReadTimeWord(const std::u16string &word, uint64_t &msOfDay, bool &zoned, int32_t &zone)
{
    size_t cut = word.size();
    // Starts at the second character, the first being a digit of the hour. "10:00:00+01:00" is cut
    // before the '+', leaving "10:00:00" for ParseClock and "+01:00" for ReadZone.
    for (size_t i = 1; i < word.size(); ++i) {
        if (word[i] == u'Z' || word[i] == u'z' || word[i] == u'+' || word[i] == u'-') {
            cut = i;
            break;
        }
    }
    if (cut < word.size()) {
        if (!ReadZone(word.substr(cut), zone))
            return false;
        zoned = true;
    }
    return ParseClock(word.data(), word.data() + cut, msOfDay);
}

} // namespace

bool ParseCsvNumber(const PString &cell, char16_t decimal, double &value)
{
    const char16_t *begin = nullptr;
    const char16_t *end = nullptr;
    Bounds(cell, begin, end);
    return ParseNumber(begin, end, decimal, value);
}

bool ParseCsvClockTime(const PString &cell, uint64_t &msOfDay)
{
    const char16_t *begin = nullptr;
    const char16_t *end = nullptr;
    Bounds(cell, begin, end);
    return ParseClock(begin, end, msOfDay);
}

bool ParseCsvDateTime(const PString &cell, uint64_t &utcMs)
{
    const char16_t *begin = nullptr;
    const char16_t *end = nullptr;
    Bounds(cell, begin, end);
    // Bounds the work spent on long free text before anything is split.
    if (end - begin > 80)
        return false;
    // Words split at spaces, "T" between a digit and a digit, and the date's own separators
    // ('-', '/', '.') before the time word.
    std::vector<std::u16string> words;
    std::u16string word;
    auto flush = [&]() {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    // "2026-12-18T10:00:00Z" becomes the words "2026-12-18" and "10:00:00Z". The digit test on
    // both sides keeps the t of "Oct" or "Sat" from splitting a word, and the comma test keeps
    // "10:00:00,250" whole.
    for (const char16_t *p = begin; p < end; ++p) {
        const char16_t c = *p;
        // A comma parts words ("Fri, 18 Dec 2026"), unless it is a fraction's between digits.
        const bool fractionComma =
            c == u',' && p > begin && IsDigit(p[-1]) && p + 1 < end && IsDigit(p[1]);
        if (IsSpace(c) || (c == u',' && !fractionComma)) {
            flush();
        } else if ((c == u'T' || c == u't') && p > begin && IsDigit(p[-1]) && p + 1 < end &&
                   IsDigit(p[1])) {
            flush();
        } else {
            word.push_back(c);
        }
    }
    flush();
    std::vector<std::u16string> dateWords;
    uint64_t msOfDay = 0;
    bool haveTime = false;
    bool zoned = false;
    int32_t zone = 0;
    int32_t pm = -1;
    for (const std::u16string &w : words) {
        // The order of these branches matters. AM/PM marks and separate zones count only once the
        // time has been read, and whatever no earlier branch claims is treated as a piece of the
        // date, which may stand before or after the time.
        if (w.find(u':') != std::u16string::npos && !haveTime &&
            (w.empty() || IsDigit(w[0]))) {
            if (!ReadTimeWord(w, msOfDay, zoned, zone))
                return false;
            haveTime = true;
        } else if (haveTime && (SameWord(w, u"am") || SameWord(w, u"pm"))) {
            pm = SameWord(w, u"pm") ? 1 : 0;
        } else if (haveTime && !zoned && ReadZone(w, zone)) {
            zoned = true;
        } else if (IsWeekday(w)) {
            continue;
        } else {
            // "18-Dec-2026", "2026-12-18", "18.12.2026": the date's parts.
            std::u16string part;
            for (char16_t c : w) {
                if (c == u'-' || c == u'/' || c == u'.') {
                    // An empty part means a leading, doubled or trailing separator, such as
                    // "18--12-2026", and rejects the whole cell.
                    if (part.empty())
                        return false;
                    dateWords.push_back(part);
                    part.clear();
                } else {
                    part.push_back(c);
                }
            }
            if (part.empty())
                return false;
            dateWords.push_back(part);
        }
    }
    Date date;
    if (!haveTime || !ReadDate(dateWords, date))
        return false;
    if (pm >= 0) {
        const uint64_t hours = msOfDay / 3600000ull;
        // With an AM/PM mark the hour must be on the 12-hour clock, so "13:00 pm" and "0:30 am"
        // are refused.
        if (hours < 1 || hours > 12)
            return false;
        // Hour 12 counts as 0 before the half day is added: 12:30 am becomes 00:30, 12:30 pm stays
        // 12:30 and 1:05 pm becomes 13:05.
        msOfDay = msOfDay % 3600000ull + (hours % 12 + (pm ? 12 : 0)) * 3600000ull;
    }
    std::tm day{};
    day.tm_year = date.year - 1900;
    day.tm_mon = date.month - 1;
    day.tm_mday = date.day;
    // timegm reads the fields as UTC, so the machine's own time zone and daylight saving don't
    // shift the day's start.
    const int64_t dayMs = int64_t(timegm(&day)) * 1000;
    const int64_t wall = dayMs + int64_t(msOfDay);
    // An eastern zone is ahead of UTC, so its offset is subtracted: 10:00 at +01:00 is 09:00 UTC.
    // Without a zone the wall time goes through LocalTimeMsToUtc.
    const int64_t utc = zoned ? wall - int64_t(zone) * 60000 : LocalTimeMsToUtc(wall);
    // A zone can push an early 1970 time below zero, which the unsigned result couldn't hold:
    // 1970-01-01 00:30 +01:00 is refused.
    if (utc < 0)
        return false;
    utcMs = uint64_t(utc);
    return true;
}

bool ParseCsvSeconds(const PString &cell, char16_t decimal, uint64_t &ms)
{
    double seconds = 0;
    if (!ParseCsvNumber(cell, decimal, seconds) || seconds < 0 || seconds > kMaxSecondsSince1970)
        return false;
    // Rounded to the nearest millisecond, so 12.3456 gives 12346. The limit above keeps the
    // product far inside the 64-bit range.
    ms = uint64_t(std::llround(seconds * 1000.0));
    return true;
}
