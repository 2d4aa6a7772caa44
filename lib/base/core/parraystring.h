#pragma once
// The owning list of strings: every insertion stores a new PString holding a copy of the text,
// every removal deletes it.
#include <cstdint>

#include "base/core/parray.h"

class PString;

class PArrayString {
public:
    PArrayString() = default;
    PArrayString(const PArrayString &other);
    PArrayString &operator=(const PArrayString &other);
    ~PArrayString();

    // Adds copies of other's strings at the end; nothing when other is this list.
    void Append(const PArrayString &other);
    // Add and InsertAt copy the text up to its first 0 character (null counts as empty) and
    // answer the new count; InsertAt clamps the index to the count.
    uint32_t Add(const char16_t *text);
    uint32_t Add(const PString &text);
    uint32_t InsertAt(const char16_t *text, uint32_t index);
    uint32_t InsertAt(const PString &text, uint32_t index);
    void RemoveAt(uint32_t index);
    void RemoveAll();

    uint32_t GetCount() const { return m_strings.GetCount(); }
    bool IsEmpty() const { return m_strings.IsEmpty(); }
    // No bounds check; the string lives until it is removed from the list.
    PString *GetAt(uint32_t index) const { return *m_strings.ElementAt(index); }

    // The first (Find) or last (FindLast) string equal to text, compared by 16-bit units or
    // ignoring case.
    bool Find(const char16_t *text, uint32_t *index = nullptr, bool caseSensitive = true) const;
    bool Find(const PString &text, uint32_t *index = nullptr, bool caseSensitive = true) const;
    bool FindLast(const char16_t *text, uint32_t *index = nullptr,
                  bool caseSensitive = true) const;
    bool FindLast(const PString &text, uint32_t *index = nullptr,
                  bool caseSensitive = true) const;

    void Sort(bool ascending = true, bool caseSensitive = true);
    // compare receives the addresses of two PString pointers.
    void Sort(PArrayCompareFunc compare);
    // Keeps the first of each string, in order.
    void RemoveDuplicates(bool caseSensitive = true);

private:
    PArray<PString *> m_strings;
};
