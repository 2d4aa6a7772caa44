#pragma once
// Conversions of the dashboards' double geometry to pixels. Values read from files can be
// anything: a conversion saturates at the 32-bit range and takes a value that is not a number
// (or infinite) as 0, where a plain cast would be undefined.
#include <cmath>
#include <cstdint>
#include <limits>

inline int32_t SaturatingTrunc(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Integer pixel sums and differences of saturated values, worked in 64 bits and saturated back.
inline int32_t SaturatingInt(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
