/*
 * Converts text between UTF-16, UTF-8, Latin-1 and the process's code page, and numbers to and
 * from wide text without using the locale. The N functions share one path: they empty the output,
 * measure the input with BudgetLength, build the result in a standard string, and hand it to
 * StoreBytes or StoreUnits, which size and fill the output once. The forms without a count mostly
 * pass -1 to them. Because the output is emptied before the input is read, the input should not
 * point into the output's own buffer. Results made of nothing leave the output empty.
 */
#include "base/text/pstringconv.h"

#include "base/text/ptextsearch.h"

#include <wx/string.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace
{

// Input length within the budget (-1: up to the terminator).
template <typename Ch>
int32_t BudgetLength(const Ch *text, int32_t count)
{
    if (count < 0)
        return ptext::Length(text);
    // The count is tested before the unit is read, so a text without a terminator may be passed as
    // long as count units are readable. A zero inside the budget still ends the text.
    int32_t n = 0;
    while (n < count && text[n] != 0)
        ++n;
    return n;
}

// Expects one 16-bit unit, so c is at most 0xFFFF and three bytes are enough. For 0x20AC the lead
// byte is 0xE0 | 2 = 0xE2, then come 0x80 | 0x02 = 0x82 and 0x80 | 0x2C = 0xAC.
void PutUtf8Unit(std::string &out, uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// A code point beyond the 16-bit range travels as its two surrogate units.
void PutUtf8CodePoint(std::string &out, uint32_t c)
{
    if (c < 0x10000) {
        PutUtf8Unit(out, c);
    } else if (c <= 0x10FFFF) {
        // For 0x1F600 the remainder is 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 +
        // 0x200 = 0xDE00, each written as three bytes. Values above 0x10FFFF write nothing.
        c -= 0x10000;
        PutUtf8Unit(out, 0xD800 + (c >> 10));
        PutUtf8Unit(out, 0xDC00 + (c & 0x3FF));
    }
}

// Decodes the library's UTF-8 within a byte budget, calling emit for each 16-bit unit.
// A sequence cut short by the terminator ends the decoding without a character; the
// continuation byte of a four-byte sequence is passed over.
template <typename Emit>
void DecodeUtf8(const char *text, int32_t count, Emit emit)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    // With a negative count the budget is practically endless and the terminator alone ends the
    // loop.
    int64_t budget = count < 0 ? INT64_MAX : count;
    while (budget > 0 && *p != 0) {
        const unsigned b = *p;
        if (b < 0x80) {
            emit(static_cast<char16_t>(b));
            ++p;
            budget -= 1;
        } else if (b < 0xE0) {
            // A sequence cut off by the budget ends the text: the bytes past the budget may not
            // be the caller's to read.
            if (budget < 2 || p[1] == 0)
                return;
            emit(static_cast<char16_t>(((b & 0x1F) << 6) | (p[1] & 0x3F)));
            p += 2;
            budget -= 2;
        } else {
            // The order of the tests matters: p[2] is read only after p[1] proved not to be the
            // terminator, so decoding does not run past the end of the text.
            if (budget < 3 || p[1] == 0 || p[2] == 0)
                return;
            emit(static_cast<char16_t>(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)));
            p += 3;
            budget -= 3;
            // The first three bytes have already produced a unit. Stepping over the fourth keeps
            // the decoder aligned; otherwise it would be taken for the lead byte of the next
            // character.
            if (b >= 0xF0 && budget > 0 && (p[0] & 0xC0) == 0x80) {
                ++p;
                budget -= 1;
            }
        }
    }
}

