#pragma once
// Copies of captured parameter values, in capture order: the speed samples of a pull and the
// sample pairs of the final drive ratio measurement.
#include <cstddef>
#include <vector>

#include "obdii/pids/obdiipidvalue.h"

class DynoFramePidArray
{
public:
    size_t GetCount() const { return m_values.size(); }
    bool IsEmpty() const { return m_values.empty(); }
    ObdiiPidValue &operator[](size_t index) { return m_values[index]; }
    const ObdiiPidValue &operator[](size_t index) const { return m_values[index]; }
    ObdiiPidValue &Last() { return m_values.back(); }
    const ObdiiPidValue &Last() const { return m_values.back(); }

    // Adds count copies of value at the end.
    void Add(const ObdiiPidValue &value, size_t count = 1);
    // Removes count entries from index on; an index at or past the end removes nothing and
    // raises the toolkit's assertion.
    void RemoveAt(size_t index, size_t count = 1);
    void Clear() { m_values.clear(); }

    // Keeps the last two values: while fewer than two are held the value is added, else the
    // newer one moves to entry 0 and the value becomes entry 1.
    void PushPair(const ObdiiPidValue &value);

private:
    std::vector<ObdiiPidValue> m_values;
};
