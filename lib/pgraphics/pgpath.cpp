/*
 * Builds and adjusts paths on a cairo context. Most functions only append to the current path and
 * leave filling or stroking to the caller; PGStrokeAnimatedOutline is the one that paints, and it
 * uses the path up. Rounded corners go through PGArcTo, which splits an arc into the Bézier pieces
 * PGArcSegment emits. cairo fixes path points by the matrix in force when they are added and keeps
 * the path across save and restore, so several functions switch the matrix briefly while building.
 */
#include "pgraphics/pgpath.h"

#include <algorithm>
#include <cmath>

#include "base/core/pclock.h"

namespace {

constexpr double kEllipseKappa = 0.5522847498;
// The 0.001 margin keeps rounding from splitting a quarter turn in two: 1.5708 x 0.63621 = 0.9994,
// rounded up to 1 piece.
constexpr double kArcSegmentsPerRadian = 0.6362147454811363; // 1 / (pi/2 + 0.001)
constexpr double kEightThirds = 2.6666666666666665;
constexpr double kOneThird = 0.3333333333333333;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kTwoPi = 6.283185307179586;

// Draws the edge up to one corner and the corner itself. The line point has to be where the arc
// begins, because PGArcTo starts at the current point; a square corner uses just the corner point.
void LineOrArc(cairo_t *cr, bool rounded, double rx, double ry, bool sweep, double lineX,
               double lineY, double arcX, double arcY, double cornerX, double cornerY)
{
    if (!rounded) {
        cairo_line_to(cr, cornerX, cornerY);
        return;
    }
    cairo_line_to(cr, lineX, lineY);
    PGArcTo(cr, rx, ry, 0.0, false, sweep, arcX, arcY);
}

// The direction counts under cairo's winding fill rule: a rectangle inside another one cuts a hole
// only when it runs the opposite way.
void PlainRectangle(cairo_t *cr, double x, double y, double w, double h, bool counterClockwise)
{
    cairo_move_to(cr, x, y);
    if (counterClockwise) {
        cairo_line_to(cr, x, y + h);
        cairo_line_to(cr, x + w, y + h);
        cairo_line_to(cr, x + w, y);
    } else {
        cairo_line_to(cr, x + w, y);
        cairo_line_to(cr, x + w, y + h);
        cairo_line_to(cr, x, y + h);
    }
    cairo_close_path(cr);
}

} // namespace