void StoreBytes(PStringA &out, const std::string &bytes, int64_t presize)
{
    if (bytes.empty())
        return;
    // One place is added for the terminator, and the caller's estimate wins only when it is
    // larger. 100 ASCII units give 100 bytes, so room is 101 and the presize of 125 is used; 100
    // units of three bytes each need 301.
    int64_t room = static_cast<int64_t>(bytes.size()) + 1;
    out.ResetBuffer(static_cast<int32_t>(presize > room ? presize : room));
    out.SetChars(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void StoreUnits(PString &out, const std::u16string &units, int64_t presize)
{
    if (units.empty())
        return;
    int64_t room = static_cast<int64_t>(units.size()) + 1;
    out.ResetBuffer(static_cast<int32_t>(presize > room ? presize : room));
    out.SetChars(units.data(), static_cast<int32_t>(units.size()));
}

} // namespace

void WideToUtf8N(const char16_t *text, PStringA &out, int32_t count)
{
    out.Empty();
    if (text == nullptr || count == 0)
        return;
    const int32_t length = BudgetLength(text, count);
    std::string bytes;
    // Three bytes per unit is the worst case, so the loop does not reallocate.
    bytes.reserve(static_cast<size_t>(length) * 3);
    for (int32_t i = 0; i < length; ++i)
        PutUtf8Unit(bytes, text[i]);
    // The product is taken in 64 bits because length * 125 would overflow 32 bits from about 17
    // million units on.
    StoreBytes(out, bytes, int64_t(length) * 125 / 100);
}

void Latin1ToUtf8N(const char *text, PStringA &out, int32_t count)
{
    out.Empty();
    if (text == nullptr || count == 0)
        return;
    const int32_t length = BudgetLength(text, count);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(length) * 2);
    // The cast to unsigned char matters where char is signed: byte 0xE9 would otherwise widen to
    // 0xFFFFFFE9 instead of 0xE9.
    for (int32_t i = 0; i < length; ++i)
        PutUtf8Unit(bytes, static_cast<unsigned char>(text[i]));
    StoreBytes(out, bytes, int64_t(length) * 125 / 100);
}

void AnsiToUtf8N(const char *text, PStringA &out, int32_t count)
{
    out.Empty();
    if (text == nullptr || count == 0)
        return;
    const int32_t length = BudgetLength(text, count);
    std::string bytes;
    std::mbstate_t state{};
    // Bytes are fed one at a time and state carries an unfinished character between calls. In a
    // UTF-8 locale 0xC3 returns -2 and the following 0xA9 completes 0xE9. A character still
    // unfinished when the input ends is dropped.
    for (int32_t i = 0; i < length; ++i) {
        wchar_t wc = 0;
        const size_t r = std::mbrtowc(&wc, text + i, 1, &state);
        if (r == static_cast<size_t>(-2))
            continue; // part of a multi-byte character: the next byte completes it
        if (r == static_cast<size_t>(-1)) {
            // After a failed conversion the state is unspecified, so it must be reset before the
            // next byte is tried.
            state = std::mbstate_t{};
            continue; // a byte that does not convert is skipped
        }
        PutUtf8CodePoint(bytes, static_cast<uint32_t>(wc));
    }
    StoreBytes(out, bytes, int64_t(length) * 2);
}

void Utf8ToWideN(const char *text, PString &out, int32_t count)
{
    out.Empty();
    if (text == nullptr || count == 0)
        return;
    const int32_t length = BudgetLength(text, count);
    std::u16string units;
    units.reserve(static_cast<size_t>(length));
    // The decoder gets the caller's count, not length; it stops at the terminator by itself.
    // Length serves only the size estimates.
    DecodeUtf8(text, count, [&](char16_t c) { units.push_back(c); });
    StoreUnits(out, units, int64_t(length) * 2);
}

void Utf8ToAnsiN(const char *text, PStringA &out, int32_t count)
{
    out.Empty();
    if (text == nullptr || count == 0)
        return;
    const int32_t length = BudgetLength(text, count);
    std::u16string units;
    DecodeUtf8(text, count, [&](char16_t c) { units.push_back(c); });
    std::string bytes;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = units[i];
        // A surrogate pair is one character of the code page, not two failures.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i
            // keeps the low half from being converted again.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        char scratch[10] = {};
        // A fresh state for each character makes every conversion start from the initial shift
        // state, whatever happened to the one before.
        std::mbstate_t state{};
        const size_t r = std::wcrtomb(scratch, static_cast<wchar_t>(c), &state);
        // A character the code page cannot express is left out, with no replacement mark.
        if (r == static_cast<size_t>(-1) || r > 9)
            continue;
        bytes.append(scratch, r);
    }
    StoreBytes(out, bytes, length);
}

void Utf8ToLatin1N(const char *text, PStringA &out, int32_t count)
{
    out.Empty();
    if (text == nullptr || count == 0)
        return;
    const int32_t length = BudgetLength(text, count);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(length));
    // Only the low byte of each unit is kept, so characters beyond 0xFF change: 0x20AC becomes
    // 0xAC.
    DecodeUtf8(text, count, [&](char16_t c) { bytes.push_back(static_cast<char>(c & 0xFF)); });
    StoreBytes(out, bytes, length);
}

