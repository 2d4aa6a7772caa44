#pragma once
// A gradient's colour stop (offset in percent 0-100 along the gradient) and the array that owns
// its stops: clearing or destroying it deletes them, copying copies each stop.
#include <cstdint>
#include <memory>
#include <vector>

#include "pgraphics/pgcolor.h"

struct QuentColorStop {
    double offset = 0.0;
    PGColor color;
};

class QuentColorStopArray {
public:
    QuentColorStopArray() = default;
    QuentColorStopArray(const QuentColorStopArray &other) { *this = other; }
    QuentColorStopArray &operator=(const QuentColorStopArray &other)
    {
        if (this == &other)
            return *this;
        RemoveAll();
        for (const auto &stop : other.m_stops)
            Add(*stop);
        return *this;
    }

    uint32_t GetCount() const { return uint32_t(m_stops.size()); }
    const QuentColorStop &GetAt(uint32_t index) const { return *m_stops[index]; }
    void Add(const QuentColorStop &stop) { m_stops.push_back(std::make_unique<QuentColorStop>(stop)); }
    void RemoveAll() { m_stops.clear(); }

private:
    std::vector<std::unique_ptr<QuentColorStop>> m_stops;
};
