#pragma once
// The engine's comparison of doubles for change (within 2 units in the last place, ordered bit
// patterns) and its point geometry.
#include "pgraphics/pggeometry.h"

bool QuentDoublesEqual(double a, double b);
// The point rotated about the centre by the angle in degrees (positive turns x towards y).
PGPoint QuentRotatePoint(double angleDegrees, PGPoint point, PGPoint center);
// Where the point's projection lies along the segment: 0 at the start, 1 at the end.
double QuentSegmentPosition(PGPoint start, PGPoint end, PGPoint point);
