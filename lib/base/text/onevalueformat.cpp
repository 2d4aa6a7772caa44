/*
 * Puts a single value through a format only after the whole format has been checked. CheckFormat
 * walks the format, lets ReadConversion classify the one conversion it may hold, and returns its
 * kind, size and signedness. The FormatOne functions compare that kind with the value they carry,
 * because varargs do not check types: a double read by "%s" would be taken for a pointer. On a
 * mismatch they hand the format to Literal instead of formatting.
 */
#include "base/text/onevalueformat.h"

namespace {

enum class Size {
    Default,
    Char,
    Short,
    Long,
};

// The default state, with kind None, stands for a refused format, which is why the readers below
// answer failure with an empty {}.
struct Conversion {
    OneValueKind kind = OneValueKind::None;
    Size size = Size::Default;
    bool isSigned = true;
};

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool SkipDigits(const char16_t *&p)
{
    for (int count = 0; IsDigit(*p); ++count, ++p) {
        if (count == 3)
            return false;
    }
    return true;
}

Size ReadSize(const char16_t *&p)
{
    // The two-letter sizes are tested before the one-letter ones; otherwise "hhd" would be read as
    // 'h' followed by the letter 'h' and be refused.
    if (p[0] == u'h' && p[1] == u'h') {
        p += 2;
        return Size::Char;
    }
    if (p[0] == u'l' && p[1] == u'l') {
        p += 2;
        return Size::Long;
    }
    switch (*p) {
    case u'h':
        ++p;
        return Size::Short;
    // These sizes share Long with "ll" because FormatOneInteger passes a 64-bit argument for each
    // of them.
    case u'l': case u'j': case u'z': case u't': case u'L':
        ++p;
        return Size::Long;
    default:
        return Size::Default;
    }
}

// Reads the conversion whose '%' p has just passed; p ends after its letter.
Conversion ReadConversion(const char16_t *&p)
{
    while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0')
        ++p;
    if (!SkipDigits(p))
        return {};
    if (*p == u'.') {
        ++p;
        if (!SkipDigits(p))
            return {};
    }
    // Size alone cannot tell 'l' from 'L' or "ll", so the start is kept for the letter-specific
    // tests below.
    const char16_t *const sizeStart = p;
    Conversion conversion;
    conversion.size = ReadSize(p);
    const size_t sizeLength = static_cast<size_t>(p - sizeStart);
    // In a format such as "%5" the letter read here is the terminator and p ends beyond it. The
    // default case then gives None, and the caller must stop without reading p again.
    const char16_t letter = *p++;
    switch (letter) {
    case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A':
        // Only 'l' may stand before a real conversion ('L' would read a long double).
        if (sizeLength > 1 || (sizeLength == 1 && *sizeStart != u'l'))
            return {};
        conversion.kind = OneValueKind::Real;
        return conversion;
    case u'd': case u'i':
        if (sizeLength == 1 && *sizeStart == u'L')
            return {};
        conversion.kind = OneValueKind::Integer;
        return conversion;
    case u'u': case u'x': case u'X': case u'o':
        if (sizeLength == 1 && *sizeStart == u'L')
            return {};
        conversion.kind = OneValueKind::Integer;
        conversion.isSigned = false;
        return conversion;
    case u's':
        if (sizeLength > 1 || (sizeLength == 1 && *sizeStart != u'l'))
            return {};
        conversion.kind = OneValueKind::Text;
        return conversion;
    default:
        return {};
    }
}

Conversion CheckFormat(const char16_t *format)
{
    if (format == nullptr)
        return {};
    Conversion found;
    for (const char16_t *p = format; *p != 0;) {
        if (*p++ != u'%')
            continue;
        if (*p == u'%') {
            ++p;
            continue;
        }
        // "%d%%" passes, but in "%d %d" the second '%' arrives with a kind already found, and the
        // whole format is refused.
        if (found.kind != OneValueKind::None)
            return {};
        found = ReadConversion(p);
        if (found.kind == OneValueKind::None)
            return {};
    }
    return found;
}

// Always returns false so that callers can return its result directly. The format is copied
// unchanged, so a "%%" in it stays two characters.
bool Literal(PString &out, const char16_t *format)
{
    out = PString(format != nullptr ? format : u"");
    return false;
}

} // namespace

OneValueKind GetOneValueFormatKind(const char16_t *format)
{
    return CheckFormat(format).kind;
}

bool FormatOneReal(PString &out, const char16_t *format, double value)
{
    if (CheckFormat(format).kind != OneValueKind::Real)
        return Literal(out, format);
    out = PString::Format(format, value);
    return true;
}

bool FormatOneInteger(PString &out, const char16_t *format, int64_t value)
{
    const Conversion conversion = CheckFormat(format);
    if (conversion.kind != OneValueKind::Integer)
        return Literal(out, format);
    // The argument's width must match what the conversion reads. With 4294967297, "%d" gets the
    // low 32 bits and writes 1, while "%lld" writes the full number; -1 through "%u" becomes
    // 4294967295.
    switch (conversion.size) {
    case Size::Char:
    case Size::Short:
    case Size::Default:
        // Varargs promote char and short to int; the conversion narrows them again.
        if (conversion.isSigned)
            out = PString::Format(format, static_cast<int>(static_cast<int32_t>(value)));
        else
            out = PString::Format(format, static_cast<unsigned int>(static_cast<uint32_t>(value)));
        return true;
    case Size::Long:
        if (conversion.isSigned)
            out = PString::Format(format, static_cast<long long>(value));
        else
            out = PString::Format(format, static_cast<unsigned long long>(value));
        return true;
    }
    return Literal(out, format);
}

bool FormatOneText(PString &out, const char16_t *format, const char16_t *text)
{
    if (CheckFormat(format).kind != OneValueKind::Text)
        return Literal(out, format);
    // A null text is written as an empty one, so the conversion still applies its width.
    out = PString::Format(format, text != nullptr ? text : u"");
    return true;
}
