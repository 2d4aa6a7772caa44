/*
 * Implements a growable byte string that is kept 0-terminated and carries its length separately. A
 * string starts out pointing at one shared read-only empty text, and the first operation that
 * needs room gives it a heap buffer of its own. Assignment, appending, inserting, replacing and
 * formatting all go through Reserve for space, so pointers into the buffer can go stale after any
 * of them. Searching is handed to the ptext functions, and extraction builds new strings from the
 * positions they return. Running out of memory, or needing more than INT32_MAX bytes, ends the
 * process instead of returning an error.
 */
#include "base/text/pstringa.h"

#include "base/text/ptextsearch.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace
{

// Never written: every write path checks for it first, and it lives in read-only memory.
const char kSharedEmpty[1] = {0};

[[noreturn]] void OutOfMemory()
{
    std::fputs("PStringA: out of memory\n", stderr);
    std::abort();
}

// Takes a 64-bit count so that a sum too large for int32_t is caught here, before a caller narrows
// it into m_capacity.
char *AllocateBytes(int64_t count)
{
    if (count <= 0 || count > INT32_MAX)
        OutOfMemory();
    void *p = std::malloc(static_cast<size_t>(count));
    if (p == nullptr)
        OutOfMemory();
    return static_cast<char *>(p);
}

int32_t ByteLength(const char *text)
{
    return ptext::Length(text);
}

} // namespace

// ---- construction and storage ----

PStringA::PStringA()
    : m_data(const_cast<char *>(kSharedEmpty)), m_capacity(0), m_length(0), m_extra(0)
{
}

PStringA::PStringA(int32_t count) : PStringA()
{
    if (count > 0)
        AllocBuffer(count + kSpareRoom);
}

PStringA::PStringA(const char *text, int32_t count) : PStringA()
{
    if (count > 0) {
        AllocBuffer(count + 1 + kSpareRoom);
        SetChars(text, count);
    }
}

PStringA::PStringA(const char *text) : PStringA(text, ByteLength(text)) {}

PStringA::PStringA(const PStringA &other) : PStringA(other.m_data, other.m_length) {}

// Takes over the buffer and leaves the source on the shared empty text, so only one of the two
// frees it. The growth setting m_extra is not carried over.
PStringA::PStringA(PStringA &&other) noexcept
    : m_data(other.m_data), m_capacity(other.m_capacity), m_length(other.m_length), m_extra(0)
{
    other.m_data = const_cast<char *>(kSharedEmpty);
    other.m_capacity = 0;
    other.m_length = 0;
}

PStringA::~PStringA()
{
    FreeBuffer();
    m_data = nullptr;
    m_capacity = 0;
    m_length = 0;
}

// Returns the string to the shared empty text but leaves m_length alone, so each caller must set
// the length itself.
void PStringA::FreeBuffer()
{
    if (m_data != kSharedEmpty && m_data != nullptr)
        std::free(m_data);
    m_data = const_cast<char *>(kSharedEmpty);
    m_capacity = 0;
}

bool PStringA::HasSharedEmpty() const
{
    return m_data == kSharedEmpty;
}

void PStringA::AssignBytes(const char *text, int32_t count)
{
    if (text == m_data)
        return;
    // Assigning nothing to a string that has never allocated keeps it on the shared text instead
    // of allocating a buffer just for a terminator.
    if (HasSharedEmpty() && count == 0)
        return;
    Reserve(count + 1);
    SetChars(text, count);
}

PStringA &PStringA::operator=(const PStringA &other)
{
    if (&other != this)
        AssignBytes(other.m_data, other.m_length);
    return *this;
}

// The target keeps its own m_extra; only buffer, capacity and length change hands.
PStringA &PStringA::operator=(PStringA &&other) noexcept
{
    if (&other == this)
        return *this;
    FreeBuffer();
    m_data = other.m_data;
    m_capacity = other.m_capacity;
    m_length = other.m_length;
    other.m_data = const_cast<char *>(kSharedEmpty);
    other.m_capacity = 0;
    other.m_length = 0;
    return *this;
}

PStringA &PStringA::operator=(const char *text)
{
    AssignBytes(text == nullptr ? kSharedEmpty : text, ByteLength(text));
    return *this;
}

