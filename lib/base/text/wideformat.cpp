/*
 * Formats printf-style text into a char16_t buffer. WideFormatV copies plain characters and parses
 * each conversion into a Conversion; numbers then go through the C library's narrow formatter and
 * are widened, while texts and characters are padded here. All output passes through a Sink, which
 * counts every unit but stores only those that fit. The result is therefore the full length,
 * possibly more than size, and no terminator is written: the caller has to add it.
 */
#include "base/text/wideformat.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Collects the output, storing only what fits the caller's buffer.
class Sink
{
public:
    // A negative size counts as zero. Nothing is stored then, so the buffer may be null when only
    // the length is wanted.
    Sink(char16_t *buffer, int32_t size) : m_buffer(buffer), m_size(size < 0 ? 0 : size) {}

    void Put(char16_t c)
    {
        if (m_count < m_size)
            m_buffer[m_count] = c;
        // Counted even when not stored, and in 64 bits, so that a length beyond the 32-bit range
        // can be recognised at the end.
        ++m_count;
    }
    void Repeat(char16_t c, int64_t count)
    {
        for (int64_t i = 0; i < count; ++i)
            Put(c);
    }
    int64_t GetCount() const { return m_count; }

private:
    char16_t *m_buffer;
    int64_t m_size;
    int64_t m_count = 0;
};

// One parsed conversion. A precision of -1 means none was given, which differs from 0: "%.0s"
// writes no text at all. A width of 0 means no padding.
struct Conversion
{
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    enum Length { None, Char, Short, Long, LongLong, IntMax, Size, PtrDiff, LongDouble } length = None;
};

// Decodes UTF-8 (as the library's other decoders do, without validation) into units.
void AppendUtf8(std::u16string &out, const char *text, size_t count)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *end = p + count;
    while (p < end) {
        unsigned b = *p;
        if (b < 0x80) {
            out.push_back(static_cast<char16_t>(b));
            ++p;
        } else if (b < 0xE0) {
            // A sequence cut off by the end of the bytes is dropped instead of being read past the
            // end.
            if (end - p < 2)
                break;
            out.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (p[1] & 0x3F)));
            p += 2;
        } else {
            if (end - p < 3)
                break;
            out.push_back(static_cast<char16_t>(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)));
            p += 3;
        }
    }
}

void AppendCodePoint(std::u16string &out, uint32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else if (c <= 0x10FFFF) {
        // 0x10FFFF leaves 0xFFFFF, which splits into 0xDBFF and 0xDFFF, the highest pair. Larger
        // values become the replacement character below.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(u'\xFFFD');
    }
}

// Writes text padded to the width; the precision (when set) limits the units taken.
void PutPadded(Sink &sink, const Conversion &conv, const char16_t *text, size_t count)
{
    if (conv.precision >= 0 && count > static_cast<size_t>(conv.precision))
        count = static_cast<size_t>(conv.precision);
    // Width and precision count 16-bit units, so a surrogate pair takes two. "%-5s" with "abc"
    // writes the text and then two spaces.
    int64_t pad = conv.width > static_cast<int64_t>(count) ? conv.width - static_cast<int64_t>(count) : 0;
    if (!conv.left)
        sink.Repeat(u' ', pad);
    for (size_t i = 0; i < count; ++i)
        sink.Put(text[i]);
    if (conv.left)
        sink.Repeat(u' ', pad);
}

// Numbers are formatted by the C library's 8-bit formatter from the rebuilt conversion text.
std::string NarrowSpec(const Conversion &conv, const char *lengthText, char conversion)
{
    // The parts must follow printf's order: flags, width, precision, length, conversion. Stars
    // have been replaced by their values by now, so "%-*hd" with 8 becomes "%-8lld".
    std::string s = "%";
    if (conv.left)
        s += '-';
    if (conv.plus)
        s += '+';
    if (conv.space)
        s += ' ';
    if (conv.alternate)
        s += '#';
    if (conv.zero)
        s += '0';
    if (conv.width > 0)
        s += std::to_string(conv.width);
    if (conv.precision >= 0) {
        s += '.';
        s += std::to_string(conv.precision);
    }
    s += lengthText;
    s += conversion;
    return s;
}

// The value goes through a variadic call, so T must be exactly the type that the rebuilt
// conversion names.
template <typename T>
void PutNarrow(Sink &sink, const std::string &narrowSpec, T value)
{
    char small[128];
    int n = std::snprintf(small, sizeof small, narrowSpec.c_str(), value);
    if (n < 0)
        return;
    std::u16string wide;
    // The count excludes the terminator, so a result of 128 characters no longer fits and is
    // formatted again in a buffer of n + 1. Decoding as UTF-8 also covers a locale whose decimal
    // separator takes several bytes.
    if (static_cast<size_t>(n) < sizeof small) {
        AppendUtf8(wide, small, static_cast<size_t>(n));
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::snprintf(big.data(), big.size(), narrowSpec.c_str(), value);
        AppendUtf8(wide, big.data(), static_cast<size_t>(n));
    }
    for (char16_t c : wide)
        sink.Put(c);
}

