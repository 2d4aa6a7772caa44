// Shapes added to cairo paths and the geometry helpers.
#include "pgraphics/pgpath.h"

#include <cmath>
#include <vector>

#include "drawing.h"

namespace {

using pgtest::Canvas;
using pgtest::Rgba;

// One path element without cairo's packed layout: a move or a line has one point and a close has
// none. A curve has three, with the control points in points[0] and points[1] and the end point in
// points[2].
struct Element {
    cairo_path_data_type_t type;
    std::vector<PGPoint> points;
};

// Cairo returns the path in user space under the matrix set at the time of the call, so a test
// that wants device coordinates resets the matrix first. The points are copied out, which lets
// cairo's own path be freed before returning.
std::vector<Element> PathOf(cairo_t *cr)
{
    std::vector<Element> out;
    cairo_path_t *path = cairo_copy_path(cr);
    // header.length counts the header as well: a curve has length 4, so its points sit at i + 1 to
    // i + 3 and the next header at i + 4.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        Element e{path->data[i].header.type, {}};
        for (int p = 1; p < path->data[i].header.length; ++p)
            e.points.push_back({path->data[i + p].point.x, path->data[i + p].point.y});
        out.push_back(e);
    }
    cairo_path_destroy(path);
    return out;
}

int CountType(const std::vector<Element> &path, cairo_path_data_type_t type)
{
    int n = 0;
    for (const Element &e : path)
        n += e.type == type;
    return n;
}

TEST(PGPathTest, ArcToDrawsAHalfCircleOnTheSideTheSweepFlagChooses)
{
    // The chord from (0, 0) to (10, 0) is exactly the diameter for radius 5, so the arc is a half
    // circle about (5, 0). With y growing downwards, sweep true passes above at y -5 and sweep
    // false below at y 5. Radius 1 cannot span the chord and grows fivefold.
    struct Case {
        double rx, ry;
        bool sweep;
        double midY;
    } cases[] = {{5, 5, false, 5}, {5, 5, true, -5}, {1, 1, false, 5} /* radii scaled up to 5 */};
    for (const Case &c : cases) {
        Canvas canvas(20, 20);
        cairo_move_to(canvas.cr(), 0, 0);
        PGArcTo(canvas.cr(), c.rx, c.ry, 0, false, c.sweep, 10, 0);
        const auto path = PathOf(canvas.cr());
        // A move and two quarter curves, the first ending at the middle of the half circle. The
        // indexing below depends on this count, hence ASSERT.
        ASSERT_EQ(path.size(), 3u);
        ASSERT_EQ(path[1].type, CAIRO_PATH_CURVE_TO);
        EXPECT_NEAR(path[1].points[2].x, 5, 1e-9);
        EXPECT_NEAR(path[1].points[2].y, c.midY, 1e-9);
        EXPECT_NEAR(path[2].points[2].x, 10, 1e-9);
        EXPECT_NEAR(path[2].points[2].y, 0, 1e-9);
    }
}

TEST(PGPathTest, ArcToWithAZeroRadiusIsALineAndToItsOwnStartNothing)
{
    Canvas canvas(20, 20);
    cairo_move_to(canvas.cr(), 1, 1);
    PGArcTo(canvas.cr(), 0, 5, 0, false, false, 9, 9);
    // The line above left the current point at (9, 9), so this arc ends where it starts and must
    // add no element.
    PGArcTo(canvas.cr(), 5, 5, 0, false, false, 9, 9);
    const auto path = PathOf(canvas.cr());
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[1].type, CAIRO_PATH_LINE_TO);
}

TEST(PGPathTest, RoundedRectangleWithoutCornersStartsAtTheOriginEitherWay)
{
    for (bool ccw : {false, true}) {
        Canvas canvas(20, 20);
        PGDrawRoundedRectangle(canvas.cr(), 2, 3, 10, 8, 3, 3, ccw, 0);
        const auto path = PathOf(canvas.cr());
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path[0].points[0].x, 2);
        EXPECT_EQ(path[0].points[0].y, 3);
        EXPECT_EQ(CountType(path, CAIRO_PATH_CURVE_TO), 0);
        EXPECT_EQ(CountType(path, CAIRO_PATH_LINE_TO), 3);
        // Clockwise runs along the top first, to x 2 + 10 = 12; counter-clockwise runs down the
        // left side, where x stays 2.
        EXPECT_EQ(path[1].points[0].x, ccw ? 2 : 12);
    }
}

