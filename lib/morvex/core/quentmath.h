#pragma once
// The engine's comparison of doubles for change (within 2 units in the last place, ordered bit
// patterns) and its point geometry.
#include "pgraphics/pggeometry.h"

bool QuentDoublesEqual(double a, double b);
// The point rotated about the centre by the angle in degrees (positive turns x towards y).
PGPoint QuentRotatePoint(double angleDegrees, PGPoint point, PGPoint center);
// Where the point's projection lies along the segment: 0 at the start, 1 at the end.
double QuentSegmentPosition(PGPoint start, PGPoint end, PGPoint point);
double QuentDistance(PGPoint p, PGPoint q);
// 0 gives p, 100 gives q; other percentages extrapolate.
PGPoint QuentPointAtPercent(PGPoint p, PGPoint q, double percent);
// The end point moved by distance at right angles to the travel from start: to the right of it
// on the y-down screen when side is false, to the left when true.
PGPoint QuentOffsetEndPoint(PGPoint start, PGPoint end, double distance, bool side);
// A vertical segment divides by 1e-7.
double QuentSlope(PGPoint s, PGPoint e);
// The projection of r onto the segment p-q as a fraction of its length, by the engine's angle
// rule (what slider objects map their points with).
double QuentProjectOnSegment(PGPoint p, PGPoint q, PGPoint r);
// Towards zero to three decimals (12.3456 gives 12.345, -1.2345 gives -1.234). A value already on
// the 0.001 grid up to the rounding of its decimal form stays as it is, so cutting twice cuts once.
double QuentTruncateToThousandths(double value);
