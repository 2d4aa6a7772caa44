/*
 * Implements a string of UTF-16 units in a malloc'd buffer of its own that ends with a 0. A string
 * without a buffer points at one shared, read-only empty text with capacity 0, so code that writes
 * must first get a buffer through Reserve or know that the length is above 0. Lengths and
 * capacities count 16-bit units in int32_t; sums that could pass that range are made in int64_t,
 * and a size that does not fit ends the process. Searching is left to ptext, formatting to
 * WideFormatV, and number reading mostly to the C library, which gets a narrowed ASCII copy.
 */
#include "base/text/pstring.h"

#include "base/text/pstringconv.h"
#include "base/text/ptextsearch.h"
#include "base/text/wideformat.h"

#include <wx/string.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <cwctype>
#include <string>

namespace
{

// Never written: every write path checks for it first, and it lives in read-only memory.
const char16_t kSharedEmpty[1] = {0};

// Aborts instead of returning, so callers go on without a failure path and no string is left half
// changed.
[[noreturn]] void OutOfMemory()
{
    std::fputs("PString: out of memory\n", stderr);
    std::abort();
}

char16_t *AllocateUnits(int64_t count)
{
    // count is 64-bit so that an oversized sum arrives here unwrapped and is refused before it is
    // narrowed into an int32_t capacity.
    if (count <= 0 || count > INT32_MAX)
        OutOfMemory();
    void *p = std::malloc(static_cast<size_t>(count) * sizeof(char16_t));
    if (p == nullptr)
        OutOfMemory();
    return static_cast<char16_t *>(p);
}

// iswspace answers by the process's C locale, so what the Trim methods without a set remove can
// depend on it.
bool IsWideSpace(char16_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

bool InSet(const char16_t *set, char16_t c)
{
    for (const char16_t *p = set; *p != 0; ++p) {
        if (*p == c)
            return true;
    }
    return false;
}

// Maps one unit to one unit, so changing case never changes a string's length. Halves of a
// surrogate pair are returned as they are, since neither is a character alone, and a result above
// 0xFFFF, which would need two units, leaves c unchanged.
char16_t MapCase(char16_t c, bool upper)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    wint_t mapped = upper ? std::towupper(static_cast<wint_t>(c)) : std::towlower(static_cast<wint_t>(c));
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

// The ASCII prefix of a wide text, for the C library's number parsers.
std::string AsciiPrefix(const char16_t *text, int32_t length)
{
    std::string s;
    s.reserve(static_cast<size_t>(length));
    // A 0 or the first non-ASCII unit ends the copy, so "12" followed by a euro sign is parsed as
    // 12.
    for (int32_t i = 0; i < length && text[i] != 0 && text[i] < 0x80; ++i)
        s.push_back(static_cast<char>(text[i]));
    return s;
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int32_t ClampToInt32(long long value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The toolkit's wide characters are code points; ours are UTF-16 units.
std::u16string FromWxChars(const wchar_t *p)
{
    std::u16string out;
    if (p == nullptr)
        return out;
    for (; *p != 0; ++p) {
        auto c = static_cast<uint32_t>(*p);
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else if (c <= 0x10FFFF) {
            // Code points above 0xFFFF become a surrogate pair. U+1F600 minus 0x10000 is 0xF600;
            // its upper bits give 0xD83D and its low ten bits 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(u'\xFFFD');
        }
    }
    return out;
}

std::u16string FromWx(const wxString &text)
{
    // wc_str may return an object that owns the converted characters, so it is held in a local
    // while they are read.
    auto chars = text.wc_str();
    return FromWxChars(static_cast<const wchar_t *>(chars));
}

} // namespace

// operator= calls this with a null text and pairs the answer with the empty text, so null has to
// count as length 0.
int32_t WideLength(const char16_t *text)
{
    return ptext::Length(text);
}

// ---- construction and storage ----

PString::PString()
    : m_data(const_cast<char16_t *>(kSharedEmpty)), m_capacity(0), m_length(0), m_extra(0)
{
}

// The string starts out empty: count only sets how much room is allocated, and a count of 0 or
// less allocates nothing.
PString::PString(int32_t count) : PString()
{
    if (count > 0)
        AllocBuffer(count + kSpareRoom);
}

// Copies exactly count units, so text needs no terminator and may hold 0 characters. With a count
// of 0 or less text is not read at all.
PString::PString(const char16_t *text, int32_t count) : PString()
{
    if (count > 0) {
        AllocBuffer(count + 1 + kSpareRoom);
        SetChars(text, count);
    }
}

PString::PString(const char16_t *text) : PString(text, WideLength(text)) {}

// Goes by m_length and not by the terminator, so 0 characters inside the text are copied too.
PString::PString(const PString &other) : PString(other.m_data, other.m_length) {}

PString::PString(PString &&other) noexcept
    : m_data(other.m_data), m_capacity(other.m_capacity), m_length(other.m_length), m_extra(0)
{
    // The source goes back to the shared empty text; otherwise both destructors would free the
    // same buffer.
    other.m_data = const_cast<char16_t *>(kSharedEmpty);
    other.m_capacity = 0;
    other.m_length = 0;
}

PString::PString(const wxString &text) : PString()
{
    std::u16string units = FromWx(text);
    if (!units.empty()) {
        AllocBuffer(static_cast<int32_t>(units.size()) + 1 + kSpareRoom);
        SetChars(units.data(), static_cast<int32_t>(units.size()));
    }
}

PString::PString(const wxCStrData &text) : PString(text.AsString()) {}

PString::~PString()
{
    FreeBuffer();
    m_data = nullptr;
    m_capacity = 0;
    m_length = 0;
}

// Leaves m_length untouched, so a caller has to set it before the string is used again.
void PString::FreeBuffer()
{
    if (m_data != kSharedEmpty && m_data != nullptr)
        std::free(m_data);
    m_data = const_cast<char16_t *>(kSharedEmpty);
    m_capacity = 0;
}

// Tells whether the string has no buffer, which is not the same as being empty: after Empty() on
// an owned buffer the length is 0 but this is false.
bool PString::HasSharedEmpty() const
{
    return m_data == kSharedEmpty;
}

void PString::AssignWide(const char16_t *text, int32_t count)
{
    if (text == m_data)
        return;
    // An empty text assigned to a string without a buffer allocates nothing. In other cases an
    // owned buffer is reused, so assignment never shrinks the capacity.
    if (HasSharedEmpty() && count == 0)
        return;
    // A text inside this buffer always fits it, so Reserve cannot move it away.
    Reserve(count + 1);
    SetChars(text, count);
}

PString &PString::operator=(const PString &other)
{
    if (&other != this)
        AssignWide(other.m_data, other.m_length);
    return *this;
}

PString &PString::operator=(PString &&other) noexcept
{
    // Must come before FreeBuffer, which would otherwise free the very buffer that is about to be
    // taken over. m_extra is not taken over: it stays with this string.
    if (&other == this)
        return *this;
    FreeBuffer();
    m_data = other.m_data;
    m_capacity = other.m_capacity;
    m_length = other.m_length;
    other.m_data = const_cast<char16_t *>(kSharedEmpty);
    other.m_capacity = 0;
    other.m_length = 0;
    return *this;
}

PString &PString::operator=(const char16_t *text)
{
    AssignWide(text == nullptr ? kSharedEmpty : text, WideLength(text));
    return *this;
}

void PString::AssignWx(const wxString &text)
{
    // The conversion makes a separate copy, so the assignment below cannot overlap this string's
    // buffer.
    std::u16string units = FromWx(text);
    AssignWide(units.c_str(), static_cast<int32_t>(units.size()));
}

PString &PString::operator=(const wxString &text)
{
    AssignWx(text);
    return *this;
}

PString &PString::operator=(const wxCStrData &text)
{
    AssignWx(text.AsString());
    return *this;
}

// Discards the old text, unlike Reserve, which keeps it. count includes the terminator's unit;
// with 0 or less the string falls back to the shared empty text.
void PString::AllocBuffer(int32_t count)
{
    FreeBuffer();
    m_length = 0;
    if (count <= 0)
        return;
    m_data = AllocateUnits(count);
    m_data[0] = 0;
    m_capacity = count;
}

// Makes room for count units, terminator included, and keeps the contents. It may move the buffer,
// so a pointer into the old one is no longer valid after a call that grows it.
void PString::Reserve(int32_t count)
{
    if (m_capacity >= count)
        return;
    // Spare room is added so that a run of short appends does not reallocate each time. The sum is
    // 64-bit, as count may lie close to INT32_MAX.
    int64_t want = int64_t(count) + (m_extra > 0 ? m_extra : 0) + kSpareRoom;
    // The shared empty text did not come from malloc, so it must not reach realloc; a first buffer
    // is allocated instead.
    if (HasSharedEmpty()) {
        m_data = AllocateUnits(want);
        m_data[0] = 0;
        m_length = 0;
    } else {
        if (want > INT32_MAX)
            OutOfMemory();
        void *p = std::realloc(m_data, static_cast<size_t>(want) * sizeof(char16_t));
        if (p == nullptr)
            OutOfMemory();
        m_data = static_cast<char16_t *>(p);
    }
    m_capacity = static_cast<int32_t>(want);
}

void PString::SetChars(const char16_t *text, int32_t count)
{
    if (count <= 0) {
        // The shared empty text is read-only and already ends at index 0, so only an owned buffer
        // gets a terminator here.
        if (!HasSharedEmpty())
            m_data[0] = 0;
        m_length = 0;
        return;
    }
    // A text inside this buffer always fits it, so growing here never moves it away.
    Reserve(count + 1);
    // memmove, because text may be a part of this same buffer and overlap its start.
    std::memmove(m_data, text, static_cast<size_t>(count) * sizeof(char16_t));
    m_data[count] = 0;
    m_length = count;
}

void PString::ResetBuffer(int32_t count)
{
    AllocBuffer(count);
}

// ---- comparison ----

int PString::Compare(const char16_t *text) const
{
    if (text == nullptr)
        text = kSharedEmpty;
    const char16_t *a = m_data;
    // Compares unit by unit by number, without the locale, up to the first difference or the first
    // 0. "abc" against "abd" gives 99 - 100 = -1. A surrogate half sorts below the units from
    // 0xE000 up, so this is not code point order.
    while (*a != 0 && *a == *text) {
        ++a;
        ++text;
    }
    return static_cast<int>(*a) - static_cast<int>(*text);
}

int PString::CompareNoCase(const char16_t *text) const
{
    if (text == nullptr)
        text = kSharedEmpty;
    const char16_t *a = m_data;
    for (;; ++a, ++text) {
        int ca = MapCase(*a, false);
        int cb = MapCase(*text, false);
        // When the units match and ca is 0, both texts have ended together and the difference
        // returned is 0.
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

// ---- extraction ----

PString PString::Left(int32_t count) const
{
    // A count beyond the end gives the whole string, and a negative one gives an empty string
    // through the constructor.
    if (count > m_length)
        count = m_length;
    return PString(m_data, count);
}

PString PString::Mid(int32_t start, int32_t count) const
{
    // A negative start is moved to 0 without shortening count: Mid(-2, 3) of "abcdef" gives "abc".
    if (start < 0)
        start = 0;
    if (start >= m_length || count <= 0)
        return PString();
    // Compared by subtraction, because start + count could overflow when count is INT32_MAX.
    if (count > m_length - start)
        count = m_length - start;
    return PString(m_data + start, count);
}

// When c does not occur, BeforeFirst and AfterLast give the whole string, while BeforeLast and
// AfterFirst give an empty one. For "a.b.c" and '.', they give "a", "c", "a.b" and "b.c" in that
// order.
PString PString::BeforeFirst(char16_t c) const
{
    int32_t at = Find(c);
    return PString(m_data, at < 0 ? m_length : at);
}

PString PString::BeforeFirst(const char16_t *text) const
{
    int32_t at = Find(text);
    return PString(m_data, at < 0 ? m_length : at);
}

PString PString::BeforeLast(char16_t c) const
{
    int32_t at = FindLast(c);
    return at <= 0 ? PString() : PString(m_data, at);
}

PString PString::BeforeLast(const char16_t *text) const
{
    int32_t at = FindLast(text);
    return at <= 0 ? PString() : PString(m_data, at);
}

PString PString::AfterFirst(char16_t c) const
{
    int32_t at = Find(c);
    if (at < 0)
        return PString();
    return PString(m_data + at + 1, m_length - at - 1);
}

PString PString::AfterFirst(const char16_t *text) const
{
    int32_t at = Find(text);
    if (at < 0)
        return PString();
    // Skips the whole of the text that was found. An empty text is found at 0 with length 0, so
    // the entire string is returned.
    int32_t from = at + WideLength(text);
    return PString(m_data + from, m_length - from);
}

PString PString::AfterLast(char16_t c) const
{
    int32_t at = FindLast(c);
    if (at < 0)
        return PString(m_data, m_length);
    return PString(m_data + at + 1, m_length - at - 1);
}

// ---- search ----

int32_t PString::Find(const char16_t *text) const
{
    int32_t n = WideLength(text);
    // An empty text counts as found at 0, even in an empty string. StartsWith and EndsWith answer
    // false for it.
    if (n == 0)
        return 0;
    return ptext::Find(m_data, m_length, 0, text, n);
}

int32_t PString::Find(char16_t c) const
{
    return ptext::FindChar(m_data, m_length, c);
}

int32_t PString::FindOneOf(const char16_t *set) const
{
    if (set == nullptr)
        return -1;
    // The string is the outer loop, so the result is the lowest position in the string, whatever
    // the order of characters in set.
    for (int32_t i = 0; i < m_length; ++i) {
        if (InSet(set, m_data[i]))
            return i;
    }
    return -1;
}

int32_t PString::FindLast(const char16_t *text) const
{
    return ptext::FindLast(m_data, m_length, text, WideLength(text));
}

int32_t PString::FindLast(char16_t c) const
{
    return ptext::FindLastChar(m_data, m_length, c);
}

int32_t PString::Count(int32_t start, const char16_t *text) const
{
    if (start < 0)
        start = 0;
    if (start > m_length)
        return 0;
    return ptext::Count(m_data, m_length, start, text, WideLength(text));
}

bool PString::StartsWith(const char16_t *text) const
{
    int32_t n = WideLength(text);
    // The length is checked before EqualAt, so the comparison stays within this string.
    return n > 0 && n <= m_length && ptext::EqualAt(m_data, text, n);
}

bool PString::StartsWith(char16_t c) const
{
    return m_length > 0 && m_data[0] == c;
}

bool PString::EndsWith(const char16_t *text) const
{
    int32_t n = WideLength(text);
    return n > 0 && n <= m_length && ptext::EqualAt(m_data + m_length - n, text, n);
}

bool PString::EndsWith(char16_t c) const
{
    return m_length > 0 && m_data[m_length - 1] == c;
}

// ---- editing ----

PString &PString::Empty()
{
    // An owned buffer is kept for later use; only its first unit and the length change.
    if (!HasSharedEmpty())
        m_data[0] = 0;
    m_length = 0;
    return *this;
}

void PString::AppendChars(const char16_t *text, int32_t count)
{
    if (count <= 0)
        return;
    int64_t needed = int64_t(m_length) + count + 1;
    if (needed > INT32_MAX)
        OutOfMemory();
    // The text may be part of this string; growing would move it.
    const std::less<const char16_t *> before;
    // std::less gives a defined order even for pointers into unrelated buffers, which a plain <
    // does not. The offset is taken before Reserve, because text may point into freed memory
    // afterwards.
    const bool inside = !HasSharedEmpty() && !before(text, m_data) && before(text, m_data + m_capacity);
    const ptrdiff_t offset = inside ? text - m_data : 0;
    Reserve(static_cast<int32_t>(needed));
    if (inside)
        text = m_data + offset;
    // Only count units are copied and the terminator is written separately. When "ab" is appended
    // to itself, the copy overwrites the old terminator, so the source no longer ends where it
    // did.
    std::memmove(m_data + m_length, text, static_cast<size_t>(count) * sizeof(char16_t));
    m_length += count;
    m_data[m_length] = 0;
}

PString &PString::Append(const char16_t *text)
{
    AppendChars(text, WideLength(text));
    return *this;
}

PString &PString::Append(char16_t c)
{
    // Keeps m_length + 2, the new character and the terminator, within int32_t.
    if (m_length >= INT32_MAX - 1)
        OutOfMemory();
    Reserve(m_length + 2);
    m_data[m_length++] = c;
    m_data[m_length] = 0;
    return *this;
}

PString &PString::Append(const PString &text)
{
    // Measured up to the first 0 character, whereas the copy constructor uses m_length.
    AppendChars(text.m_data, WideLength(text.m_data));
    return *this;
}

PString &PString::Append(const wxString &text)
{
    std::u16string units = FromWx(text);
    AppendChars(units.data(), static_cast<int32_t>(units.size()));
    return *this;
}

PString &PString::Insert(int32_t index, const char16_t *text)
{
    // An index equal to the length is allowed and appends; one outside the string changes nothing.
    if (index < 0 || index > m_length)
        return *this;
    int32_t n = WideLength(text);
    if (n == 0)
        return *this;
    int64_t needed = int64_t(m_length) + n + 1;
    if (needed > INT32_MAX)
        OutOfMemory();
    // The text may be part of this string, which is about to move and shift.
    std::u16string copy(text, static_cast<size_t>(n));
    Reserve(static_cast<int32_t>(needed));
    // The extra unit takes the terminator along. Inserting "XY" at 1 in "abc" moves three units,
    // "bc" and the 0, from index 1 to 3, which gives "aXYbc".
    std::memmove(m_data + index + n, m_data + index, static_cast<size_t>(m_length - index + 1) * sizeof(char16_t));
    std::memcpy(m_data + index, copy.data(), static_cast<size_t>(n) * sizeof(char16_t));
    m_length += n;
    return *this;
}

PString &PString::Prepend(const char16_t *text)
{
    return Insert(0, text);
}

PString &PString::Prepend(char16_t c)
{
    const char16_t text[2] = {c, 0};
    if (c == 0) {
        // A 0 character cannot travel as text; insert it by hand.
        Reserve(m_length + 2);
        std::memmove(m_data + 1, m_data, static_cast<size_t>(m_length + 1) * sizeof(char16_t));
        m_data[0] = 0;
        ++m_length;
        return *this;
    }
    return Insert(0, text);
}

PString &PString::Remove(int32_t index, int32_t count)
{
    if (index < 0 || index > m_length || count <= 0)
        return *this;
    if (count > m_length - index)
        count = m_length - index;
    // Also stops an empty string here, before anything is written to the shared empty text.
    if (count == 0)
        return *this;
    // Moves the tail down together with its terminator: Remove(1, 2) on "abcdef" moves four units,
    // "def" and the 0.
    std::memmove(m_data + index, m_data + index + count,
                 static_cast<size_t>(m_length - index - count + 1) * sizeof(char16_t));
    m_length -= count;
    return *this;
}

PString &PString::RemoveLeft(int32_t count)
{
    return Remove(0, count);
}

PString &PString::RemoveRight(int32_t count)
{
    if (count <= 0)
        return *this;
    // Covers the empty string as well, so the write below only happens when characters remain and
    // the buffer is owned.
    if (count >= m_length)
        return Empty();
    m_length -= count;
    m_data[m_length] = 0;
    return *this;
}

PString &PString::Replace(int32_t start, const char16_t *oldText, const char16_t *newText)
{
    if (start < 0 || start >= m_length)
        return *this;
    const int32_t oldLength = WideLength(oldText);
    if (oldLength == 0)
        return *this;
    // Counting first gives the final size, so the buffer grows at most once. Count has to find the
    // same matches, without overlap, as the loop below, or newLength would not fit what is
    // written.
    const int32_t count = Count(start, oldText);
    if (count == 0)
        return *this;
    // Copies first: either text may point into this string's buffer.
    const std::u16string source(m_data, static_cast<size_t>(m_length));
    const std::u16string from(oldText, static_cast<size_t>(oldLength));
    const std::u16string to(newText == nullptr ? u"" : newText);
    // Replacing "-" by "::" in "a-b-c" gives 5 + 2 * (2 - 1) = 7. A shorter new text makes the
    // difference negative, which is why it is computed signed.
    const int64_t newLength = int64_t(m_length) + int64_t(count) * (int64_t(to.size()) - oldLength);
    if (newLength + 1 > INT32_MAX)
        OutOfMemory();
    Reserve(static_cast<int32_t>(newLength + 1));
    char16_t *out = m_data;
    // Copying begins at 0 although the search begins at start, so the text before start is kept.
    int32_t pos = 0;
    const int32_t length = static_cast<int32_t>(source.size());
    int32_t at = ptext::Find(source.data(), length, start, from.data(), oldLength);
    while (at >= 0) {
        std::memcpy(out, source.data() + pos, static_cast<size_t>(at - pos) * sizeof(char16_t));
        out += at - pos;
        std::memcpy(out, to.data(), to.size() * sizeof(char16_t));
        out += to.size();
        // The search goes on behind the match in the source copy, never in the output, so
        // replacing "a" by "aa" ends and does not replace its own result.
        pos = at + oldLength;
        at = ptext::Find(source.data(), length, pos, from.data(), oldLength);
    }
    std::memcpy(out, source.data() + pos, static_cast<size_t>(length - pos) * sizeof(char16_t));
    out += length - pos;
    *out = 0;
    m_length = static_cast<int32_t>(newLength);
    return *this;
}

PString &PString::Replace(const char16_t *oldText, const char16_t *newText)
{
    return Replace(0, oldText, newText);
}

PString &PString::TrimLeft()
{
    int32_t n = 0;
    while (n < m_length && IsWideSpace(m_data[n]))
        ++n;
    // The leading characters are counted first and removed in one call, so the rest is moved only
    // once.
    return Remove(0, n);
}

PString &PString::TrimRight()
{
    int32_t n = 0;
    while (n < m_length && IsWideSpace(m_data[m_length - 1 - n]))
        ++n;
    return RemoveRight(n);
}

PString &PString::Trim()
{
    // The right side goes first, as that only shortens the string; the move on the left then has
    // fewer units to shift.
    TrimRight();
    return TrimLeft();
}

PString &PString::TrimLeft(const char16_t *set)
{
    // A null set trims nothing; it does not fall back to white space.
    if (set == nullptr)
        return *this;
    int32_t n = 0;
    while (n < m_length && InSet(set, m_data[n]))
        ++n;
    return Remove(0, n);
}

PString &PString::TrimRight(const char16_t *set)
{
    if (set == nullptr)
        return *this;
    int32_t n = 0;
    while (n < m_length && InSet(set, m_data[m_length - 1 - n]))
        ++n;
    return RemoveRight(n);
}

PString &PString::Trim(const char16_t *set)
{
    TrimRight(set);
    return TrimLeft(set);
}

PString &PString::MakeLower()
{
    // Needs no check for the shared empty text: its length is 0, so nothing is written.
    for (int32_t i = 0; i < m_length; ++i)
        m_data[i] = MapCase(m_data[i], false);
    return *this;
}

PString &PString::MakeUpper()
{
    for (int32_t i = 0; i < m_length; ++i)
        m_data[i] = MapCase(m_data[i], true);
    return *this;
}

// ---- formatting and numbers ----

PString &PString::PrintfV(const char16_t *format, va_list args)
{
    if (format == nullptr)
        return Empty();
    // Formatted into a scratch string first: an argument may be this string's own text.
    int64_t size = int64_t(m_length) + WideLength(format) + kFormatRoom + 1;
    PString scratch;
    for (;;) {
        if (size + 1 > INT32_MAX)
            OutOfMemory();
        scratch.Reserve(static_cast<int32_t>(size + 1));
        va_list ap;
        // Reading the arguments uses up a va_list, so each attempt works on a fresh copy.
        va_copy(ap, args);
        int32_t result = WideFormatV(scratch.m_data, static_cast<int32_t>(size), format, ap);
        va_end(ap);
        // Index size exists because size + 1 units were reserved, so the scratch text is
        // terminated even when the output was cut short.
        scratch.m_data[size] = 0;
        // A negative result, or one that leaves no room for the terminator, is taken as a buffer
        // too small and leads to another try at twice the size. size is 64-bit, so the doubling
        // cannot wrap before the limit is tested.
        if (result >= 0 && result < size) {
            scratch.m_length = result;
            scratch.m_data[result] = 0;
            break;
        }
        size *= 2;
    }
    // The arguments have been read by now, so this string's buffer may move even if one of them
    // pointed into it.
    Reserve(static_cast<int32_t>(size + 1));
    SetChars(scratch.m_data, scratch.m_length);
    return *this;
}

PString &PString::Printf(const char16_t *format, ...)
{
    va_list args;
    va_start(args, format);
    PrintfV(format, args);
    va_end(args);
    return *this;
}

PString PString::Format(const char16_t *format, ...)
{
    PString scratch;
    va_list args;
    va_start(args, format);
    scratch.PrintfV(format, args);
    va_end(args);
    // Returns a copy sized by the text's length instead of the scratch string with its larger
    // formatting buffer.
    return PString(scratch.m_data, scratch.m_length);
}

PString &PString::SetUInt(uint32_t value)
{
    // Ten digits, as in 4294967295, and the terminator fit. The call also swaps the shared empty
    // text for an owned buffer before the digits are written.
    Reserve(20);
    char16_t digits[12];
    int n = 0;
    do {
        // Digits come lowest first, 305 as '5', '0', '3', and are turned round in the loop below.
        // The do loop writes "0" for 0.
        digits[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; ++i)
        m_data[i] = digits[n - 1 - i];
    m_data[n] = 0;
    m_length = n;
    return *this;
}

int PString::ToInt() const
{
    std::string text = AsciiPrefix(m_data, m_length);
    // Parsed as long long and then clamped, so a number beyond 32 bits gives the nearest limit.
    // Text without a number gives 0.
    return ClampToInt32(std::strtoll(text.c_str(), nullptr, 10));
}

int32_t PString::ToLong(int base) const
{
    std::string text = AsciiPrefix(m_data, m_length);
    // base follows strtoll: with 0 the prefix decides, so "0x1F" gives 31.
    return ClampToInt32(std::strtoll(text.c_str(), nullptr, base));
}

uint32_t PString::ToULong(int base) const
{
    std::string text = AsciiPrefix(m_data, m_length);
    return ptext::ToULong32(text.c_str(), base);
}

double PString::ToDouble() const
{
    std::string text = AsciiPrefix(m_data, m_length);
    // strtod expects the decimal point of the current locale: where that is a comma, "1.5" is read
    // as 1. CNumberTextToDouble is the reader for C form.
    return std::strtod(text.c_str(), nullptr);
}

wxString PString::ToWxString() const
{
    return WideToWxString(m_data);
}

// ---- concatenation ----

namespace
{

// Built in one allocation of the copy rule's size (length + 17); empty stays shared.
PString Concatenate(const char16_t *left, const char16_t *right)
{
    // Added in 64 bits, since two long texts together may pass INT32_MAX.
    const int64_t total = int64_t(WideLength(left)) + WideLength(right);
    PString result;
    if (total == 0)
        return result;
    if (total + 1 > INT32_MAX)
        OutOfMemory();
    // Room for both texts and the terminator is made at once, so neither Append has to grow the
    // buffer.
    result.Reserve(static_cast<int32_t>(total + 1));
    result.Append(left).Append(right);
    return result;
}

} // namespace

PString operator+(const PString &left, const PString &right)
{
    return Concatenate(left.GetData(), right.GetData());
}

PString operator+(const PString &left, const char16_t *right)
{
    return Concatenate(left.GetData(), right);
}

PString operator+(const char16_t *left, const PString &right)
{
    return Concatenate(left, right.GetData());
}