TEST(PGPathTest, RoundedRectangleRadiusIsLimitedToHalfTheSide)
{
    Canvas canvas(20, 20);
    PGDrawRoundedRectangle(canvas.cr(), 0, 0, 4, 10, 10, 10, false, PG_CORNER_ALL);
    const auto path = PathOf(canvas.cr());
    // Clockwise from (rx, 0): the radius became 2 across and 5 down.
    EXPECT_EQ(path[0].points[0].x, 2);
    EXPECT_EQ(path[0].points[0].y, 0);
    EXPECT_EQ(CountType(path, CAIRO_PATH_CURVE_TO), 4);
    double x0, y0, x1, y1;
    cairo_path_extents(canvas.cr(), &x0, &y0, &x1, &y1);
    EXPECT_NEAR(x1 - x0, 4, 1e-6);
    EXPECT_NEAR(y1 - y0, 10, 1e-6);
}

TEST(PGPathTest, UniformRoundedRectangleHasCircularCornersOnTheDevice)
{
    Canvas canvas(100, 100);
    cairo_scale(canvas.cr(), 4, 1);
    PGDrawRoundedRectangleUniform(canvas.cr(), 5, 10, 20, 80, 4, false, PG_CORNER_TOP_LEFT);
    // The identity matrix makes PathOf return device coordinates; under the scale of 4 the same
    // start would read x 7.5 instead of 30.
    cairo_identity_matrix(canvas.cr());
    const auto path = PathOf(canvas.cr());
    // Device radius (16 + 4) / 2 = 10 on both axes: starts at device (20 + 10, 10).
    EXPECT_NEAR(path[0].points[0].x, 30, 1e-9);
    EXPECT_NEAR(path[0].points[0].y, 10, 1e-9);
}

TEST(PGPathTest, SmoothCurveNeedsTwoPointsAndTwoPointsGiveAStraightCubic)
{
    Canvas canvas(20, 20);
    const PGPoint one[] = {{1, 1}};
    // The rejected calls come first, while the context is still empty, so that the missing current
    // point proves they added nothing.
    EXPECT_FALSE(PGDrawSmoothCurve(canvas.cr(), one, 1, 0.5));
    EXPECT_FALSE(PGDrawSmoothCurve(canvas.cr(), nullptr, 3, 0.5));
    EXPECT_FALSE(cairo_has_current_point(canvas.cr()));
    const PGPoint two[] = {{1, 1}, {9, 5}};
    ASSERT_TRUE(PGDrawSmoothCurve(canvas.cr(), two, 2, 0.5));
    const auto path = PathOf(canvas.cr());
    ASSERT_EQ(path.size(), 2u);
    // Each control point lies on the end point next to it, which makes the cubic a straight line
    // from (1, 1) to (9, 5).
    EXPECT_EQ(path[1].points[0].x, 1);
    EXPECT_EQ(path[1].points[1].x, 9);
    EXPECT_EQ(path[1].points[1].y, 5);

    cairo_new_path(canvas.cr());
    const PGPoint three[] = {{0, 0}, {3, 6}, {6, 0}};
    ASSERT_TRUE(PGDrawSmoothCurve(canvas.cr(), three, 3, 1.5));
    const auto curve = PathOf(canvas.cr());
    // T1 = 1.5 / 3 * (6, 0) = (3, 0): the first curve's second control point is P1 - T1.
    EXPECT_NEAR(curve[1].points[1].x, 0, 1e-12);
    // The second curve leaves P1 along the same tangent: P1 + T1 = 3 + 3 = 6.
    EXPECT_NEAR(curve[2].points[0].x, 6, 1e-12);
}

TEST(PGPathTest, AngleBetweenPointsIsABearingFromTheLeft)
{
    // With y growing downwards the angle runs clockwise: left is 0, up 90, right 180 and down 270,
    // with the diagonals halfway between.
    struct Case {
        PGPoint to;
        double degrees;
    } cases[] = {{{1, 1}, 225}, {{1, -1}, 135}, {{1, 0}, 180}, {{-1, 0}, 0}, {{0, -1}, 90}, {{0, 1}, 270}};
    for (const Case &c : cases) {
        const double a = PGAngleBetweenPoints({0, 0}, c.to);
        // A full turn more is accepted too, so 0 may come back as 360.
        EXPECT_TRUE(std::fabs(a - c.degrees) < 0.001 || std::fabs(a - c.degrees - 360) < 0.001)
            << c.to.x << "," << c.to.y << " gave " << a;
    }
}

