#pragma once
// One item of a drawn path (its type code and the points it holds) and the ordered list of items
// that owns them. Files may hold any type and any point count; drawing and editing code checks
// the count before reading a point.
#include <cstdint>
#include <memory>
#include <vector>

#include "morvex/core/quentpointarray.h"

struct QuentPathStruct {
    enum Type : int32_t {
        kMoveTo = 1,
        kLineTo = 2,
        kCurveTo = 3,
        kClose = 4,
        kArcTo = 5,
    };

    int32_t type = 0;
    wxArrayPGPoint points;
};

class QuentPathStructArray {
public:
    QuentPathStructArray() = default;
    QuentPathStructArray(const QuentPathStructArray &other) { *this = other; }
    QuentPathStructArray &operator=(const QuentPathStructArray &other)
    {
        if (this == &other)
            return *this;
        Clear();
        for (const auto &item : other.m_items)
            Add(*item);
        return *this;
    }

    uint32_t GetCount() const { return uint32_t(m_items.size()); }
    const QuentPathStruct &Item(uint32_t index) const { return *m_items[index]; }
    QuentPathStruct &Item(uint32_t index) { return *m_items[index]; }
    void Add(const QuentPathStruct &item) { m_items.push_back(std::make_unique<QuentPathStruct>(item)); }
    // Past the end does nothing.
    void RemoveAt(uint32_t index)
    {
        if (index < m_items.size())
            m_items.erase(m_items.begin() + index);
    }
    void Clear() { std::vector<std::unique_ptr<QuentPathStruct>>().swap(m_items); }

private:
    std::vector<std::unique_ptr<QuentPathStruct>> m_items;
};
