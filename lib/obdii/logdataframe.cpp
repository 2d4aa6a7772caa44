#include "obdii/logdataframe.h"

#include <new>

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

bool LogDataFrame::FindValueIndex(const char16_t *uniqueId, uint32_t *index) const
{
    for (uint32_t i = 0; i < m_values.GetCount(); ++i) {
        if (GetValueAt(i)->m_uniqueId.CompareNoCase(uniqueId ? uniqueId : u"") == 0) {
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
