#pragma once
// An ordered list of points, each held on its own and owned by the list: copying copies every
// point, clearing or removing deletes them.
#include <cstdint>
#include <memory>
#include <vector>

#include "pgraphics/pggeometry.h"

class wxArrayPGPoint {
public:
    wxArrayPGPoint() = default;
    wxArrayPGPoint(const wxArrayPGPoint &other) { *this = other; }
    wxArrayPGPoint &operator=(const wxArrayPGPoint &other)
    {
        if (this == &other)
            return *this;
        Clear();
        for (const auto &point : other.m_points)
            Add(*point);
        return *this;
    }

    uint32_t GetCount() const { return uint32_t(m_points.size()); }
    const PGPoint &Item(uint32_t index) const { return *m_points[index]; }
    PGPoint &Item(uint32_t index) { return *m_points[index]; }
    void Add(PGPoint point) { m_points.push_back(std::make_unique<PGPoint>(point)); }
    // Past the end does nothing.
    void RemoveAt(uint32_t index)
    {
        if (index < m_points.size())
            m_points.erase(m_points.begin() + index);
    }
    void Clear() { std::vector<std::unique_ptr<PGPoint>>().swap(m_points); }

private:
    std::vector<std::unique_ptr<PGPoint>> m_points;
};