void Latin1ToWideN(const char *text, PString &out, int32_t count)
{
    out.Empty();
    if (text == nullptr || count == 0)
        return;
    const int32_t length = BudgetLength(text, count);
    std::u16string units;
    units.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
        units.push_back(static_cast<unsigned char>(text[i]));
    StoreUnits(out, units, int64_t(length) * 2);
}

void WideToUtf8(const char16_t *text, std::string &out)
{
    out.clear();
    if (text == nullptr)
        return;
    for (const char16_t *p = text; *p != 0; ++p) {
        if (*p < 0x80)
            out.push_back(static_cast<char>(*p));
        else
            PutUtf8Unit(out, *p);
    }
}

void Utf8ToWide(const char *text, std::u16string &out)
{
    out.clear();
    if (text == nullptr)
        return;
    DecodeUtf8(text, -1, [&](char16_t c) { out.push_back(c); });
}

void WideToUtf8(const char16_t *text, PStringA &out)
{
    WideToUtf8N(text, out, -1);
}

PStringA WideToUtf8String(const char16_t *text)
{
    PStringA out;
    WideToUtf8(text, out);
    return out;
}

void Utf8ToWide(const char *text, PString &out)
{
    Utf8ToWideN(text, out, -1);
}

PString Utf8ToWideString(const char *text)
{
    PString out;
    Utf8ToWide(text, out);
    return out;
}

void WideToPString(const char16_t *text, PString &out)
{
    out.Empty();
    if (text != nullptr && *text != 0)
        out = text;
}

PString WideToPStringValue(const char16_t *text)
{
    return PString(text);
}

void Latin1ToWide(const char *text, PString &out)
{
    Latin1ToWideN(text, out, -1);
}

PString Latin1ToWideString(const char *text)
{
    PString out;
    Latin1ToWide(text, out);
    return out;
}