// Discards the old contents. The count is in bytes and includes the terminator, so a text of n
// characters needs n + 1.
void PStringA::AllocBuffer(int32_t count)
{
    FreeBuffer();
    m_length = 0;
    if (count <= 0)
        return;
    m_data = AllocateBytes(count);
    m_data[0] = 0;
    m_capacity = count;
}

// Makes room for count bytes, terminator included, and keeps the present text. It never shrinks.
// Each growth adds a fixed margin, m_extra plus kSpareRoom, rather than a proportion of the size,
// so a larger m_extra means fewer reallocations over many small appends.
void PStringA::Reserve(int32_t count)
{
    if (m_capacity >= count)
        return;
    int64_t want = int64_t(count) + (m_extra > 0 ? m_extra : 0) + kSpareRoom;
    // The shared empty text did not come from malloc and must not reach realloc, so the first
    // growth allocates afresh.
    if (HasSharedEmpty()) {
        m_data = AllocateBytes(want);
        m_data[0] = 0;
        m_length = 0;
    } else {
        if (want > INT32_MAX)
            OutOfMemory();
        void *p = std::realloc(m_data, static_cast<size_t>(want));
        if (p == nullptr)
            OutOfMemory();
        m_data = static_cast<char *>(p);
    }
    m_capacity = static_cast<int32_t>(want);
}

void PStringA::SetChars(const char *text, int32_t count)
{
    if (count <= 0) {
        // The shared text is read-only and already empty, so the terminator is written only into
        // an owned buffer.
        if (!HasSharedEmpty())
            m_data[0] = 0;
        m_length = 0;
        return;
    }
    Reserve(count + 1);
    // memmove, because the text may overlap this string's own buffer.
    std::memmove(m_data, text, static_cast<size_t>(count));
    m_data[count] = 0;
    m_length = count;
}

void PStringA::ResetBuffer(int32_t count)
{
    AllocBuffer(count);
}

// ---- comparison ----

int PStringA::Compare(const char *text) const
{
    if (text == nullptr)
        text = kSharedEmpty;
    // Bytes are compared unsigned, so values from 0x80 up sort after ASCII whether or not plain
    // char is signed.
    const auto *a = reinterpret_cast<const unsigned char *>(m_data);
    const auto *b = reinterpret_cast<const unsigned char *>(text);
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    if (*a == *b)
        return 0;
    return *a < *b ? -1 : 1;
}

