#pragma once

#include <cstdarg>
#include <cstdint>

class wxString;
class wxCStrData;

// The program's wide string: UTF-16 code units in char16_t, always terminated by a 0 unit.
// A string that has never allocated points at a read-only shared empty text (capacity 0).
// Every string owns its buffer; copies never share. The length is kept explicitly.
class PString
{
public:
    // Characters added to every growth allocation besides the caller's need and extra.
    static constexpr int32_t kSpareRoom = 16;
    // Room added to the first trial size of a formatting pass.
    static constexpr int32_t kFormatRoom = 32;

    PString();
    explicit PString(int32_t count);
    PString(const char16_t *text);
    PString(const PString &other);
    PString(PString &&other) noexcept;
    PString(const wxString &text);
    PString(const wxCStrData &text);
    ~PString();

    PString &operator=(const PString &other);
    PString &operator=(PString &&other) noexcept;
    PString &operator=(const char16_t *text);
    PString &operator=(const wxString &text);
    PString &operator=(const wxCStrData &text);

    // Storage.
    void AllocBuffer(int32_t count);
    void Reserve(int32_t count);
    void SetChars(const char16_t *text, int32_t count);
    void SetExtra(int32_t extra) { m_extra = extra; }
    void ResetBuffer(int32_t count);

    const char16_t *GetData() const { return m_data; }
    const char16_t *c_str() const { return m_data; }
    operator const char16_t *() const { return m_data; }
    char16_t *operator[](int32_t index) { return m_data + index; }
    const char16_t *operator[](int32_t index) const { return m_data + index; }
    char16_t *ElementAt(int32_t index) { return m_data + index; }
    const char16_t *ElementAt(int32_t index) const { return m_data + index; }
    int32_t GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetExtra() const { return m_extra; }
    // True while the string still points at the class's shared empty text.
    bool HasSharedEmpty() const;

    // Comparison of 16-bit units.
    int Compare(const char16_t *text) const;
    int CompareNoCase(const char16_t *text) const;
    bool operator==(const char16_t *text) const { return Compare(text) == 0; }
    bool operator!=(const char16_t *text) const { return Compare(text) != 0; }
    bool operator==(const PString &other) const { return Compare(other.m_data) == 0; }
    bool operator!=(const PString &other) const { return Compare(other.m_data) != 0; }

    // Extraction.
    PString Left(int32_t count) const;
    PString Mid(int32_t start, int32_t count) const;
    PString BeforeFirst(char16_t c) const;
    PString BeforeFirst(const char16_t *text) const;
    PString BeforeLast(char16_t c) const;
    PString BeforeLast(const char16_t *text) const;
    PString AfterFirst(char16_t c) const;
    PString AfterFirst(const char16_t *text) const;
    PString AfterLast(char16_t c) const;

    // Search; -1 when not found.
    int32_t Find(const char16_t *text) const;
    int32_t Find(char16_t c) const;
    int32_t FindOneOf(const char16_t *set) const;
    int32_t FindLast(const char16_t *text) const;
    int32_t FindLast(char16_t c) const;
    int32_t Count(int32_t start, const char16_t *text) const;
    bool StartsWith(const char16_t *text) const;
    bool StartsWith(char16_t c) const;
    bool EndsWith(const char16_t *text) const;
    bool EndsWith(char16_t c) const;

    // Editing in place.
    PString &Empty();
    PString &Insert(int32_t index, const char16_t *text);
    PString &Prepend(const char16_t *text);
    PString &Prepend(char16_t c);
    PString &Append(const char16_t *text);
    PString &Append(char16_t c);
    PString &Append(const PString &text);
    PString &Append(const wxString &text);
    PString &Remove(int32_t index, int32_t count);
    PString &RemoveLeft(int32_t count);
    PString &RemoveRight(int32_t count);
    PString &Replace(int32_t start, const char16_t *oldText, const char16_t *newText);
    PString &Replace(const char16_t *oldText, const char16_t *newText);
    PString &Trim();
    PString &TrimLeft();
    PString &TrimRight();
    PString &Trim(const char16_t *set);
    PString &TrimLeft(const char16_t *set);
    PString &TrimRight(const char16_t *set);
    PString &MakeLower();
    PString &MakeUpper();

    // Formatting ("%s" takes char16_t text) and numbers.
    PString &Printf(const char16_t *format, ...);
    PString &PrintfV(const char16_t *format, va_list args);
    static PString Format(const char16_t *format, ...);
    PString &SetUInt(uint32_t value);
    int ToInt() const;
    int32_t ToLong(int base) const;
    uint32_t ToULong(int base) const;
    double ToDouble() const;

    // The same text as a toolkit string (surrogate pairs become single characters);
    // callers include <wx/string.h>.
    wxString ToWxString() const;

    PString &operator<<(const char16_t *text) { return Append(text); }
    PString &operator<<(const PString &text) { return Append(text); }
    PString &operator<<(char16_t c) { return Append(c); }
    PString &operator+=(const PString &text) { return Append(text); }
    PString &operator+=(const char16_t *text) { return Append(text); }
    PString &operator+=(char16_t c) { return Append(c); }

private:
    // A copy of exactly count characters, with the copy rule's capacity (count + 17).
    PString(const char16_t *text, int32_t count);
    void AssignWide(const char16_t *text, int32_t count);
    void AssignWx(const wxString &text);
    void AppendChars(const char16_t *text, int32_t count);
    void FreeBuffer();

    char16_t *m_data;
    int32_t m_capacity;
    int32_t m_length;
    int32_t m_extra;
};

// The reversed forms, so that text == string compares texts and never pointers.
inline bool operator==(const char16_t *left, const PString &right)
{
    return right.Compare(left) == 0;
}
inline bool operator!=(const char16_t *left, const PString &right)
{
    return right.Compare(left) != 0;
}

PString operator+(const PString &left, const PString &right);
PString operator+(const PString &left, const char16_t *right);
PString operator+(const char16_t *left, const PString &right);

// Length of a 0-terminated wide text; 0 for a null pointer.
int32_t WideLength(const char16_t *text);
