#include "base/xml/xmlvalues.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/codec/datacodec.h"
#include "base/text/pnumbertext.h"
#include "base/text/pstringconv.h"

const char16_t *XmlFormatInt64(int64_t value, XmlNumberText &out)
{
    out.text[0] = 0;
    Int64ToWideText(value, out.text, 10);
    return out.text;
}

const char16_t *XmlFormatUInt64(uint64_t value, XmlNumberText &out)
{
    out.text[0] = 0;
    UInt64ToWideText(value, out.text, 10);
    return out.text;
}

const char16_t *XmlFormatDouble(double value, XmlNumberText &out)
{
    // Cleared first: for an infinite value the formatter writes a partial text and reports failure;
    // that text ("Inf") is stored as it is and reads back as 0.
    std::memset(out.text, 0, sizeof(out.text));
    DoubleToWideText(out.text, 200, value);
    return out.text;
}

int64_t XmlParseInt64(const char16_t *text)
{
    return text ? WideTextToInt64(text) : 0;
}

double XmlParseDouble(const char16_t *text)
{
    return text ? WideTextToDouble(text) : 0.0;
}

bool XmlTextIsYes(const char16_t *text)
{
    return text && text[0] == u'y' && text[1] == u'e' && text[2] == u's' && text[3] == 0;
}

const char16_t *XmlBoolText(bool value)
{
    return value ? u"yes" : u"no";
}

XmlCodecBuffer::~XmlCodecBuffer()
{
    Reset();
}

void XmlCodecBuffer::Reset()
{
    if (data)
        DataCodecFree(data);
    data = nullptr;
    size = 0;
}

bool XmlEncodeBlob(const void *data, uint32_t length, XmlCodecBuffer &out)
{
    out.Reset();
    static const uint8_t kNothing = 0;
    const void *source = data ? data : &kNothing;
    if (!data && length)
        return false;
    return DataCodecEncode(source, length, &out.data, &out.size, kXmlBlobEncodingType) == 0 &&
           out.data;
}

bool XmlDecodeBlob(int64_t declaredSize, int64_t encodingType, const char *text, XmlCodecBuffer &out)
{
    out.Reset();
    if (declaredSize < 0 || declaredSize > kXmlMaxBlobSize)
        return false;
    if (encodingType < INT32_MIN || encodingType > INT32_MAX)
        return false;
    if (!text)
        text = "";
    const size_t textLength = std::strlen(text);
    if (textLength > UINT32_MAX)
        return false;
    // A missing or empty blob holds no bytes; the copy codec would answer the same.
    if (textLength == 0)
        return declaredSize == 0 && (encodingType == 0 || encodingType == 1 ||
                                     encodingType == kXmlBlobEncodingType);
    // Decoding stops at the declared size, so a small text cannot inflate into a huge buffer.
    if (DataCodecDecodeBounded(text, static_cast<uint32_t>(textLength), &out.data, &out.size,
                               static_cast<int32_t>(encodingType),
                               static_cast<uint32_t>(declaredSize)) != 0) {
        out.Reset();
        return false;
    }
    if (out.size != static_cast<uint64_t>(declaredSize)) {
        out.Reset();
        return false;
    }
    return true;
}

namespace {

// Moves past the first occurrence of the terminator, or to the end.
size_t SkipPast(const char *text, size_t length, size_t pos, const char *terminator)
{
    const size_t termLength = std::strlen(terminator);
    for (; pos + termLength <= length; ++pos) {
        if (std::memcmp(text + pos, terminator, termLength) == 0)
            return pos + termLength;
    }
    return length;
}

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool StartsAt(const char *text, size_t length, size_t pos, const char *prefix)
{
    const size_t prefixLength = std::strlen(prefix);
    return pos + prefixLength <= length && std::memcmp(text + pos, prefix, prefixLength) == 0;
}

// Well-formed UTF-8 up to the first zero byte (what the parser sees). TinyXML steps over a
// multi-byte sequence by its lead byte alone, so a truncated one would carry it past a closing
// tag or past the terminating zero.
bool IsWellFormedUtf8(const uint8_t *text, size_t length)
{
    size_t pos = 0;
    while (pos < length && text[pos]) {
        const uint8_t lead = text[pos];
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        size_t count = 0;
        uint8_t low = 0x80, high = 0xBF; // the range of the byte after the lead
        if (lead >= 0xC2 && lead <= 0xDF) {
            count = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            count = 2;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            else if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            count = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (length - pos - 1 < count)
            return false;
        if (text[pos + 1] < low || text[pos + 1] > high)
            return false;
        for (size_t k = 2; k <= count; ++k) {
            if (text[pos + k] < 0x80 || text[pos + k] > 0xBF)
                return false;
        }
        pos += count + 1;
    }
    return true;
}

} // namespace

bool XmlStructureIsSound(const char *text, size_t length)
{
    if (!IsWellFormedUtf8(reinterpret_cast<const uint8_t *>(text), length))
        return false;
    std::vector<std::string> open;
    bool sawElement = false;
    size_t pos = 0;
    while (pos < length && text[pos]) {
        if (text[pos] != '<') {
            ++pos;
            continue;
        }
        if (StartsAt(text, length, pos, "<!--")) {
            pos = SkipPast(text, length, pos + 4, "-->");
        } else if (StartsAt(text, length, pos, "<![CDATA[")) {
            pos = SkipPast(text, length, pos + 9, "]]>");
        } else if (StartsAt(text, length, pos, "<?")) {
            pos = SkipPast(text, length, pos + 2, "?>");
        } else if (StartsAt(text, length, pos, "<!")) {
            pos = SkipPast(text, length, pos + 2, ">");
        } else if (StartsAt(text, length, pos, "</")) {
            size_t end = pos + 2;
            while (end < length && text[end] && text[end] != '>' && !IsXmlSpace(text[end]))
                ++end;
            const std::string name(text + pos + 2, end - pos - 2);
            if (open.empty() || open.back() != name)
                return false;
            open.pop_back();
            pos = SkipPast(text, length, end, ">");
        } else {
            // A start tag: its name, then its end outside quoted attribute values.
            size_t nameEnd = pos + 1;
            while (nameEnd < length && text[nameEnd] && text[nameEnd] != '>' &&
                   text[nameEnd] != '/' && !IsXmlSpace(text[nameEnd]))
                ++nameEnd;
            if (nameEnd == pos + 1)
                return false;
            char quote = 0;
            size_t end = nameEnd;
            for (; end < length && text[end]; ++end) {
                const char c = text[end];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (end >= length || text[end] != '>')
                return false;
            sawElement = true;
            if (text[end - 1] != '/') {
                if (open.size() >= static_cast<size_t>(kXmlMaxNestingDepth))
                    return false;
                open.emplace_back(text + pos + 1, nameEnd - pos - 1);
            }
            pos = end + 1;
        }
    }
    return sawElement && open.empty();
}
