#include "obdii/logfile/logdataframe.h"

#include <cwctype>
#include <new>

namespace {

// Equality ignoring case, unit by unit as the string class compares; ASCII folds without the
// locale, which keeps the per-value lookups of recording cheap.
char16_t Fold(char16_t c)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    wint_t mapped = std::towlower(wint_t(c));
    return mapped <= 0xFFFF ? char16_t(mapped) : c;
}

bool EqualsNoCase(const PString &a, const char16_t *b)
{
    const char16_t *p = a.GetData();
    for (;; ++p, ++b) {
        char16_t x = *p;
        char16_t y = *b;
        if (x == y) {
            if (x == 0)
                return true;
            continue;
        }
        if (x == 0 || y == 0)
            return false;
        if (x < 128 && y < 128) {
            if (x >= u'A' && x <= u'Z')
                x = char16_t(x + 32);
            if (y >= u'A' && y <= u'Z')
                y = char16_t(y + 32);
            if (x != y)
                return false;
            continue;
        }
        if (Fold(x) != Fold(y))
            return false;
    }
}

} // namespace

LogDataFrame::LogDataFrame() = default;

LogDataFrame::~LogDataFrame()
{
    Reset();
}

LogDataFrame *LogDataFrame::Clone() const
{
    LogDataFrame *copy = new (std::nothrow) LogDataFrame;
    if (!copy)
        return nullptr;
    copy->m_flags = m_flags;
    copy->m_text = m_text;
    copy->m_time = m_time;
    copy->SetGrowBy(GetValueCount());
    for (uint32_t i = 0; i < GetValueCount(); ++i)
        copy->AddValue(*GetValueAt(i));
    return copy;
}

void LogDataFrame::Reset()
{
    m_flags = 0;
    m_text.Empty();
    m_time = 0;
    for (uint32_t i = 0; i < m_values.GetCount(); ++i)
        delete static_cast<ObdiiPidValue *>(m_values[i]);
    m_values.RemoveAll();
}

void LogDataFrame::AddValue(ObdiiPidValue *value, bool take)
{
    if (!value)
        return;
    if (take) {
        m_values.Add(value);
        return;
    }
    AddValue(*value);
}

void LogDataFrame::AddValue(const ObdiiPidValue &value)
{
    m_values.Add(new ObdiiPidValue(value));
}

bool LogDataFrame::ResizeValues(uint32_t count)
{
    while (m_values.GetCount() > count) {
        const uint32_t last = m_values.GetCount() - 1;
        delete static_cast<ObdiiPidValue *>(m_values[last]);
        m_values.RemoveAt(last);
    }
    if (m_values.GetCount() < count)
        SetGrowBy(count - m_values.GetCount());
    while (m_values.GetCount() < count) {
        ObdiiPidValue *value = new (std::nothrow) ObdiiPidValue;
        const uint32_t before = m_values.GetCount();
        if (!value || m_values.Add(value) == before) {
            delete value;
            return false;
        }
    }
    return true;
}

bool LogDataFrame::FindValueIndex(const char16_t *uniqueId, uint32_t *index) const
{
    for (uint32_t i = 0; i < m_values.GetCount(); ++i) {
        if (EqualsNoCase(GetValueAt(i)->m_uniqueId, uniqueId ? uniqueId : u"")) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

bool LogDataFrame::GetValue(uint32_t index, ObdiiPidValue &out) const
{
    const ObdiiPidValue *value = GetValueAt(index);
    if (!value)
        return false;
    out = *value;
    return true;
}

bool LogDataFrame::GetValueByUniqueId(const char16_t *uniqueId, ObdiiPidValue &out) const
{
    uint32_t index = 0;
    return FindValueIndex(uniqueId, &index) && GetValue(index, out);
}

ObdiiPidValue *LogDataFrame::GetValueAt(uint32_t index) const
{
    if (index >= m_values.GetCount())
        return nullptr;
    return static_cast<ObdiiPidValue *>(m_values[index]);
}