// Returns the difference of the first two lowered bytes that differ, so only the sign is
// meaningful, unlike the -1, 0 or 1 of Compare. The folding follows the C locale setting and works
// byte by byte.
int PStringA::CompareNoCase(const char *text) const
{
    if (text == nullptr)
        text = kSharedEmpty;
    const auto *a = reinterpret_cast<const unsigned char *>(m_data);
    const auto *b = reinterpret_cast<const unsigned char *>(text);
    for (;; ++a, ++b) {
        int ca = std::tolower(*a);
        int cb = std::tolower(*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

// ---- extraction ----

PStringA PStringA::Mid(int32_t start, int32_t count) const
{
    if (start < 0)
        start = 0;
    if (start >= m_length || count <= 0)
        return PStringA();
    // Comparing with the remainder avoids adding start and count, which could overflow. With
    // length 5, start 3 and count 10, count becomes 2.
    if (count > m_length - start)
        count = m_length - start;
    return PStringA(m_data + start, count);
}

PStringA PStringA::BeforeFirst(char c) const
{
    int32_t at = Find(c);
    return PStringA(m_data, at < 0 ? m_length : at);
}

PStringA PStringA::BeforeFirst(const char *text) const
{
    int32_t at = Find(text);
    return PStringA(m_data, at < 0 ? m_length : at);
}

PStringA PStringA::AfterFirst(char c) const
{
    int32_t at = Find(c);
    if (at < 0)
        return PStringA();
    return PStringA(m_data + at + 1, m_length - at - 1);
}

// When the text is not found the whole string is returned, whereas AfterFirst returns an empty
// one.
PStringA PStringA::AfterLast(const char *text) const
{
    int32_t at = FindLast(text);
    if (at < 0)
        return PStringA(m_data, m_length);
    int32_t from = at + ByteLength(text);
    return PStringA(m_data + from, m_length - from);
}

// ---- search ----

int32_t PStringA::Find(const char *text) const
{
    int32_t n = ByteLength(text);
    if (n == 0)
        return 0;
    return ptext::Find(m_data, m_length, 0, text, n);
}

int32_t PStringA::Find(char c) const
{
    return ptext::FindChar(m_data, m_length, c);
}

int32_t PStringA::FindLast(const char *text) const
{
    return ptext::FindLast(m_data, m_length, text, ByteLength(text));
}

int32_t PStringA::Count(int32_t start, const char *text) const
{
    if (start < 0)
        start = 0;
    if (start > m_length)
        return 0;
    return ptext::Count(m_data, m_length, start, text, ByteLength(text));
}

// ---- editing ----

PStringA &PStringA::Empty()
{
    if (!HasSharedEmpty())
        m_data[0] = 0;
    m_length = 0;
    return *this;
}

void PStringA::AppendChars(const char *text, int32_t count)
{
    if (count <= 0)
        return;
    int64_t needed = int64_t(m_length) + count + 1;
    if (needed > INT32_MAX)
        OutOfMemory();
    // The text may be part of this string; growing would move it.
    const std::less<const char *> before;
    // std::less gives a total order even for pointers into unrelated buffers, which the built-in <
    // does not promise.
    const bool inside = !HasSharedEmpty() && !before(text, m_data) && before(text, m_data + m_capacity);
    // The offset is taken before Reserve because realloc may free the old block. Appending from
    // the second character of "abc" gives offset 1 and count 2; the source is then found again at
    // m_data + 1 and the result is "abcbc".
    const ptrdiff_t offset = inside ? text - m_data : 0;
    Reserve(static_cast<int32_t>(needed));
    if (inside)
        text = m_data + offset;
    std::memmove(m_data + m_length, text, static_cast<size_t>(count));
    m_length += count;
    m_data[m_length] = 0;
}

void PStringA::InsertChars(int32_t index, const char *text, int32_t count)
{
    if (index < 0 || index > m_length || count <= 0)
        return;
    int64_t needed = int64_t(m_length) + count + 1;
    if (needed > INT32_MAX)
        OutOfMemory();
    // The copy is needed even without reallocation: the source may lie in this buffer, and opening
    // the gap would shift it.
    const std::string copy(text, static_cast<size_t>(count));
    Reserve(static_cast<int32_t>(needed));
    // The extra 1 moves the terminator along with the tail, so none is written afterwards.
    std::memmove(m_data + index + count, m_data + index, static_cast<size_t>(m_length - index + 1));
    std::memcpy(m_data + index, copy.data(), static_cast<size_t>(count));
    m_length += count;
}

PStringA &PStringA::Prepend(const char *text)
{
    InsertChars(0, text, ByteLength(text));
    return *this;
}

PStringA &PStringA::Prepend(char c)
{
    InsertChars(0, &c, 1);
    return *this;
}

PStringA &PStringA::Append(const char *text)
{
    AppendChars(text, ByteLength(text));
    return *this;
}

PStringA &PStringA::Append(char c)
{
    if (m_length >= INT32_MAX - 1)
        OutOfMemory();
    // Room for the new character and the terminator.
    Reserve(m_length + 2);
    m_data[m_length++] = c;
    m_data[m_length] = 0;
    return *this;
}

PStringA &PStringA::Append(const PStringA &text)
{
    AppendChars(text.m_data, ByteLength(text.m_data));
    return *this;
}

PStringA &PStringA::Remove(int32_t index, int32_t count)
{
    if (index < 0 || index > m_length || count <= 0)
        return *this;
    if (count > m_length - index)
        count = m_length - index;
    if (count == 0)
        return *this;
    // Moves the tail and its terminator down. With length 5, index 1 and count 2, that is 3 bytes:
    // two characters and the 0.
    std::memmove(m_data + index, m_data + index + count, static_cast<size_t>(m_length - index - count + 1));
    m_length -= count;
    return *this;
}

PStringA &PStringA::RemoveLeft(int32_t count)
{
    return Remove(0, count);
}

PStringA &PStringA::Replace(int32_t start, const char *oldText, const char *newText)
{
    if (start < 0 || start >= m_length)
        return *this;
    const int32_t oldLength = ByteLength(oldText);
    if (oldLength == 0)
        return *this;
    const int32_t count = Count(start, oldText);
    if (count == 0)
        return *this;
    // Copies first: either text may point into this string's buffer.
    const std::string source(m_data, static_cast<size_t>(m_length));
    const std::string from(oldText, static_cast<size_t>(oldLength));
    const std::string to(newText == nullptr ? "" : newText);
    // Replacing "X" by "yy" in "aXbX" gives 4 + 2 * (2 - 1) = 6. The buffer is sized from this, so
    // ptext::Count must count matches just as the loop below steps through them, resuming after
    // the end of each match.
    const int64_t newLength = int64_t(m_length) + int64_t(count) * (int64_t(to.size()) - oldLength);
    if (newLength + 1 > INT32_MAX)
        OutOfMemory();
    Reserve(static_cast<int32_t>(newLength + 1));
    char *out = m_data;
    int32_t pos = 0;
    const int32_t length = static_cast<int32_t>(source.size());
    // The search begins at start while pos begins at 0, so text before start is copied unchanged.
    // Searching the source copy also means inserted text is never matched again.
    int32_t at = ptext::Find(source.data(), length, start, from.data(), oldLength);
    while (at >= 0) {
        std::memcpy(out, source.data() + pos, static_cast<size_t>(at - pos));
        out += at - pos;
        std::memcpy(out, to.data(), to.size());
        out += to.size();
        pos = at + oldLength;
        at = ptext::Find(source.data(), length, pos, from.data(), oldLength);
    }
    std::memcpy(out, source.data() + pos, static_cast<size_t>(length - pos));
    out += length - pos;
    *out = 0;
    m_length = static_cast<int32_t>(newLength);
    return *this;
}

PStringA &PStringA::Replace(const char *oldText, const char *newText)
{
    return Replace(0, oldText, newText);
}

PStringA &PStringA::MakeUpper()
{
    for (int32_t i = 0; i < m_length; ++i)
        m_data[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(m_data[i])));
    return *this;
}

// ---- formatting and numbers ----

PStringA &PStringA::PrintfV(const char *format, va_list args)
{
    if (format == nullptr)
        return Empty();
    // Formatted into a scratch string first: an argument may be this string's own text.
    int64_t size = int64_t(m_length) + ByteLength(format) + kFormatRoom + 1;
    PStringA scratch;
    for (;;) {
        if (size + 1 > INT32_MAX)
            OutOfMemory();
        scratch.Reserve(static_cast<int32_t>(size + 1));
        va_list ap;
        // vsnprintf uses up its va_list, so every retry needs a fresh copy of args.
        va_copy(ap, args);
        int result = std::vsnprintf(scratch.m_data, static_cast<size_t>(size), format, ap);
        va_end(ap);
        scratch.m_data[size] = 0;
        // The result excludes the terminator, so a result equal to size means the last character
        // was cut off. Starting at size 40, a 100-character result retries at 80 and then succeeds
        // at 160.
        if (result >= 0 && result < size) {
            scratch.m_length = result;
            break;
        }
        if (result < 0) {
            // An encoding error, not a short buffer: growing would never help.
            scratch.Empty();
            break;
        }
        size *= 2;
    }
    // Keeps at least the size of the last trial as capacity, even when the text itself is shorter.
    Reserve(static_cast<int32_t>(size + 1));
    SetChars(scratch.m_data, scratch.m_length);
    return *this;
}

PStringA &PStringA::Printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    PrintfV(format, args);
    va_end(args);
    return *this;
}

PStringA PStringA::Format(const char *format, ...)
{
    PStringA scratch;
    va_list args;
    va_start(args, format);
    scratch.PrintfV(format, args);
    va_end(args);
    // Returns a fresh copy, so the result's capacity follows the text length and not the larger
    // formatting buffer.
    return PStringA(scratch.m_data, scratch.m_length);
}

uint32_t PStringA::ToULong(int base) const
{
    return ptext::ToULong32(m_data, base);
}

double PStringA::ToDouble() const
{
    // Parses a leading number and ignores whatever follows it; text that does not start with a
    // number gives 0. The decimal point follows the C locale.
    return std::strtod(m_data, nullptr);
}