void PGDrawEllipse(cairo_t *cr, double cx, double cy, double rx, double ry)
{
    // The handles of the four quarter curves: with rx = 100 they reach about 55.2 from the axis
    // points.
    const double kx = kEllipseKappa * rx;
    const double ky = kEllipseKappa * ry;
    // Starting with a move opens a new subpath, so no line joins the ellipse to what was drawn
    // before. It then runs towards larger y first.
    cairo_move_to(cr, cx + rx, cy);
    cairo_curve_to(cr, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cairo_curve_to(cr, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cairo_curve_to(cr, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    cairo_close_path(cr);
}

void PGArcTo(cairo_t *cr, double rx, double ry, double xAxisRotation, bool largeArc, bool sweep,
             double x, double y)
{
    double x0 = 0.0;
    double y0 = 0.0;
    // The arc starts at the current point, so the caller must have set one; cairo reports 0, 0
    // when there is none.
    cairo_get_current_point(cr, &x0, &y0);
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // Equal end points determine no ellipse, and the chord length d below would be a zero divisor.
    if (x0 == x && y0 == y)
        return;
    if (rx == 0.0 || ry == 0.0) {
        cairo_line_to(cr, x, y);
        return;
    }
    const double phi = xAxisRotation * kPGDegreesToRadians;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Half the chord, then turned into the ellipse's own axes to test whether the radii can span
    // it.
    const double hx = (x0 - x) * 0.5;
    const double hy = (y0 - y) * 0.5;
    const double dx = cosPhi * hx + sinPhi * hy;
    const double dy = -sinPhi * hx + cosPhi * hy;
    const double lambda = dx * dx / (rx * rx) + dy * dy / (ry * ry);
    // Radii too small to reach both points grow until they just do. From (0,0) to (10,0) with both
    // radii 2, lambda is 25 / 4 = 6.25, the factor is 2.5 and the radii become 5, giving a half
    // circle.
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    // Both end points in the space where the ellipse is the unit circle.
    const double a0 = (cosPhi * x0 + sinPhi * y0) / rx;
    const double b0 = (-sinPhi * x0 + cosPhi * y0) / ry;
    const double a1 = (cosPhi * x + sinPhi * y) / rx;
    const double b1 = (-sinPhi * x + cosPhi * y) / ry;
    const double d = (a1 - a0) * (a1 - a0) + (b1 - b0) * (b1 - b0);
    // Distance from the chord's middle to the centre, in units of the chord length. For radii that
    // were just scaled up it is zero, and rounding could push it below, hence the max.
    double s = std::sqrt(std::max(0.0, 1.0 / d - 0.25));
    // Two circles pass through both points; the sign picks the centre on the side that gives the
    // asked arc size and direction.
    if (largeArc == sweep)
        s = -s;
    const double xc = (a0 + a1) * 0.5 - s * (b1 - b0);
    const double yc = (b0 + b1) * 0.5 + s * (a1 - a0);
    const double theta0 = std::atan2(b0 - yc, a0 - xc);
    const double theta1 = std::atan2(b1 - yc, a1 - xc);
    // Brings the turn to the sign that sweep asks for. From 3.0 to -3.0 radians the difference is
    // -6.0; with sweep it becomes about 0.283, the short way across the half-turn line.
    double delta = theta1 - theta0;
    if (delta < 0.0 && sweep)
        delta += kTwoPi;
    else if (delta > 0.0 && !sweep)
        delta -= kTwoPi;
    const int segments = static_cast<int>(std::ceil(std::fabs(delta) * kArcSegmentsPerRadian));
    for (int i = 0; i < segments; ++i) {
        // Both angles are computed from theta0, not added up piece by piece, so neighbouring
        // pieces meet and rounding does not build up.
        PGArcSegment(cr, xc, yc, theta0 + i * delta / segments, theta0 + (i + 1) * delta / segments,
                     rx, ry, xAxisRotation);
    }
}

// Emits one Bézier piece. The centre is in the unit circle space PGArcTo works in, already divided
// by the radii, not in user units. The current point must already be at startAngle, since only the
// two handles and the end point are passed on.
void PGArcSegment(cairo_t *cr, double xc, double yc, double startAngle, double endAngle, double rx,
                  double ry, double xAxisRotation)
{
    const double phi = xAxisRotation * kPGDegreesToRadians;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double h = (endAngle - startAngle) * 0.5;
    const double sinQuarter = std::sin(h * 0.5);
    // Equals 4/3 x tan(h / 2), the handle length on a unit circle. A quarter turn has h = pi/4 and
    // gives 0.5523, matching kEllipseKappa. Equal angles would divide zero by zero; PGArcTo makes
    // no piece for a zero turn.
    const double t = kEightThirds * sinQuarter * sinQuarter / std::sin(h);
    const double x1 = xc + std::cos(startAngle) - t * std::sin(startAngle);
    const double y1 = yc + std::sin(startAngle) + t * std::cos(startAngle);
    const double x3 = xc + std::cos(endAngle);
    const double y3 = yc + std::sin(endAngle);
    const double x2 = x3 + t * std::sin(endAngle);
    const double y2 = y3 - t * std::cos(endAngle);
    // Undoes the unit circle space: scale by the radii first, then rotate. The other order would
    // skew a rotated ellipse.
    auto tx = [&](double ux, double uy) { return cosPhi * rx * ux - sinPhi * ry * uy; };
    auto ty = [&](double ux, double uy) { return sinPhi * rx * ux + cosPhi * ry * uy; };
    cairo_curve_to(cr, tx(x1, y1), ty(x1, y1), tx(x2, y2), ty(x2, y2), tx(x3, y3), ty(x3, y3));
}

void PGDrawEllipticalArc(cairo_t *cr, double cx, double cy, double rx, double ry, double startAngle,
                         double endAngle, bool negative)
{
    // A zero radius would need a singular matrix, which would put the context in error for good.
    if (!(rx > 0.0) || !(ry > 0.0) || !std::isfinite(rx) || !std::isfinite(ry))
        return;
    // Draws a circle of the smaller radius and stretches the other axis about the centre. With cx
    // = 100, rx = 20, ry = 10 the matrix is x * 2 - 100: the centre stays at 100 and the circle's
    // edge at 110 lands on 120.
    const double r = std::min(rx, ry);
    cairo_matrix_t matrix;
    if (rx >= ry) {
        cairo_matrix_init_translate(&matrix, cx - (rx / ry) * cx, 0.0);
        cairo_matrix_scale(&matrix, rx / ry, 1.0);
    } else {
        cairo_matrix_init_translate(&matrix, 0.0, cy - (ry / rx) * cy);
        cairo_matrix_scale(&matrix, 1.0, ry / rx);
    }
    cairo_save(cr);
    // The angles therefore belong to the circle before stretching. Restoring the matrix keeps the
    // finished path, and a later stroke gets a pen that is not stretched.
    cairo_transform(cr, &matrix);
    if (negative)
        cairo_arc_negative(cr, cx, cy, r, startAngle, endAngle);
    else
        cairo_arc(cr, cx, cy, r, startAngle, endAngle);
    cairo_restore(cr);
}

void PGDrawRoundedRectangle(cairo_t *cr, double x, double y, double w, double h, double rx,
                            double ry, bool counterClockwise, int corners)
{
    // Limits the radii so that two corners on one side can at most meet: rx = 8 on a width of 10
    // becomes 5.
    rx = std::min(rx, w * 0.5);
    ry = std::min(ry, h * 0.5);
    // If only one radius is zero, the path still goes through PGArcTo, which then draws a straight
    // line along the edge.
    if (!(rx > 0.0) && !(ry > 0.0)) {
        PlainRectangle(cr, x, y, w, h, counterClockwise);
        return;
    }
    const bool topLeft = (corners & PG_CORNER_TOP_LEFT) != 0;
    const bool topRight = (corners & PG_CORNER_TOP_RIGHT) != 0;
    const bool bottomLeft = (corners & PG_CORNER_BOTTOM_LEFT) != 0;
    const bool bottomRight = (corners & PG_CORNER_BOTTOM_RIGHT) != 0;
    // Both directions start just past the top left corner and draw that corner last, so its arc
    // ends on the starting point and closing adds no visible edge.
    if (counterClockwise) {
        if (topLeft)
            cairo_move_to(cr, x, y + ry);
        else
            cairo_move_to(cr, x, y);
        LineOrArc(cr, bottomLeft, rx, ry, false, x, y + h - ry, x + rx, y + h, x, y + h);
        LineOrArc(cr, bottomRight, rx, ry, false, x + w - rx, y + h, x + w, y + h - ry, x + w, y + h);
        LineOrArc(cr, topRight, rx, ry, false, x + w, y + ry, x + w - rx, y, x + w, y);
        LineOrArc(cr, topLeft, rx, ry, false, x + rx, y, x, y + ry, x, y);
    } else {
        if (topLeft)
            cairo_move_to(cr, x + rx, y);
        else
            cairo_move_to(cr, x, y);
        // For a 100 x 50 rectangle at 0, 0 with radii 10 this runs from (10,0) to (90,0) and
        // curves to (100,10).
        LineOrArc(cr, topRight, rx, ry, true, x + w - rx, y, x + w, y + ry, x + w, y);
        LineOrArc(cr, bottomRight, rx, ry, true, x + w, y + h - ry, x + w - rx, y + h, x + w, y + h);
        LineOrArc(cr, bottomLeft, rx, ry, true, x + rx, y + h, x, y + h - ry, x, y + h);
        LineOrArc(cr, topLeft, rx, ry, true, x, y + ry, x + rx, y, x, y);
    }
    cairo_close_path(cr);
}

void PGDrawRoundedRectangleUniform(cairo_t *cr, double x, double y, double w, double h,
                                   double radius, bool counterClockwise, int corners)
{
    radius = std::min(radius, std::min(w * 0.5, h * 0.5));
    if (!(radius > 0.0)) {
        // Without rounding the shape stays in user space, with no detour through device units.
        PGDrawRoundedRectangle(cr, x, y, w, h, 0.0, 0.0, counterClockwise, corners);
        return;
    }
    cairo_save(cr);
    double dx = x;
    double dy = y;
    // The rectangle is carried to device units so that its corners stay circular on screen even
    // when x and y are scaled differently.
    cairo_user_to_device(cr, &dx, &dy);
    double dw = w;
    double dh = h;
    cairo_user_to_device_distance(cr, &dw, &dh);
    double rx = radius;
    double ry = radius;
    cairo_user_to_device_distance(cr, &rx, &ry);
    // One radius for both axes: scaled by 2 and 1, a radius of 10 becomes 20 and 10, averaged to
    // 15.
    double r = (rx + ry) * 0.5;
    // Limited again because the average can outgrow the shorter device side: a 20 x 20 square
    // under that scale is 40 x 20, so 15 drops to 10.
    r = std::min(r, std::min(dw * 0.5, dh * 0.5));
    // The coordinates are device units by now, so the matrix must not apply a second time. The
    // restore brings it back and leaves the path in place.
    cairo_identity_matrix(cr);
    PGDrawRoundedRectangle(cr, dx, dy, dw, dh, r, r, counterClockwise, corners);
    cairo_restore(cr);
}

void PGTransformPath(cairo_path_t *path, const cairo_matrix_t *matrix)
{
    if (!path || !matrix || !path->data)
        return;
    // Each element is a header followed by its points, and the header's length counts both, so it
    // leads to the next header.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        cairo_path_data_t *element = &path->data[i];
        // A length of zero would keep the loop on the same element forever.
        if (element->header.length < 1)
            return;
        int points = 0;
        switch (element->header.type) {
        case CAIRO_PATH_MOVE_TO:
        case CAIRO_PATH_LINE_TO:
            points = 1;
            break;
        case CAIRO_PATH_CURVE_TO:
            points = 3;
            break;
        default:
            break;
        }
        for (int p = 1; p <= points && p < element->header.length; ++p)
            cairo_matrix_transform_point(matrix, &element[p].point.x, &element[p].point.y);
    }
}

bool PGDrawSmoothCurve(cairo_t *cr, const PGPoint *points, int count, double tension)
{
    if (!cr || !points || count < 2)
        return false;
    // The handle at an inner point runs parallel to the line between its neighbours and is used
    // with opposite signs on both sides, which keeps the join smooth. The end points have no
    // second neighbour and get a zero handle.
    auto tangent = [&](int k) {
        if (k <= 0 || k >= count - 1)
            return PGPoint{0.0, 0.0};
        const double f = tension * kOneThird;
        return PGPoint{f * (points[k + 1].x - points[k - 1].x), f * (points[k + 1].y - points[k - 1].y)};
    };
    cairo_move_to(cr, points[0].x, points[0].y);
    for (int k = 0; k + 1 < count; ++k) {
        const PGPoint t0 = tangent(k);
        const PGPoint t1 = tangent(k + 1);
        // With x at 0, 30, 60 and tension 0.5, the middle handle is 0.5 / 3 x 60 = 10, so the
        // controls beside 30 lie at 20 and 40. Tension 0 gives straight lines.
        cairo_curve_to(cr, points[k].x + t0.x, points[k].y + t0.y, points[k + 1].x - t1.x,
                       points[k + 1].y - t1.y, points[k + 1].x, points[k + 1].y);
    }
    return true;
}

// Gives the half axes of the ellipse that the matrix makes of a unit circle, whatever the rotation
// or skew; the translation plays no part.
void PGMatrixAxisScales(const cairo_matrix_t &matrix, double &major, double &minor)
{
    const double aa = matrix.xx * matrix.xx + matrix.yx * matrix.yx;
    const double bb = matrix.xy * matrix.xy + matrix.yy * matrix.yy;
    const double ab = matrix.xx * matrix.xy + matrix.yx * matrix.yy;
    // The squared scales are g plus and minus c. For a scale of 3 by 1, aa = 9 and bb = 1, so g =
    // 5, c = 4 and the results are 3 and 1.
    const double g = (aa + bb) * 0.5;
    const double half = (aa - bb) * 0.5;
    const double c = std::sqrt(half * half + ab * ab);
    major = std::sqrt(g + c);
    // Rounding can take g - c a hair below zero for a singular matrix.
    minor = std::sqrt(std::max(0.0, g - c));
}

double PGUniformLineWidth(cairo_t *cr, double length)
{
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    double major = 0.0;
    double minor = 0.0;
    PGMatrixAxisScales(matrix, major, minor);
    // Uses the mean of both scales, so a length of 2 under a 3 by 1 scale gives 4.
    return length * (major + minor) * 0.5;
}

void PGSnapPathToPixels(cairo_t *cr)
{
    cairo_path_t *path = cairo_copy_path(cr);
    if (!path)
        return;
    auto snap = [cr](cairo_path_data_t &point) {
        double x = point.point.x;
        double y = point.point.y;
        cairo_user_to_device(cr, &x, &y);
        // Rounds to the nearest whole device unit with halves going up: 2.5 becomes 3 and -2.5
        // becomes -2.
        x = std::floor(x + 0.5);
        y = std::floor(y + 0.5);
        cairo_device_to_user(cr, &x, &y);
        point.point.x = x;
        point.point.y = y;
    };
    // The old path is dropped only once a first element is in hand, so an empty or failed copy
    // leaves the context's path as it is.
    bool first = true;
    // cairo_copy_path reports failure through the status of the path it returns, so the null test
    // alone is not enough.
    for (int i = 0; path->status == CAIRO_STATUS_SUCCESS && i < path->num_data;
         i += path->data[i].header.length) {
        cairo_path_data_t *element = &path->data[i];
        if (first) {
            cairo_new_path(cr);
            first = false;
        }
        switch (element->header.type) {
        case CAIRO_PATH_MOVE_TO:
            snap(element[1]);
            cairo_move_to(cr, element[1].point.x, element[1].point.y);
            break;
        case CAIRO_PATH_LINE_TO:
            snap(element[1]);
            cairo_line_to(cr, element[1].point.x, element[1].point.y);
            break;
        case CAIRO_PATH_CURVE_TO:
            // The handles are rounded as well as the end point, so small curves can change shape
            // slightly.
            snap(element[1]);
            snap(element[2]);
            snap(element[3]);
            cairo_curve_to(cr, element[1].point.x, element[1].point.y, element[2].point.x,
                           element[2].point.y, element[3].point.x, element[3].point.y);
            break;
        case CAIRO_PATH_CLOSE_PATH:
            cairo_close_path(cr);
            break;
        }
    }
    cairo_path_destroy(path);
}

// The point is taken by value, so the caller may pass the same variable as out: writing out.x does
// not disturb the x still needed for out.y.
void PGRotatePoint(PGPoint &out, double angleDegrees, PGPoint point, PGPoint center)
{
    const double angle = angleDegrees * kPGRotateDegreesToRadians;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    out.x = center.x + c * (point.x - center.x) - s * (point.y - center.y);
    out.y = center.y + s * (point.x - center.x) + c * (point.y - center.y);
}

double PGAngleBetweenPoints(PGPoint from, PGPoint to)
{
    // Nudges a level line to avoid dividing by zero. The slope becomes very steep instead, and the
    // result is off by a tiny fraction of a degree.
    if (from.y == to.y)
        to.y = from.y - 0.00001;
    const double c = std::atan((to.x - from.x) / (to.y - from.y)) * kRadiansToDegrees;
    // The arctangent covers only half a turn, so the order of the y values picks the half. Towards
    // smaller x the result is about 0, smaller y 90, larger x about 180 and larger y 270, the last
    // arriving as -90 before the loop adds 360.
    double angle = from.y <= to.y ? -(c + 90.0) : -(c - 90.0);
    while (angle < 0.0)
        angle += 360.0;
    while (angle > 360.0)
        angle -= 360.0;
    return angle;
}

void PGFitAspectRatio(cairo_t *cr, double pixelWidth, double pixelHeight, double aspectWidth,
                      double aspectHeight)
{
    if (aspectWidth == 0.0 || aspectHeight == 0.0)
        return;
    // Compares the wanted ratio with the target's: above 1 the content is relatively too wide and
    // shrinks in height, otherwise it shrinks in width.
    const double e = (aspectWidth / aspectHeight) / (pixelWidth / pixelHeight);
    // An empty target gives no ratio; scaling by it would leave the context in error.
    if (!std::isfinite(e) || e == 0.0)
        return;
    if (e > 1.0) {
        cairo_translate(cr, 0.0, (1.0 - 1.0 / e) * 100.0 * 0.5);
        cairo_scale(cr, 1.0, 1.0 / e);
    } else {
        // Centres the content in a space 100 units wide. A 1:1 aspect on 200 x 100 pixels gives e
        // = 0.5: a shift of 25 and half the width, so 0 to 100 lands on 25 to 75. The matrix stays
        // changed, so the caller saves and restores it.
        cairo_translate(cr, (1.0 - e) * 100.0 * 0.5, 0.0);
        cairo_scale(cr, e, 1.0);
    }
}

void PGStrokeAnimatedOutline(cairo_t *cr, double, double, PGColor first, PGColor second,
                             int32_t periodMs)
{
    // A period of zero would divide by zero; it stands for the fastest crawl.
    const int64_t period = periodMs > 0 ? periodMs : 1;
    cairo_save(cr);
    double ux = 1.0;
    double uy = 1.0;
    // One device pixel in user units. PGUniformLineWidth turns it back into a device width and
    // needs the original matrix, so this precedes the identity: a scale of 2 gives 0.5, then 1.
    cairo_device_to_user_distance(cr, &ux, &uy);
    const double width = PGUniformLineWidth(cr, (ux + uy) * 0.5);
    // From here dashes and pen are in device units and do not grow with the zoom.
    cairo_identity_matrix(cr);
    cairo_set_line_width(cr, width);
    const double dashes[2] = {10.0, 10.0};
    const double step = 2.0;
    // Each period moves the dashes by 2, wrapping at 20, the length of one dash and gap. At 1200
    // ms with a period of 50 that is 24 x 2 = 48, so 8. Movement shows only when the caller
    // redraws.
    const double offset = std::fmod(static_cast<double>(GetLocalTimeMs() / period) * step, 20.0);
    cairo_set_dash(cr, dashes, 2, offset);
    first.SetSource(cr);
    // Keeps the path for the second stroke, which then clears it.
    cairo_stroke_preserve(cr);
    // Shifted by 10, half the pattern, so the second colour fills the gaps of the first.
    cairo_set_dash(cr, dashes, 2, offset + step * 5.0);
    second.SetSource(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
}