TEST(PGPathTest, RotatePointUsesTheLayersOwnDegreeFactor)
{
    PGPoint out;
    PGRotatePoint(out, 90, {11, 5}, {10, 5});
    // This factor is slightly smaller than pi / 180, so the cosine is about 1.8e-9 rather than
    // practically zero. That is enough to make out.x differ from the M_PI result checked last.
    const double angle = 90 * 0.0174532925;
    EXPECT_DOUBLE_EQ(out.x, 10 + std::cos(angle));
    EXPECT_DOUBLE_EQ(out.y, 5 + std::sin(angle));
    EXPECT_NE(out.x, 10 + std::cos(M_PI / 2));
}

TEST(PGPathTest, FitAspectRatioLetterboxes)
{
    Canvas canvas(200, 100);
    PGFitAspectRatio(canvas.cr(), 200, 100, 1, 1.4);
    cairo_matrix_t m;
    cairo_get_matrix(canvas.cr(), &m);
    EXPECT_NEAR(m.x0, 32.142857142857, 1e-9);
    // A target 100 high at 1 to 1.4 is 100 / 1.4 = 71.43 wide, and 71.43 / 200 gives the
    // horizontal scale.
    EXPECT_NEAR(m.xx, 0.357142857142857, 1e-12);
    EXPECT_EQ(m.yy, 1);

    // 100 by 140 already has the ratio 1 to 1.4, so neither a scale nor a shift is due.
    Canvas tall(100, 140);
    PGFitAspectRatio(tall.cr(), 100, 140, 1, 1.4);
    cairo_get_matrix(tall.cr(), &m);
    EXPECT_NEAR(m.xx, 1, 1e-12);
    EXPECT_NEAR(m.x0, 0, 1e-12);

    // No aspect or no target: nothing changes and the context stays usable.
    Canvas empty(10, 10);
    // A zero scale would put the context into an error state that cairo never clears, hence the
    // status check at the end.
    PGFitAspectRatio(empty.cr(), 0, 0, 1, 2);
    PGFitAspectRatio(empty.cr(), 10, 10, 0, 2);
    cairo_get_matrix(empty.cr(), &m);
    EXPECT_EQ(m.xx, 1);
    EXPECT_EQ(cairo_status(empty.cr()), CAIRO_STATUS_SUCCESS);
}

TEST(PGPathTest, AxisScalesAndUniformLineWidth)
{
    cairo_matrix_t m;
    double major, minor;
    cairo_matrix_init_scale(&m, 4, 1);
    PGMatrixAxisScales(m, major, minor);
    EXPECT_DOUBLE_EQ(major, 4);
    EXPECT_DOUBLE_EQ(minor, 1);
    // Once rotated, the matrix no longer shows 3 and 2 in xx and yy, so the axis scales must come
    // from the whole matrix.
    cairo_matrix_init_rotate(&m, 0.7);
    cairo_matrix_scale(&m, 3, 2);
    PGMatrixAxisScales(m, major, minor);
    EXPECT_NEAR(major, 3, 1e-12);
    EXPECT_NEAR(minor, 2, 1e-12);

    Canvas canvas(10, 10);
    cairo_scale(canvas.cr(), 4, 1);
    // The mean of the axis scales 4 and 1 is 2.5, and 0.5 * 2.5 = 1.25.
    EXPECT_DOUBLE_EQ(PGUniformLineWidth(canvas.cr(), 0.5), 1.25);
}

TEST(PGPathTest, SnapPathToPixelsRoundsInDeviceSpace)
{
    Canvas canvas(20, 20);
    cairo_scale(canvas.cr(), 2, 2);
    PGSnapPathToPixels(canvas.cr());
    EXPECT_FALSE(cairo_has_current_point(canvas.cr()));
    // At scale 2, whole device pixels are half user units: (0.3, 0.7) is device (0.6, 1.4), which
    // rounds to (1, 1) and reads back as (0.5, 0.5). Likewise 3.3 becomes 6.6, then 7, then 3.5.
    cairo_move_to(canvas.cr(), 0.3, 0.7);
    cairo_line_to(canvas.cr(), 4.1, 2.2);
    cairo_curve_to(canvas.cr(), 1.2, 1.3, 2.6, 2.4, 3.3, 3.2);
    cairo_close_path(canvas.cr());
    PGSnapPathToPixels(canvas.cr());
    const auto path = PathOf(canvas.cr());
    ASSERT_EQ(path.size(), 5u); // cairo adds a move-to after the close
    EXPECT_EQ(path[0].points[0].x, 0.5);
    EXPECT_EQ(path[0].points[0].y, 0.5);
    EXPECT_EQ(path[1].points[0].x, 4);
    EXPECT_EQ(path[1].points[0].y, 2);
    EXPECT_EQ(path[2].points[2].x, 3.5);
    EXPECT_EQ(path[3].type, CAIRO_PATH_CLOSE_PATH);
}