// Fetches the argument in the type its length modifier names and widens it. The list is passed by
// reference so that the caller sees it advance.
long long SignedArg(const Conversion &conv, va_list &args)
{
    switch (conv.length) {
    // Small types arrive promoted to int, so they are read as int and then narrowed: "%hhd" with
    // 300 gives 44.
    case Conversion::Char: return static_cast<signed char>(va_arg(args, int));
    case Conversion::Short: return static_cast<short>(va_arg(args, int));
    case Conversion::Long: return va_arg(args, long);
    case Conversion::LongLong: return va_arg(args, long long);
    case Conversion::IntMax: return static_cast<long long>(va_arg(args, intmax_t));
    case Conversion::Size: return static_cast<long long>(va_arg(args, ptrdiff_t));
    case Conversion::PtrDiff: return static_cast<long long>(va_arg(args, ptrdiff_t));
    default: return va_arg(args, int);
    }
}

unsigned long long UnsignedArg(const Conversion &conv, va_list &args)
{
    switch (conv.length) {
    // Narrowing comes after the promoted read, so "%hhu" with -1 gives 255.
    case Conversion::Char: return static_cast<unsigned char>(va_arg(args, unsigned));
    case Conversion::Short: return static_cast<unsigned short>(va_arg(args, unsigned));
    case Conversion::Long: return va_arg(args, unsigned long);
    case Conversion::LongLong: return va_arg(args, unsigned long long);
    case Conversion::IntMax: return static_cast<unsigned long long>(va_arg(args, uintmax_t));
    case Conversion::Size: return va_arg(args, size_t);
    case Conversion::PtrDiff: return static_cast<unsigned long long>(va_arg(args, ptrdiff_t));
    default: return va_arg(args, unsigned);
    }
}

void PutWideText(Sink &sink, const Conversion &conv, const char16_t *text)
{
    if (text == nullptr)
        text = u"(null)";
    size_t count = 0;
    // Only look as far as the precision allows: the text need not be terminated beyond it.
    while (text[count] != 0 && (conv.precision < 0 || count < static_cast<size_t>(conv.precision)))
        ++count;
    PutPadded(sink, conv, text, count);
}

void PutNarrowText(Sink &sink, const Conversion &conv, const char *text)
{
    if (text == nullptr)
        text = "(null)";
    std::u16string wide;
    // The whole text is decoded before the precision is applied, so it must be terminated even
    // when a precision is given. Padding then counts units, not bytes: a two-byte "é" in width 3
    // gets two spaces.
    AppendUtf8(wide, text, std::char_traits<char>::length(text));
    PutPadded(sink, conv, wide.data(), wide.size());
}

// Reads the digits at p and leaves p behind them. Without digits the result is 0, which is why
// "%.f" means a precision of 0.
int ReadNumber(const char16_t *&p)
{
    long long value = 0;
    while (*p >= u'0' && *p <= u'9') {
        // The cap keeps the value at or below 999999999, so it fits an int; further digits are
        // consumed but ignored.
        if (value < 100000000)
            value = value * 10 + (*p - u'0');
        ++p;
    }
    return static_cast<int>(value);
}

} // namespace

