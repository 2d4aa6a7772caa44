/*
 * Writes and reads doubles in C form. For writing, the one real conversion in a wide format is
 * narrowed to a char string, run through snprintf while the calling thread is switched to the "C"
 * locale, and its ASCII result is joined with the literal characters around it. For reading,
 * WideTextToDoubleEx parses the text, and its answer is kept only when something was consumed and
 * the value is finite.
 */
#include "base/text/cformnumber.h"

#include "base/text/pstringconv.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// The "C" locale, made once and kept for the process; uselocale switches only the calling
// thread, so other threads keep their language while a number is written.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Holds the thread's locale for one block: uselocale returns the locale it replaces, and the
// destructor puts that one back on whichever return ends the block. It cannot be copied, since a
// second object would restore the locale a second time.
class ThreadLocaleScope {
public:
    explicit ThreadLocaleScope(locale_t locale) : m_previous(uselocale(locale)) {}
    ~ThreadLocaleScope() { uselocale(m_previous); }
    ThreadLocaleScope(const ThreadLocaleScope &) = delete;
    ThreadLocaleScope &operator=(const ThreadLocaleScope &) = delete;

private:
    locale_t m_previous;
};

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsRealConversion(char16_t c)
{
    switch (c) {
    case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A':
        return true;
    default:
        return false;
    }
}

// Copies up to three digits from p into conversion; false when a fourth follows.
bool CopyDigits(const char16_t *&p, std::string &conversion)
{
    for (int count = 0; IsDigit(*p); ++count, ++p) {
        // "%999f" passes; in "%1000f" the fourth digit is met with count at 3 and the format is
        // refused.
        if (count == 3)
            return false;
        conversion.push_back(static_cast<char>(*p));
    }
    return true;
}

// Reads a real conversion ("%-08.3f") whose '%' p has just passed; p ends after its letter.
bool ReadRealConversion(const char16_t *&p, std::string &conversion)
{
    conversion = "%";
    while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0')
        conversion.push_back(static_cast<char>(*p++));
    if (!CopyDigits(p, conversion))
        return false;
    if (*p == u'.') {
        conversion.push_back('.');
        ++p;
        if (!CopyDigits(p, conversion))
            return false;
    }
    // The 'l' is dropped rather than copied, as it changes nothing for a double.
    if (*p == u'l')
        ++p;
    if (!IsRealConversion(*p))
        return false;
    conversion.push_back(static_cast<char>(*p++));
    return true;
}

bool WriteReal(const std::string &conversion, double value, std::u16string &out)
{
    const locale_t locale = CLocale();
    if (locale == static_cast<locale_t>(nullptr))
        return false;
    ThreadLocaleScope scope(locale);
    char small[128];
    const int n = std::snprintf(small, sizeof small, conversion.c_str(), value);
    if (n < 0)
        return false;
    std::vector<char> big;
    const char *text = small;
    // snprintf returns the full length without the terminator, so 127 still fits and 128 was cut
    // short. "%.200f" with 1.0 needs 202 characters and is written again into 203 bytes.
    if (static_cast<size_t>(n) >= sizeof small) {
        big.resize(static_cast<size_t>(n) + 1);
        std::snprintf(big.data(), big.size(), conversion.c_str(), value);
        text = big.data();
    }
    // The C locale writes plain ASCII.
    out.append(text, text + n);
    return true;
}

} // namespace

bool FormatCNumber(PString &out, const char16_t *format, double value)
{
    // Emptied before any check, so each failing return below leaves out empty; a partly built text
    // is dropped with the local string.
    out = PString();
    if (format == nullptr)
        return false;
    std::u16string text;
    bool converted = false;
    for (const char16_t *p = format; *p != 0;) {
        if (*p != u'%') {
            text.push_back(*p++);
            continue;
        }
        ++p;
        if (*p == u'%') {
            text.push_back(u'%');
            ++p;
            continue;
        }
        std::string conversion;
        // The order of the tests matters: a second conversion is refused before it is read, and
        // WriteReal sees only a conversion that ReadRealConversion has accepted.
        if (converted || !ReadRealConversion(p, conversion) || !WriteReal(conversion, value, text))
            return false;
        converted = true;
    }
    if (!converted)
        return false;
    out = PString(text.c_str());
    return true;
}

bool CNumberTextToDouble(const char16_t *text, double &value, const char16_t **end)
{
    const char16_t *stop = text;
    const double read = WideTextToDoubleEx(text, &stop);
    const bool ok = stop != text && std::isfinite(read);
    value = ok ? read : 0.0;
    if (end != nullptr)
        *end = ok ? stop : text;
    return ok;
}