TEST(PGPathTest, TransformPathMovesEveryPoint)
{
    Canvas canvas(20, 20);
    cairo_move_to(canvas.cr(), 1, 2);
    cairo_curve_to(canvas.cr(), 3, 4, 5, 6, 7, 8);
    cairo_close_path(canvas.cr());
    cairo_path_t *path = cairo_copy_path(canvas.cr());
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, 10, 20);
    PGTransformPath(path, &m);
    // The path is changed in place. data[0] and data[2] are the headers of the move and the curve,
    // so data[1] is the start and data[5] the curve's end: 1 + 10 = 11 and 8 + 20 = 28.
    EXPECT_EQ(path->data[1].point.x, 11);
    EXPECT_EQ(path->data[5].point.y, 28);
    cairo_path_destroy(path);
}

TEST(PGPathTest, EllipticalArcWithAZeroRadiusAddsNothingAndLeavesNoError)
{
    Canvas canvas(20, 20);
    PGDrawEllipticalArc(canvas.cr(), 10, 10, 5, 0, 0, 3, false);
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
    EXPECT_FALSE(cairo_has_current_point(canvas.cr()));
    // Angles 0 to pi cover the lower half, so x spans 10 - 8 to 10 + 8 and y reaches 10 + 4.
    // Drawing on the same context also shows that it still works after the zero radius.
    PGDrawEllipticalArc(canvas.cr(), 10, 10, 8, 4, 0, M_PI, false);
    double x0, y0, x1, y1;
    cairo_path_extents(canvas.cr(), &x0, &y0, &x1, &y1);
    EXPECT_NEAR(x0, 2, 1e-6);
    EXPECT_NEAR(x1, 18, 1e-6);
    EXPECT_NEAR(y1, 14, 1e-6);
}

TEST(PGPathTest, AnimatedOutlineStrokesBothColoursAndClearsThePath)
{
    // Zero and negative periods must neither divide by zero nor leave the context in error.
    for (int period : {100, 0, -5}) {
        Canvas canvas(60, 10);
        // A line at y 5.5 is centred on pixel row 5, the row sampled below.
        cairo_move_to(canvas.cr(), 0, 5.5);
        cairo_line_to(canvas.cr(), 60, 5.5);
        PGStrokeAnimatedOutline(canvas.cr(), 60, 10, PGColor(255, 0, 0, 255), PGColor(0, 0, 255, 255), period);
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
        EXPECT_FALSE(cairo_has_current_point(canvas.cr()));
        int red = 0, blue = 0;
        for (int x = 0; x < 60; ++x) {
            red += canvas.At(x, 5).r > 200;
            blue += canvas.At(x, 5).b > 200;
        }
        EXPECT_GE(red, 25) << period;
        EXPECT_GE(blue, 25) << period;
    }
}

TEST(PGPathTest, ShapesMatchTheReference)
{
    Canvas canvas(160, 100);
    cairo_t *cr = canvas.cr();
    canvas.Fill(1, 1, 1);
    cairo_set_line_width(cr, 1.5);
    PGDrawEllipse(cr, 25, 25, 20, 12);
    cairo_set_source_rgb(cr, 0.2, 0.5, 0.9);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
    PGDrawRoundedRectangle(cr, 55, 8, 45, 35, 10, 6, false, PG_CORNER_TOP_LEFT | PG_CORNER_BOTTOM_RIGHT);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 105, 5);
    cairo_scale(cr, 3, 1);
    PGDrawRoundedRectangleUniform(cr, 0, 0, 16, 40, 6, true, PG_CORNER_ALL);
    // The path is not part of the state that cairo_restore brings back, so the rectangle built
    // under the scale survives and is filled here.
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.9, 0.3, 0.1);
    cairo_fill(cr);
    cairo_move_to(cr, 10, 90);
    // The end points lie about 51 apart while the longer diameter is 40, so this arc also takes
    // the path where the radii are scaled up.
    PGArcTo(cr, 20, 10, 30, true, true, 60, 80);
    cairo_set_source_rgb(cr, 0, 0.6, 0);
    cairo_stroke(cr);
    const PGPoint points[] = {{70, 90}, {85, 55}, {100, 85}, {115, 60}, {150, 92}};
    PGDrawSmoothCurve(cr, points, 5, 0.8);
    cairo_set_source_rgb(cr, 0.5, 0, 0.5);
    cairo_stroke(cr);
    PGDrawEllipticalArc(cr, 135, 75, 20, 8, 0, 4, true);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "shapes"));
}

} // namespace