int32_t WideFormatV(char16_t *buffer, int32_t size, const char16_t *format, va_list args)
{
    Sink sink(buffer, size);
    if (format == nullptr)
        return 0;
    va_list ap;
    // Working on a copy leaves the caller's list where it was. A local va_list can also be passed
    // by reference to the argument readers, which a parameter cannot where va_list is an array
    // type.
    va_copy(ap, args);
    const char16_t *p = format;
    while (*p != 0) {
        if (*p != u'%') {
            sink.Put(*p++);
            continue;
        }
        const char16_t *specStart = p++;
        Conversion conv;
        // Flags may come in any order and repeat. Leading zeros are consumed here, so in "%08d"
        // the zero is a flag and the width is 8.
        for (;; ++p) {
            if (*p == u'-')
                conv.left = true;
            else if (*p == u'+')
                conv.plus = true;
            else if (*p == u' ')
                conv.space = true;
            else if (*p == u'#')
                conv.alternate = true;
            else if (*p == u'0')
                conv.zero = true;
            else
                break;
        }
        if (*p == u'*') {
            int w = va_arg(ap, int);
            // A negative width from the arguments means left alignment with its absolute value.
            // The smallest int has no positive counterpart, so it becomes 0.
            if (w < 0) {
                conv.left = true;
                w = w == INT32_MIN ? 0 : -w;
            }
            conv.width = w;
            ++p;
        } else {
            conv.width = ReadNumber(p);
        }
        if (*p == u'.') {
            ++p;
            if (*p == u'*') {
                int prec = va_arg(ap, int);
                // A negative precision from the arguments counts as not given.
                conv.precision = prec < 0 ? -1 : prec;
                ++p;
            } else {
                conv.precision = ReadNumber(p);
            }
        }
        switch (*p) {
        case u'h':
            ++p;
            conv.length = Conversion::Short;
            if (*p == u'h') {
                conv.length = Conversion::Char;
                ++p;
            }
            break;
        case u'l':
            ++p;
            conv.length = Conversion::Long;
            if (*p == u'l') {
                conv.length = Conversion::LongLong;
                ++p;
            }
            break;
        case u'j': conv.length = Conversion::IntMax; ++p; break;
        case u'z': conv.length = Conversion::Size; ++p; break;
        case u't': conv.length = Conversion::PtrDiff; ++p; break;
        case u'L': conv.length = Conversion::LongDouble; ++p; break;
        default: break;
        }
        const char16_t conversion = *p;
        switch (conversion) {
        case u'%':
            sink.Put(u'%');
            break;
        case u'd':
        case u'i':
            // The reader has already applied the original length, so the narrow conversion uses
            // "ll" to match the widened value.
            PutNarrow(sink, NarrowSpec(conv, "ll", static_cast<char>(conversion)), SignedArg(conv, ap));
            break;
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            PutNarrow(sink, NarrowSpec(conv, "ll", static_cast<char>(conversion)), UnsignedArg(conv, ap));
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            if (conv.length == Conversion::LongDouble)
                PutNarrow(sink, NarrowSpec(conv, "L", static_cast<char>(conversion)), va_arg(ap, long double));
            else
                PutNarrow(sink, NarrowSpec(conv, "", static_cast<char>(conversion)), va_arg(ap, double));
            break;
        case u'p': {
            // Only alignment and width are carried over; the other flags and a precision have no
            // defined meaning for "%p" in the C library.
            Conversion pointerSpec;
            pointerSpec.left = conv.left;
            pointerSpec.width = conv.width;
            PutNarrow(sink, NarrowSpec(pointerSpec, "", 'p'), va_arg(ap, void *));
            break;
        }
        case u'c':
        case u'C': {
            std::u16string text;
            unsigned value = va_arg(ap, unsigned);
            // With "%C", "%hc" and "%hhc" the low byte becomes one unit. A plain "%c" takes a code
            // point and may write two units.
            if (conversion == u'C' || conv.length == Conversion::Short || conv.length == Conversion::Char)
                text.push_back(static_cast<char16_t>(value & 0xFF));
            else
                AppendCodePoint(text, value);
            Conversion charSpec = conv;
            // A precision does not apply to a character; left in place, "%.0c" would write
            // nothing.
            charSpec.precision = -1;
            PutPadded(sink, charSpec, text.data(), text.size());
            break;
        }
        case u's':
            // A plain "%s" expects char16_t text; "%hs" and "%S" expect UTF-8 bytes. Passing the
            // wrong kind misreads memory, since nothing here can check it.
            if (conv.length == Conversion::Short || conv.length == Conversion::Char)
                PutNarrowText(sink, conv, va_arg(ap, const char *));
            else
                PutWideText(sink, conv, va_arg(ap, const char16_t *));
            break;
        case u'S':
            PutNarrowText(sink, conv, va_arg(ap, const char *));
            break;
        // The argument is still taken from the list, so the conversions after it read their own
        // arguments.
        case u'n':
            // Writing through a pointer taken from the argument list is never allowed.
            (void)va_arg(ap, void *);
            break;
        default:
            // Not a conversion: the text is written as it stands and no argument is used.
            for (const char16_t *q = specStart; q < p; ++q)
                sink.Put(*q);
            // The format ended inside a conversion, as in "abc%5", which is written unchanged.
            // Returning here is necessary because the step after the switch would move past the
            // terminator.
            if (conversion == 0) {
                va_end(ap);
                return sink.GetCount() > INT32_MAX ? -1 : static_cast<int32_t>(sink.GetCount());
            }
            sink.Put(conversion);
            break;
        }
        ++p;
    }
    va_end(ap);
    // A total that does not fit 32 bits is reported as -1 instead of being cut down.
    return sink.GetCount() > INT32_MAX ? -1 : static_cast<int32_t>(sink.GetCount());
}
