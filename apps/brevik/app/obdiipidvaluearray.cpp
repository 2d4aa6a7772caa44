#include "brevik/app/obdiipidvaluearray.h"

#include <algorithm>

#include <wx/debug.h>

void ObdiiPidValueArray::Add(const ObdiiPidValue &value, uint32_t count)
{
    m_values.insert(m_values.end(), count, value);
}

const ObdiiPidValue *ObdiiPidValueArray::Item(uint32_t index) const
{
    if (index >= m_values.size())
        return nullptr;
    return &m_values[index];
}

ObdiiPidValue *ObdiiPidValueArray::Item(uint32_t index)
{
    if (index >= m_values.size())
        return nullptr;
    return &m_values[index];
}

void ObdiiPidValueArray::RemoveAt(uint32_t index, uint32_t count)
{
    if (index >= m_values.size()) {
        wxFAIL_MSG(wxS("bad index in ObdiiPidValueArray::RemoveAt()"));
        return;
    }
    const size_t end = std::min<size_t>(m_values.size(), size_t(index) + count);
    m_values.erase(m_values.begin() + index, m_values.begin() + end);
}
