#include "obdii/database/obdiireftext.h"

#include "base/text/pstringconv.h"

#include <cstdlib>
#include <string>

namespace {

// The ASCII characters of the text up to the first one beyond ASCII, for strtoull.
std::string AsciiOf(const char16_t *text)
{
    std::string out;
    for (; *text && *text < 0x80; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

} // namespace

uint64_t ObdiiParseRefNumber64(const PString &text)
{
    const char16_t *start = text.GetData();
    int base = 10;
    if (*start == u'$') {
        ++start;
        base = 16;
    }
    const std::string ascii = AsciiOf(start);
    // Reference numbers carry no sign: "-5" is not a number here.
    if (ascii.empty() || ascii[0] == '-' || ascii[0] == '+')
        return 0;
    return std::strtoull(ascii.c_str(), nullptr, base);
}

uint32_t ObdiiParseRefNumber(const PString &text)
{
    return static_cast<uint32_t>(ObdiiParseRefNumber64(text));
}

double ObdiiParseRefDouble(const PString &text)
{
    return WideTextToDouble(text.GetData());
}

PArrayString ObdiiSplitRefList(const PString &text, char16_t separator)
{
    PArrayString list;
    PString piece;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = *text[i];
        if (c == separator) {
            list.Add(piece);
            piece.Empty();
            continue;
        }
        piece.Append(c);
    }
    if (!piece.IsEmpty())
        list.Add(piece);
    return list;
}
