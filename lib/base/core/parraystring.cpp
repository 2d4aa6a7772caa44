#include "base/core/parraystring.h"

#include "base/text/pstring.h"

namespace {

const PString &StringAt(const void *slot)
{
    return **static_cast<PString *const *>(slot);
}

int CompareAscending(const void *a, const void *b)
{
    return StringAt(a).Compare(StringAt(b).GetData());
}

int CompareAscendingNoCase(const void *a, const void *b)
{
    return StringAt(a).CompareNoCase(StringAt(b).GetData());
}

int CompareDescending(const void *a, const void *b)
{
    return StringAt(b).Compare(StringAt(a).GetData());
}

int CompareDescendingNoCase(const void *a, const void *b)
{
    return StringAt(b).CompareNoCase(StringAt(a).GetData());
}

bool SameText(const PString &s, const char16_t *text, bool caseSensitive)
{
    return (caseSensitive ? s.Compare(text) : s.CompareNoCase(text)) == 0;
}

const char16_t *OrEmpty(const char16_t *text)
{
    return text ? text : u"";
}

} // namespace

PArrayString::PArrayString(const PArrayString &other)
{
    Append(other);
}

PArrayString &PArrayString::operator=(const PArrayString &other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    Append(other);
    return *this;
}

PArrayString::~PArrayString()
{
    RemoveAll();
}

void PArrayString::Append(const PArrayString &other)
{
    if (this == &other)
        return;
    for (uint32_t i = 0; i < other.GetCount(); ++i)
        m_strings.Add(new PString(*other.GetAt(i)));
}

uint32_t PArrayString::Add(const char16_t *text)
{
    return m_strings.Add(new PString(OrEmpty(text)));
}

uint32_t PArrayString::Add(const PString &text)
{
    return Add(text.GetData());
}

uint32_t PArrayString::InsertAt(const char16_t *text, uint32_t index)
{
    return m_strings.InsertAt(new PString(OrEmpty(text)), index);
}

uint32_t PArrayString::InsertAt(const PString &text, uint32_t index)
{
    return InsertAt(text.GetData(), index);
}

void PArrayString::RemoveAt(uint32_t index)
{
    if (index >= GetCount())
        return;
    delete GetAt(index);
    m_strings.RemoveAt(index);
}

// Deletes from the front, as removing one string at a time would, but frees the slots once.
void PArrayString::RemoveAll()
{
    for (uint32_t i = 0; i < GetCount(); ++i)
        delete GetAt(i);
    m_strings.RemoveAll();
}

bool PArrayString::Find(const char16_t *text, uint32_t *index, bool caseSensitive) const
{
    text = OrEmpty(text);
    for (uint32_t i = 0; i < GetCount(); ++i) {
        if (SameText(*GetAt(i), text, caseSensitive)) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

bool PArrayString::Find(const PString &text, uint32_t *index, bool caseSensitive) const
{
    return Find(text.GetData(), index, caseSensitive);
}

bool PArrayString::FindLast(const char16_t *text, uint32_t *index, bool caseSensitive) const
{
    text = OrEmpty(text);
    for (uint32_t i = GetCount(); i > 0; --i) {
        if (SameText(*GetAt(i - 1), text, caseSensitive)) {
            if (index)
                *index = i - 1;
            return true;
        }
    }
    return false;
}

bool PArrayString::FindLast(const PString &text, uint32_t *index, bool caseSensitive) const
{
    return FindLast(text.GetData(), index, caseSensitive);
}

void PArrayString::Sort(bool ascending, bool caseSensitive)
{
    if (ascending)
        Sort(caseSensitive ? CompareAscending : CompareAscendingNoCase);
    else
        Sort(caseSensitive ? CompareDescending : CompareDescendingNoCase);
}

void PArrayString::Sort(PArrayCompareFunc compare)
{
    m_strings.Sort(compare);
}

void PArrayString::RemoveDuplicates(bool caseSensitive)
{
    for (uint32_t i = 0; i < GetCount(); ++i) {
        const char16_t *text = GetAt(i)->GetData();
        uint32_t j = i + 1;
        while (j < GetCount()) {
            if (SameText(*GetAt(j), text, caseSensitive))
                RemoveAt(j);
            else
                ++j;
        }
    }
}
