#pragma once
// Free functions that extend the current path of a cairo context with shapes, and the small pieces
// of 2-D geometry the drawing code shares. None of them strokes or fills except
// PGStrokeAnimatedOutline: the caller hands the path to a brush and a pen. Angles of the layer's
// own are degrees; cairo's arcs take radians. y points down, so positive angles turn clockwise.
#include <cairo.h>
#include <cstdint>

#include "pgraphics/pgcolor.h"
#include "pgraphics/pggeometry.h"


// Corners of PGDrawRoundedRectangle's corner set.
enum : int {
    PG_CORNER_TOP_LEFT = 1,
    PG_CORNER_TOP_RIGHT = 2,
    PG_CORNER_BOTTOM_LEFT = 4,
    PG_CORNER_BOTTOM_RIGHT = 8,
    PG_CORNER_ALL = 15,
};

// Degrees to radians as the point rotation has always used it (slightly short of pi/180).
constexpr double kPGRotateDegreesToRadians = 0.0174532925;
constexpr double kPGDegreesToRadians = 0.017453292519943295;

// A closed ellipse of four cubic curves, starting and ending at (cx + rx, cy).
void PGDrawEllipse(cairo_t *cr, double cx, double cy, double rx, double ry);
// The elliptical arc of an SVG path from the current point to (x, y).
void PGArcTo(cairo_t *cr, double rx, double ry, double xAxisRotation, bool largeArc, bool sweep,
             double x, double y);
// One cubic curve of such an arc between two angles of the unit-circle space around (xc, yc).
void PGArcSegment(cairo_t *cr, double xc, double yc, double startAngle, double endAngle, double rx,
                  double ry, double xAxisRotation);
// An arc of the axis-aligned ellipse; a radius that is not above zero adds nothing.
void PGDrawEllipticalArc(cairo_t *cr, double cx, double cy, double rx, double ry, double startAngle,
                         double endAngle, bool negative);
void PGDrawRoundedRectangle(cairo_t *cr, double x, double y, double width, double height, double rx,
                            double ry, bool counterClockwise, int corners);
// The same with corners that are circular on the device whatever the scale.
void PGDrawRoundedRectangleUniform(cairo_t *cr, double x, double y, double width, double height,
                                   double radius, bool counterClockwise, int corners);
// Transforms every point of a path in place (a copy the caller owns).
void PGTransformPath(cairo_path_t *path, const cairo_matrix_t *matrix);
// An open smooth curve through the points; false when fewer than two points were given.
bool PGDrawSmoothCurve(cairo_t *cr, const PGPoint *points, int count, double tension);
// The length times the mean of the current matrix's two axis scales.
double PGUniformLineWidth(cairo_t *cr, double length);
// The singular values of the matrix's linear part.
void PGMatrixAxisScales(const cairo_matrix_t &matrix, double &major, double &minor);
// Replaces the current path by one whose points lie on whole device pixels.
void PGSnapPathToPixels(cairo_t *cr);
void PGRotatePoint(PGPoint &out, double angleDegrees, PGPoint point, PGPoint center);
// Bearing from one point to the other in degrees, 0 to 360: left 0, up 90, right 180, down 270.
double PGAngleBetweenPoints(PGPoint from, PGPoint to);
// Letterboxes a box of the aspect into the 0-100 space of a context scaled to the target.
void PGFitAspectRatio(cairo_t *cr, double pixelWidth, double pixelHeight, double aspectWidth,
                      double aspectHeight);
// Strokes the current path as two-colour dashes that crawl 2 pixels every period, and clears it.
void PGStrokeAnimatedOutline(cairo_t *cr, double pixelWidth, double pixelHeight, PGColor first,
                             PGColor second, int32_t periodMs);
