#pragma once
// An owning, ordered array of parameter value records, as the result events carry them. Copies
// are deep: a copied array holds its own records.
#include <cstdint>
#include <vector>

#include "obdii/pids/obdiipidvalue.h"

class ObdiiPidValueArray
{
public:
    ObdiiPidValueArray() = default;

    // Adds count copies of the value at the end (0 adds nothing).
    void Add(const ObdiiPidValue &value, uint32_t count = 1);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_values.size()); }
    bool IsEmpty() const { return m_values.empty(); }
    // The record at index, or null when the index is not below the count.
    const ObdiiPidValue *Item(uint32_t index) const;
    ObdiiPidValue *Item(uint32_t index);
    // Removes the records index .. index + count - 1. An index at or past the end removes nothing
    // and raises an assertion report; a range that runs past the end stops at the end.
    void RemoveAt(uint32_t index, uint32_t count = 1);
    void Clear() { m_values.clear(); }

private:
    std::vector<ObdiiPidValue> m_values;
};
