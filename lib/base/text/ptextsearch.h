#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Search helpers shared by the 8-bit and the wide string classes. They work on a text of
// explicit length and a 0-terminated needle; indexes are characters, -1 means not found.
namespace ptext
{

template <typename Ch>
inline int32_t Length(const Ch *text)
{
    if (text == nullptr)
        return 0;
    const Ch *p = text;
    while (*p != 0)
        ++p;
    return static_cast<int32_t>(p - text);
}

template <typename Ch>
inline bool EqualAt(const Ch *text, const Ch *needle, int32_t count)
{
    return std::memcmp(text, needle, static_cast<size_t>(count) * sizeof(Ch)) == 0;
}

// First occurrence of needle (needleLength > 0) at or after from.
template <typename Ch>
inline int32_t Find(const Ch *text, int32_t length, int32_t from, const Ch *needle,
                    int32_t needleLength)
{
    const Ch first = needle[0];
    for (int32_t i = from; i + needleLength <= length; ++i) {
        if (text[i] == first && EqualAt(text + i, needle, needleLength))
            return i;
    }
    return -1;
}

template <typename Ch>
inline int32_t FindChar(const Ch *text, int32_t length, Ch c)
{
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] == c)
            return i;
    }
    return -1;
}

template <typename Ch>
inline int32_t FindLastChar(const Ch *text, int32_t length, Ch c)
{
    for (int32_t i = length - 1; i >= 0; --i) {
        if (text[i] == c)
            return i;
    }
    return -1;
}

// Start of the last of the non-overlapping matches taken from the start ("aaa" / "aa" is 0).
template <typename Ch>
inline int32_t FindLast(const Ch *text, int32_t length, const Ch *needle, int32_t needleLength)
{
    if (needleLength <= 0)
        return -1;
    int32_t last = -1;
    int32_t at = Find(text, length, 0, needle, needleLength);
    while (at >= 0) {
        last = at;
        at = Find(text, length, at + needleLength, needle, needleLength);
    }
    return last;
}

// Non-overlapping occurrences from start, resuming after each match.
template <typename Ch>
inline int32_t Count(const Ch *text, int32_t length, int32_t start, const Ch *needle,
                     int32_t needleLength)
{
    if (needleLength <= 0)
        return 0;
    int32_t count = 0;
    int32_t at = Find(text, length, start, needle, needleLength);
    while (at >= 0) {
        ++count;
        at = Find(text, length, at + needleLength, needle, needleLength);
    }
    return count;
}

// The C library's unsigned conversion with 32-bit results: text beyond the range gives
// 0xFFFFFFFF, and a leading "-" negates the value modulo 2^32.
inline uint32_t ToULong32(const char *text, int base)
{
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    if (*p == '-' || *p == '+')
        return 0;
    errno = 0;
    unsigned long long value = std::strtoull(p, nullptr, base);
    if (errno == ERANGE || value > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    const auto v = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0u - v) : v;
}

} // namespace ptext
