/*
 * Converts between 64-bit integers and wide text without using the locale. The lenient reader
 * wraps on overflow, while the strict one reports through errno and the end pointer; both build
 * the magnitude unsigned and apply the sign last. The radix formatters all end in
 * UInt64ToWideTextCore, which writes the digits backwards and then reverses them.
 */
#include "base/text/pnumbertext.h"

#include <algorithm>
#include <cerrno>

namespace
{

bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= 9 && c <= 13);
}

// The digit's value, or 36 for a character that is no digit in any radix.
int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    return 36;
}

} // namespace

int64_t WideTextToInt64(const char16_t *text)
{
    if (!text)
        return 0;
    const char16_t *p = text;
    while (IsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == u'-' || *p == u'+')
        negative = (*p++ == u'-');
    // Unsigned arithmetic makes the wrap well defined: 18446744073709551617, which is 2^64 + 1,
    // reads as 1.
    uint64_t value = 0;
    while (*p >= u'0' && *p <= u'9')
        value = value * 10 + static_cast<uint64_t>(*p++ - u'0');
    return static_cast<int64_t>(negative ? 0 - value : value);
}

int64_t WideTextToInt64Ex(const char16_t *text, const char16_t **end, int radix)
{
    // Shared by the failing exits. *end goes back to the very start of text, before any white
    // space, sign or prefix that was already passed.
    auto fail = [&]() -> int64_t {
        errno = EINVAL;
        if (end)
            *end = text;
        return 0;
    };
    if (!text)
        return fail();
    const char16_t *p = text;
    while (IsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == u'-' || *p == u'+')
        negative = (*p++ == u'-');
    if ((radix == 0 || radix == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
        p += 2;
        radix = 16;
    } else if (radix == 0) {
        // The leading "0" is not skipped, so a plain "0" still has a digit to read and is not
        // taken for a text without digits.
        radix = (*p == u'0') ? 8 : 10;
    }
    if (radix < 2 || radix > 36)
        return fail();

    // A negative number may reach 2^63, one more than a positive one, so INT64_MIN is read without
    // overflow.
    const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    const uint64_t base = static_cast<uint64_t>(radix);
    uint64_t magnitude = 0;
    bool overflow = false;
    const char16_t *digits = p;
    // DigitValue gives 36 for the terminator and other non-digits, which ends the loop in every
    // radix.
    for (int d; (d = DigitValue(*p)) < radix; ++p) {
        if (overflow)
            continue; // the rest of the number is consumed, not used
        uint64_t digit = static_cast<uint64_t>(d);
        // Tested by division so that the product itself cannot overflow. After 922337203685477580
        // in radix 10, a positive number may take the digit 7, since (limit - 7) / 10 equals that
        // magnitude; with 8 the quotient is one lower and the number overflows.
        if (magnitude > (limit - digit) / base)
            overflow = true;
        else
            magnitude = magnitude * base + digit;
    }
    if (p == digits)
        return fail();
    if (end)
        *end = p;
    if (overflow) {
        errno = ERANGE;
        return negative ? INT64_MIN : INT64_MAX;
    }
    // errno is left as it was on success, so a caller that tests it must clear it beforehand.
    return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

int64_t WideTextToInt64Radix(const char16_t *text, int radix)
{
    return WideTextToInt64Ex(text, nullptr, radix);
}

char16_t *UInt64ToWideTextCore(uint64_t value, char16_t *buffer, int radix, bool negative)
{
    if (radix < 2 || radix > 36) {
        buffer[0] = 0;
        return buffer;
    }
    char16_t *p = buffer;
    if (negative) {
        *p++ = u'-';
        // -5 arrives as 2^64 - 5 and becomes 5. INT64_MIN becomes 2^63, which a signed negation
        // could not hold.
        value = 0 - value;
    }
    char16_t *first = p;
    const uint64_t base = static_cast<uint64_t>(radix);
    // The body runs at least once, so 0 is written as "0". The reversal starts at first and leaves
    // a "-" in front.
    do {
        unsigned digit = static_cast<unsigned>(value % base);
        *p++ = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + digit - 10);
        value /= base;
    } while (value);
    *p = 0;
    std::reverse(first, p);
    return buffer;
}

char16_t *Int64ToWideText(int64_t value, char16_t *buffer, int radix)
{
    bool negative = (radix == 10 && value < 0);
    return UInt64ToWideTextCore(static_cast<uint64_t>(value), buffer, radix, negative);
}

char16_t *UInt64ToWideText(uint64_t value, char16_t *buffer, int radix)
{
    return UInt64ToWideTextCore(value, buffer, radix, false);
}

char16_t *UIntToWideText(uint32_t value, char16_t *buffer, int radix)
{
    return UInt64ToWideTextCore(value, buffer, radix, false);
}

PString CharToString(char16_t c)
{
    const char16_t text[2] = {c, 0};
    return PString(text);
}
