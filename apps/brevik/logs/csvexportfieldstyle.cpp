#include "brevik/logs/csvexportfieldstyle.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the digits from at on.
const char *SkipDigits(const char *at, const char *end)
{
    while (at != end && IsDigit(*at))
        ++at;
    return at;
}

// The closing quote of the quoted field that opens at begin (a doubled quote is part of the
// text); end when the field is not closed.
const char *ClosingQuote(const char *begin, const char *end)
{
    for (const char *at = begin + 1; at != end; ++at) {
        if (*at != '"')
            continue;
        if (at + 1 != end && at[1] == '"') {
            ++at;
            continue;
        }
        return at;
    }
    return end;
}

} // namespace

bool IsCsvExportNumber(const char *begin, const char *end)
{
    const char *at = begin;
    if (at != end && *at == '-')
        ++at;
    const char *digits = at;
    at = SkipDigits(at, end);
    if (at == digits)
        return false;
    // "007" may be a code, not a number: it stays text.
    if (*digits == '0' && at - digits > 1)
        return false;
    if (at != end && *at == '.') {
        const char *decimals = ++at;
        at = SkipDigits(at, end);
        if (at == decimals)
            return false;
    }
    if (at != end && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at != end && (*at == '+' || *at == '-'))
            ++at;
        const char *exponent = at;
        at = SkipDigits(at, end);
        if (at == exponent)
            return false;
    }
    return at == end;
}

void RestyleCsvExportRow(std::string &out, size_t from, const CsvExportFieldStyle &style)
{
    if (style.IsStoredFormat() || from >= out.size())
        return;
    // Fields only ever get shorter, so the row is rewritten in place.
    char *const data = &out[0];
    const char *const end = data + out.size();
    const char *read = data + from;
    char *write = data + from;
    size_t fields = 0;
    bool lastWasEmpty = false;
    while (read != end) {
        const char *fieldEnd = nullptr;
        if (*read == '"') {
            const char *close = ClosingQuote(read, end);
            if (close == end) {
                // Not the stored format's field: kept as it is.
                fieldEnd = end;
            } else {
                fieldEnd = close + 1;
                const char *text = read + 1;
                const bool plain = !style.quoteNumbers &&
                                   (text == close || IsCsvExportNumber(text, close));
                if (plain) {
                    lastWasEmpty = text == close;
                    read = text;
                    while (read != close)
                        *write++ = *read++;
                    read = fieldEnd;
                    fieldEnd = nullptr;
                }
            }
        } else {
            fieldEnd = read;
            while (fieldEnd != end && *fieldEnd != ',')
                ++fieldEnd;
        }
        if (fieldEnd) {
            lastWasEmpty = false;
            while (read != fieldEnd)
                *write++ = *read++;
        }
        ++fields;
        if (read != end && *read == ',')
            *write++ = *read++;
    }
    size_t length = size_t(write - data);
    if (!style.commaAfterLastField && length > from && out[length - 1] == ',')
        --length;
    out.resize(length);
    if (fields == 1 && lastWasEmpty && length == from)
        out += "\"\"";
}
