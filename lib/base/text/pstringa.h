#pragma once

#include <cstdarg>
#include <cstdint>

// The 8-bit twin of PString: bytes (UTF-8 or the system code page) where text leaves or
// enters the program. Same storage rules: a read-only shared empty text until the first
// allocation, an owned buffer afterwards, an explicit length.
class PStringA
{
public:
    static constexpr int32_t kSpareRoom = 16;
    static constexpr int32_t kFormatRoom = 32;

    PStringA();
    explicit PStringA(int32_t count);
    PStringA(const char *text);
    PStringA(const PStringA &other);
    PStringA(PStringA &&other) noexcept;
    ~PStringA();

    PStringA &operator=(const PStringA &other);
    PStringA &operator=(PStringA &&other) noexcept;
    PStringA &operator=(const char *text);

    // Storage.
    void AllocBuffer(int32_t count);
    void Reserve(int32_t count);
    void SetChars(const char *text, int32_t count);
    void SetExtra(int32_t extra) { m_extra = extra; }
    void ResetBuffer(int32_t count);

    const char *GetData() const { return m_data; }
    const char *c_str() const { return m_data; }
    operator const char *() const { return m_data; }
    char *operator[](int32_t index) { return m_data + index; }
    const char *operator[](int32_t index) const { return m_data + index; }
    char *ElementAt(int32_t index) { return m_data + index; }
    const char *ElementAt(int32_t index) const { return m_data + index; }
    int32_t GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetExtra() const { return m_extra; }
    bool HasSharedEmpty() const;

    // Comparison of bytes as unsigned values; Compare gives exactly -1, 0 or 1.
    int Compare(const char *text) const;
    int CompareNoCase(const char *text) const;
    // No equality operators: through the text conversion they would compare pointers.
    bool operator==(const char *text) const = delete;
    bool operator!=(const char *text) const = delete;

    // Extraction.
    PStringA Mid(int32_t start, int32_t count) const;
    PStringA BeforeFirst(char c) const;
    PStringA BeforeFirst(const char *text) const;
    PStringA AfterFirst(char c) const;
    PStringA AfterLast(const char *text) const;

    // Search; -1 when not found.
    int32_t Find(const char *text) const;
    int32_t Find(char c) const;
    int32_t FindLast(const char *text) const;
    int32_t Count(int32_t start, const char *text) const;

    // Editing in place.
    PStringA &Empty();
    PStringA &Prepend(const char *text);
    PStringA &Prepend(char c);
    PStringA &Append(const char *text);
    PStringA &Append(char c);
    PStringA &Append(const PStringA &text);
    PStringA &Remove(int32_t index, int32_t count);
    PStringA &RemoveLeft(int32_t count);
    PStringA &Replace(int32_t start, const char *oldText, const char *newText);
    PStringA &Replace(const char *oldText, const char *newText);
    PStringA &MakeUpper();

    // Formatting with the C library's 8-bit rules, and numbers.
    PStringA &Printf(const char *format, ...) __attribute__((format(printf, 2, 3)));
    PStringA &PrintfV(const char *format, va_list args) __attribute__((format(printf, 2, 0)));
    static PStringA Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
    uint32_t ToULong(int base) const;
    double ToDouble() const;

    PStringA &operator+=(const PStringA &text) { return Append(text); }
    PStringA &operator+=(const char *text) { return Append(text); }
    PStringA &operator+=(char c) { return Append(c); }

private:
    PStringA(const char *text, int32_t count);
    friend bool operator==(const char *, const PStringA &) = delete;
    friend bool operator!=(const char *, const PStringA &) = delete;
    void AssignBytes(const char *text, int32_t count);
    void AppendChars(const char *text, int32_t count);
    void InsertChars(int32_t index, const char *text, int32_t count);
    void FreeBuffer();

    char *m_data;
    int32_t m_capacity;
    int32_t m_length;
    int32_t m_extra;
};
