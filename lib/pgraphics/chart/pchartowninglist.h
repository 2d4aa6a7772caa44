#pragma once
// The chart's owning list of pointers: what is added belongs to the list and is deleted (through
// its virtual destructor) when it is removed and when the list goes. Every container of the chart
// model keeps its children in one.
#include <cstdint>

#include "base/core/parray.h"

template <typename T>
class PChartOwningList {
public:
    PChartOwningList() = default;
    ~PChartOwningList() { RemoveAll(); }
    PChartOwningList(const PChartOwningList &) = delete;
    PChartOwningList &operator=(const PChartOwningList &) = delete;

    uint32_t GetCount() const { return m_items.GetCount(); }
    // No bounds check: the caller keeps the index below the count.
    T *Get(uint32_t index) const { return m_items[index]; }
    void Add(T *item) { m_items.Add(item); }
    // Takes the pointer out first, so that the list is consistent while the object is deleted.
    void Remove(uint32_t index)
    {
        if (index >= m_items.GetCount())
            return;
        T *item = m_items[index];
        m_items.RemoveAt(index);
        delete item;
    }
    void RemoveAll()
    {
        while (m_items.GetCount() > 0)
            Remove(0);
    }

private:
    PArray<T *> m_items;
};
