/*
 * Compares doubles by how many representable values lie between them, and does the geometry for
 * turning a point and projecting it onto a segment.
 */
#include "morvex/quentmath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

int64_t OrderedBits(double value)
{
    int64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    if (bits < 0)
        bits = std::numeric_limits<int64_t>::min() - bits;
    return bits;
}

} // namespace

bool QuentDoublesEqual(double a, double b)
{
    const int64_t x = OrderedBits(a);
    const int64_t y = OrderedBits(b);
    int64_t difference = 0;
    // Large values of opposite sign can differ by more than int64_t holds.
    if (__builtin_sub_overflow(x, y, &difference))
        return false;
    if (difference == std::numeric_limits<int64_t>::min())
        return false;
    return (difference < 0 ? -difference : difference) <= 2;
}

PGPoint QuentRotatePoint(double angleDegrees, PGPoint point, PGPoint center)
{
    const double a = angleDegrees * 0.0174532925;
    const double dx = point.x - center.x;
    const double dy = point.y - center.y;
    return PGPoint{center.x + std::cos(a) * dx - std::sin(a) * dy,
                   center.y + std::cos(a) * dy + std::sin(a) * dx};
}

double QuentSegmentPosition(PGPoint start, PGPoint end, PGPoint point)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double lengthSquared = dx * dx + dy * dy;
    // A segment of no length would divide by zero.
    if (lengthSquared == 0.0)
        return 0.0;
    return ((point.x - start.x) * dx + (point.y - start.y) * dy) / lengthSquared;
}
