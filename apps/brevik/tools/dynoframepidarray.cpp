/*
 * Keeps captured values in one contiguous vector, where adding, removing and pairing all preserve
 * the order of capture.
 */
#include "brevik/tools/dynoframepidarray.h"

#include <algorithm>

#include <wx/debug.h>

void DynoFramePidArray::Add(const ObdiiPidValue &value, size_t count)
{
    m_values.insert(m_values.end(), count, value);
}

void DynoFramePidArray::RemoveAt(size_t index, size_t count)
{
    wxCHECK_RET(index < m_values.size(), wxS("bad index in DynoFramePidArray::RemoveAt()"));
    // Capping count at the size first keeps the sum from wrapping: with 5 values, index 3 and
    // count 10, last is min(5, 3 + 5) = 5.
    const size_t last = std::min(m_values.size(), index + std::min(count, m_values.size()));
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(index),
                   m_values.begin() + static_cast<std::ptrdiff_t>(last));
}

void DynoFramePidArray::PushPair(const ObdiiPidValue &value)
{
    if (m_values.size() < 2) {
        m_values.push_back(value);
        return;
    }
    m_values[0] = m_values[1];
    m_values[1] = value;
}
