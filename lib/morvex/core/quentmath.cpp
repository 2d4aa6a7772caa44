#include "morvex/core/quentmath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

int64_t OrderedBits(double value)
{
    int64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // Negative doubles have bit patterns that grow as the value falls, so they are mirrored below
    // zero. Then -0.0 maps to 0, the same as +0.0, and the smallest negative value maps to -1.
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
    // An overflow means the values have opposite signs and lie far apart, so they differ.
    if (__builtin_sub_overflow(x, y, &difference))
        return false;
    // This one value cannot be negated in 64 bits, so it must be caught before the absolute value
    // is taken.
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
    if (lengthSquared == 0.0)
        return 0.0;
    return ((point.x - start.x) * dx + (point.y - start.y) * dy) / lengthSquared;
}

double QuentDistance(PGPoint p, PGPoint q)
{
    return std::sqrt((q.y - p.y) * (q.y - p.y) + (q.x - p.x) * (q.x - p.x));
}

PGPoint QuentPointAtPercent(PGPoint p, PGPoint q, double percent)
{
    const double c = percent * 0.01;
    return PGPoint{p.x + c * (q.x - p.x), p.y + c * (q.y - p.y)};
}

PGPoint QuentOffsetEndPoint(PGPoint start, PGPoint end, double distance, bool side)
{
    const double length = QuentDistance(start, end);
    const double divisor = length == 0.0 ? 1e-8 : length;
    double d = distance;
    if (!side && end.x < start.x)
        d = -distance;
    if (side && end.x >= start.x)
        d = -distance;
    // The segment and the offset are the legs of a right triangle, and the result lies at the end
    // of its hypotenuse. From (0,0) to (10,0) with distance 5 and side false, the angle is
    // atan(0.5) and the radius sqrt(125), giving (10,5).
    double angle = std::asin((end.y - start.y) / divisor) + std::atan(d / divisor);
    // asin only covers directions towards larger x, so leftward travel is mirrored. Mirroring
    // swaps the sides, which is why the sign of d above depends on direction.
    if (start.x > end.x)
        angle = 3.14159265 - angle;
    const double radius = std::sqrt(length * length + d * d);
    return PGPoint{start.x + radius * std::cos(angle), start.y + radius * std::sin(angle)};
}

double QuentSlope(PGPoint s, PGPoint e)
{
    double dx = e.x - s.x;
    if (QuentDoublesEqual(dx, 0.0))
        dx = 1e-7;
    return (e.y - s.y) / dx;
}

double QuentProjectOnSegment(PGPoint p, PGPoint q, PGPoint r)
{
    // The line from n to p stands at right angles to the segment, so the sines below give the
    // distances of r from p and from q measured along it.
    const PGPoint n = QuentOffsetEndPoint(q, p, 10.0, false);
    const double a0 = std::atan(QuentSlope(n, p));
    const double a1 = std::atan(QuentSlope(r, p));
    const double a2 = std::atan(QuentSlope(r, q));
    const double a = QuentDistance(p, q);
    const double b = QuentDistance(p, r) * std::sin(std::fabs(a1 - a0));
    const double c = QuentDistance(q, r) * std::sin(std::fabs(a2 - a0));
    // A distance longer than the segment puts r outside it, and the nearer end gives the sign.
    // With p at 0, q at 10 and r at -5 on one line, b is 5 and c is 15, giving -0.5; r at 15 gives
    // 1.5.
    if (b > a || c > a)
        return b > c ? b / a : -(b / a);
    return b / a;
}

double QuentTruncateToThousandths(double value)
{
    double scaled = value * 1000.0;
    const double nearest = std::round(scaled);
    // 4.007 is 4006.9999999999995 thousandths in binary: that is 4007, not 4006.
    if (std::fabs(scaled - nearest) <= 8 * std::numeric_limits<double>::epsilon() * std::fabs(nearest))
        scaled = nearest;
    return std::trunc(scaled) / 1000.0;
}
