#pragma once
// The small pieces of geometry and file forms the drawn shapes share: points along and beside a
// segment, points and distances through a matrix, and point lists under a parent element.
#include <cairo.h>

#include <vector>

#include "base/xml/pxml.h"
#include "pgraphics/pggeometry.h"

class TiXmlNode;

namespace quentshape {

// The point `percent` per cent of the way from p to q (outside 0-100 it extrapolates).
PGPoint PointAtPercent(PGPoint p, PGPoint q, double percent);
// The end point moved sideways by the distance, at right angles to the travel from start to end:
// leftSide true moves it along (dy, -dx), the left of the travel on a y-down screen.
PGPoint OffsetEndPoint(PGPoint start, PGPoint end, double distance, bool leftSide);
PGPoint MapPoint(const cairo_matrix_t *matrix, PGPoint point);
PGPoint MapDistance(const cairo_matrix_t *matrix, PGPoint distance);
// The current path copied, then cleared; null when the context holds no path at all.
cairo_path_t *TakePath(cairo_t *cr);

// A point list: one "item" child per point, each with "x" and "y".
void WritePoints(TiXmlNode *parent, const char16_t *name, const std::vector<PGPoint> &points);
std::vector<PGPoint> ReadPoints(PXml &xml, PXmlNode parent, const char16_t *name);

} // namespace quentshape