wxString WideToWxString(const char16_t *text)
{
    std::wstring out;
    if (text != nullptr) {
        for (const char16_t *p = text; *p != 0; ++p) {
            uint32_t c = *p;
            // Reading p[1] stays in bounds because *p is not the terminator; at worst p[1] is.
            if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
                ++p;
            }
            // A lone surrogate is kept as it is, so the text comes back unchanged.
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return wxString(out.data(), out.size());
}

// ---- number text ----

namespace
{

bool IsNumberSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// Gathers the significant digits as a whole number and tracks the decimal exponent beside it,
// scaling once at the end. For "-12.5e2" the mantissa reaches 125 with exponent -1, the sign makes
// it -125, the written exponent raises -1 to 1, and the result is -1250.
double WideTextToDoubleEx(const char16_t *text, const char16_t **end)
{
    if (text == nullptr) {
        if (end != nullptr)
            *end = text;
        return 0.0;
    }
    const char16_t *p = text;
    while (IsNumberSpace(*p))
        ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    double mantissa = 0.0;
    int exponent = 0;
    int counted = 0;
    bool anyDigit = false;
    bool afterPoint = false;
    for (;; ++p) {
        // Only the first point is accepted; a second one fails the digit test and ends the number.
        if (*p == u'.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!IsDigit(*p))
            break;
        anyDigit = true;
        const int digit = *p - u'0';
        // Leading zeros do not count as significant but still move the exponent after the point:
        // "0.05" ends with mantissa 5 and exponent -2.
        if (digit != 0 || counted > 0) {
            // From the 21st significant digit on, a digit only raises the exponent. After the
            // point this cancels against the decrement below, so surplus decimals have no effect.
            if (counted < 20)
                mantissa = mantissa * 10.0 + digit;
            else
                ++exponent;
            ++counted;
        }
        if (afterPoint)
            --exponent;
    }
    // Spaces, a sign or a lone point without a digit are not a number, so the end goes back to the
    // very start of the text.
    if (!anyDigit) {
        if (end != nullptr)
            *end = text;
        return 0.0;
    }
    if (negative)
        mantissa = -mantissa;
    if (*p == u'e' || *p == u'E') {
        // The exponent is read through its own pointer, and p moves only once a digit is found.
        // For "5e+" the value is 5 and the end stays on the "e".
        const char16_t *q = p + 1;
        bool negativeExponent = false;
        if (*q == u'+' || *q == u'-') {
            negativeExponent = *q == u'-';
            ++q;
        }
        if (IsDigit(*q)) {
            int value = 0;
            for (; IsDigit(*q); ++q) {
                // Accumulation stops once the value reaches 347, so it cannot pass 3469 and
                // overflow, while the remaining digits are still consumed.
                if (value < 347)
                    value = value * 10 + (*q - u'0');
            }
            exponent += negativeExponent ? -value : value;
            p = q;
        }
    }
    if (end != nullptr)
        *end = p;
    // 10^|exponent| by binary powering, applied to the mantissa a factor at a time.
    unsigned magnitude = exponent < 0 ? static_cast<unsigned>(-exponent) : static_cast<unsigned>(exponent);
    // The factor takes the values 10, 100, 10^4, 10^8 and so on. Exponent 5 is binary 101, so the
    // mantissa is multiplied by 10 and then by 10^4. Negative exponents divide, because small
    // powers of ten are exact in a double while 0.1 is not.
    double factor = 10.0;
    for (; magnitude != 0; magnitude >>= 1, factor *= factor) {
        if (magnitude & 1u) {
            if (exponent >= 0)
                mantissa *= factor;
            else
                mantissa /= factor;
        }
    }
    return mantissa;
}

double WideTextToDouble(const char16_t *text)
{
    return WideTextToDoubleEx(text, nullptr);
}

int DoubleToWideText(char16_t *buffer, int32_t size, double value)
{
    if (buffer == nullptr || size < 4)
        return 0;
    char16_t *out = buffer;
    int32_t room = size;
    if (value < 0) {
        *out++ = u'-';
        --room;
        value = -value;
    }
    // A size of at least 4 leaves room for the sign and three letters. The word is stored although
    // the result is 0.
    if (std::isinf(value) || std::isnan(value)) {
        const char16_t *word = std::isinf(value) ? u"Inf" : u"NaN";
        for (int32_t i = 0; i < 3 && i < room; ++i)
            *out++ = word[i];
        *out = 0;
        return 0;
    }
    // Adding half of the sixth decimal turns the later truncation into rounding. It also makes the
    // fraction nonzero for ordinary whole numbers, so 2 becomes "2.000000"; at 10000000000 the
    // addition is lost to precision and no decimals are written.
    value += 0.5e-6;
    double integral = 0.0;
    double fraction = std::modf(value, &integral);
    // The integer part exactly, digit for digit (no decimal point, so no locale enters).
    char digits[400];
    int n = 0;
    if (integral < 1e18) {
        // Exact as an integer: the same digits without the formatter's cost (layouts hold
        // thousands of numbers).
        char reversed[20];
        // The test of n forces one pass for zero, which gives "0". Below 1e18 there are at most 18
        // digits, within the 20 places.
        for (uint64_t whole = static_cast<uint64_t>(integral); n == 0 || whole != 0; whole /= 10)
            reversed[n++] = static_cast<char>('0' + whole % 10);
        for (int i = 0; i < n; ++i)
            digits[i] = reversed[n - 1 - i];
    } else {
        // The largest double has 309 integer digits, so the buffer of 400 holds them all.
        n = std::snprintf(digits, sizeof digits, "%.0f", integral);
    }
    if (n <= 0 || n > room) {
        // A minus sign may already be stored; clearing the first character discards it.
        buffer[0] = 0;
        return 0;
    }
    for (int i = 0; i < n; ++i)
        *out++ = static_cast<char16_t>(digits[i]);
    room -= n;
    // Two places are required so that a point is followed by at least one digit. With size 4, 2.5
    // becomes "2.50".
    if (fraction != 0.0 && room >= 2) {
        *out++ = u'.';
        --room;
        for (int written = 0; written < 6 && room > 0; ++written, --room) {
            // The whole part is not removed between steps, so the remainder by 10 picks the newest
            // digit: 0.123 gives 1, then 12 % 10 = 2.
            fraction *= 10.0;
            *out++ = static_cast<char16_t>(u'0' + static_cast<long long>(fraction) % 10);
        }
    }
    *out = 0;
    return 1;
}
