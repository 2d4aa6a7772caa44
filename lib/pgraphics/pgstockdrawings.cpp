/*
 * Draws two fixed pictures, an engine-shaped lamp with a caption and a chassis seen from above
 * with four coloured tyres, on a surface created from the given image. Both scale the context so
 * that the image measures 100 by 100 units, which makes the coordinates independent of its pixel
 * size. The Add helpers only append closed shapes to the current path; the two Draw functions
 * decide when it is filled, and the path must be empty before the next group begins.
 */
#include "pgraphics/pgstockdrawings.h"

#include <memory>

#include "pgraphics/pgpath.h"
#include "pgraphics/pgpen.h"

namespace {

// An engine block seen from the side: oil filler on top, a flange at the front (right), the
// intake on the back (left), the sump at the bottom. Straight edges carry extra points so that
// the outlines keep their fixed vertex counts.
const PGStockVertex kOuter[] = {
    {1800, 0}, {2075, 0}, {2350, 0}, {2625, 0}, {2900, 0}, {2900, 300},
    {3150, 300}, {3400, 300}, {3650, 300}, {3900, 300}, {4075, 475}, {4250, 650},
    {4500, 650}, {4750, 650}, {4750, 300}, {5185, 300}, {5185, 637}, {5185, 975},
    {5185, 1312}, {5185, 1650}, {5185, 1987}, {5185, 2325}, {5185, 2662}, {5185, 3000},
    {4750, 3000}, {4750, 2650}, {4250, 2650}, {3975, 2870}, {3700, 3090}, {3412, 3090},
    {3125, 3090}, {2837, 3090}, {2550, 3090}, {2262, 3090}, {1975, 3090}, {1687, 3090},
    {1400, 3090}, {1200, 2945}, {1000, 2800}, {600, 2800}, {600, 2450}, {600, 2100},
    {250, 2100}, {250, 2400}, {250, 2700}, {9, 2700}, {9, 2250}, {9, 1800},
    {9, 1350}, {9, 900}, {250, 900}, {250, 1200}, {250, 1500}, {600, 1500},
    {600, 1075}, {600, 650}, {775, 475}, {950, 300}, {1375, 300}, {1800, 300},
};

// The inside of the block, wound against the outer outline so that it stays open.
const PGStockVertex kInner[] = {
    {815, 800}, {815, 1250}, {815, 1700}, {815, 2150}, {815, 2600}, {1100, 2600},
    {1300, 2742}, {1500, 2884}, {2025, 2884}, {2550, 2884}, {3075, 2884}, {3600, 2884},
    {3875, 2648}, {4150, 2412}, {4569, 2412}, {4989, 2412}, {4989, 2031}, {4989, 1650},
    {4989, 1269}, {4989, 888}, {4569, 888}, {4150, 888}, {3975, 713}, {3800, 538},
    {3137, 538}, {2475, 538}, {2143, 538}, {1812, 538}, {1150, 538},
};

// These deleters release the cairo objects on each way out of the drawing functions. There the
// context is declared after its surface and is therefore destroyed first.
struct SurfaceDeleter {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// Needs at least one point, since the first is read without a check. Starting with a move keeps
// the polygon apart from shapes already in the path.
void AddPolygon(cairo_t *cr, const PGStockVertex *points, int count)
{
    cairo_move_to(cr, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i)
        cairo_line_to(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
}

void AddPolygon(cairo_t *cr, std::initializer_list<PGPoint> points)
{
    bool first = true;
    for (const PGPoint &point : points) {
        if (first)
            cairo_move_to(cr, point.x, point.y);
        else
            cairo_line_to(cr, point.x, point.y);
        first = false;
    }
    cairo_close_path(cr);
}

// Sets colour and width only, so the pen's defaults supply the rest: a solid line whose width is
// uniform on the device.
PGPen GreyPen(double width)
{
    PGPen pen;
    pen.SetColor(PGColor(128, 128, 128, 255));
    pen.SetWidth(width);
    return pen;
}

// The fill keeps the path so that the same outline can be stroked; the stroke then clears it,
// leaving the next group an empty path.
void FillAndStroke(cairo_t *cr, PGColor fill, double penWidth)
{
    fill.SetSource(cr);
    cairo_fill_preserve(cr);
    GreyPen(penWidth).Stroke(cr, false);
}

// Appends the chassis parts as separate closed shapes, painted together by the caller. Rails and
// axle stubs are symmetric about x = 49.3, the axis AddTire mirrors on: the rails are centred on
// 19.8 and 78.8, which add up to 98.6. Moving one side means moving the other by the same amount.
void AddChassis(cairo_t *cr)
{
    // Front section: the lower edge bows upwards.
    cairo_move_to(cr, 16.734, 15.977);
    cairo_line_to(cr, 16.87, 9.557);
    cairo_curve_to(cr, 16.87, 6.5, 20.0, 4.992, 24.489, 4.992);
    cairo_line_to(cr, 74.013, 4.992);
    cairo_curve_to(cr, 78.5, 4.992, 81.367, 6.5, 81.367, 9.557);
    cairo_line_to(cr, 81.36, 15.263);
    cairo_curve_to(cr, 77.006, 15.263, 21.496, 15.834, 16.734, 15.977);
    cairo_close_path(cr);
    // Rear section.
    cairo_move_to(cr, 81.632, 83.88);
    cairo_line_to(cr, 81.36, 95.577);
    cairo_line_to(cr, 16.734, 95.577);
    cairo_line_to(cr, 16.87, 83.737);
    cairo_line_to(cr, 21.04, 84.0);
    cairo_curve_to(cr, 31.7, 88.873, 68.843, 88.873, 77.823, 84.0);
    cairo_close_path(cr);
    // Side rails.
    cairo_rectangle(cr, 18.3, 39, 3, 22);
    cairo_rectangle(cr, 77.3, 39, 3, 22);
    // Engine.
    AddPolygon(cr, {{38.911, 35.805}, {38.911, 17.974}, {41.768, 17.974}, {43.265, 16.405},
                    {54.965, 16.405}, {55.918, 17.974}, {59.455, 17.974}, {59.455, 35.948}});
    // Rear axle housing with the differential bulging above and below.
    cairo_move_to(cr, 39.163, 73.588);
    cairo_line_to(cr, 39.3, 70.735);
    cairo_line_to(cr, 45.3, 70.735);
    // A cubic with both control points at one height gets three quarters of the way there, so this
    // bulge peaks near y = 68.3, not 67.5, just clear of the drive shaft that ends at 67.5.
    cairo_curve_to(cr, 46.5, 67.5, 52.0, 67.5, 53.163, 70.735);
    cairo_line_to(cr, 59.3, 70.735);
    cairo_line_to(cr, 59.3, 73.588);
    cairo_line_to(cr, 53.163, 73.588);
    cairo_curve_to(cr, 52.0, 76.8, 46.5, 76.8, 45.3, 73.588);
    cairo_close_path(cr);
    // Drive shaft.
    cairo_rectangle(cr, 47.8, 52.5, 3, 15);
    // Gearbox.
    cairo_move_to(cr, 44.476, 38.266);
    cairo_line_to(cr, 53.753, 38.266);
    cairo_curve_to(cr, 53.753, 44.0, 51.38, 47.0, 51.38, 50.5);
    cairo_line_to(cr, 47.229, 50.5);
    cairo_curve_to(cr, 47.229, 47.0, 44.476, 44.0, 44.476, 38.266);
    cairo_close_path(cr);
    // Axle stubs.
    cairo_rectangle(cr, 69, 22.85, 2, 10);
    cairo_rectangle(cr, 69, 67.15, 2, 10);
    cairo_rectangle(cr, 27.6, 22.85, 2, 10);
    cairo_rectangle(cr, 27.6, 67.15, 2, 10);
}

// A coil spring from the side: straight inner edge, outer edge stepping every unit of y.
void AddSpring(cairo_t *cr, double inner, double near, double far, double top)
{
    cairo_move_to(cr, inner, top);
    // Even steps use near and odd ones far, which gives the zigzag. With 66, 67 and top 24.35 it
    // runs (66, 24.35), (67, 25.35) and so on to (67, 31.35). For the left side the caller passes
    // values that decrease outwards.
    for (int step = 0; step <= 7; ++step)
        cairo_line_to(cr, step % 2 == 0 ? near : far, top + step);
    cairo_line_to(cr, inner, top + 7);
    cairo_close_path(cr);
}

// One outline serves all four tyres: dy moves it down to the rear axle, and mirroring reflects it
// about x = 49.3, so the outermost edge at 85.314 lands on 13.286.
void AddTire(cairo_t *cr, double dy, bool mirrored)
{
    static const PGPoint kTopRight[] = {
        {73.649, 19.171}, {83.371, 19.171}, {84.371, 20.171}, {84.371, 22.798},
        {85.314, 22.798}, {85.314, 33.808}, {84.371, 33.808}, {84.371, 35.529},
        {83.371, 36.529}, {73.649, 36.529}, {72.649, 35.529}, {72.649, 20.171}};
    bool first = true;
    for (const PGPoint &point : kTopRight) {
        const double x = mirrored ? 2 * 49.3 - point.x : point.x;
        const double y = point.y + dy;
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

} // namespace

// Returns the static table itself, which the caller must not free, and sets count to its 60
// vertices.
const PGStockVertex *PGCheckEngineOuterOutline(int &count)
{
    count = static_cast<int>(sizeof kOuter / sizeof kOuter[0]);
    return kOuter;
}

// Works like the outer outline's function, with 29 vertices.
const PGStockVertex *PGCheckEngineInnerOutline(int &count)
{
    count = static_cast<int>(sizeof kInner / sizeof kInner[0]);
    return kInner;
}

void DrawCheckEngineLamp(PGImage &image, PGColor lamp, PGColor background, const PGText &text)
{
    if (image.IsEmpty())
        return;
    SurfacePtr surface(image.CreateSurface());
    if (!surface)
        return;
    ContextPtr cr(cairo_create(surface.get()));
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // One unit is a hundredth of each side, so a 200 by 100 image gets scales 2 and 1 and the
    // picture stretches with it.
    cairo_scale(cr.get(), width * 0.01, height * 0.01);
    background.SetSource(cr.get());
    cairo_paint(cr.get());

    // The layout changes go to a copy, so the caller's text keeps its own settings.
    PGText caption(text);
    caption.SetPosition(PGPoint{50, 100});
    caption.SetHorzJustification(5);
    caption.SetVertJustification(4);
    caption.GetFont().SetLayoutMethod(1);
    caption.GetFont().SetHeightAndWidth(40, 100);
    caption.Draw(cr.get(), width, height);

    // Drops whatever path the caption may have left, which would otherwise be filled along with
    // the engine.
    cairo_new_path(cr.get());
    // Multiplies with the scale already set. The outline's largest x, 5185, comes to about 99.97
    // units and its largest y, 3090, to 61.8, so the engine spans the width and ends well above
    // the bottom.
    cairo_scale(cr.get(), 0.01928, 0.02);
    // Both outlines must go into one fill. Under cairo's default winding rule their opposite
    // directions add up to zero inside the inner one, which leaves it unpainted; reversing either
    // table would fill the block solid.
    AddPolygon(cr.get(), kOuter, static_cast<int>(sizeof kOuter / sizeof kOuter[0]));
    AddPolygon(cr.get(), kInner, static_cast<int>(sizeof kInner / sizeof kInner[0]));
    lamp.SetSource(cr.get());
    cairo_fill(cr.get());
    cairo_surface_flush(surface.get());
}

void DrawTireDisplayVehicle(PGImage &image, PGColor background, PGColor topRight,
                            PGColor bottomRight, PGColor bottomLeft, PGColor topLeft)
{
    if (image.IsEmpty())
        return;
    SurfacePtr surface(image.CreateSurface());
    if (!surface)
        return;
    ContextPtr cr(cairo_create(surface.get()));
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    cairo_scale(cr.get(), width * 0.01, height * 0.01);
    // Fits a box of 1 to 1.4 into the image, so the vehicle keeps its proportions, unlike the
    // engine lamp.
    PGFitAspectRatio(cr.get(), width, height, 1.0, 1.4);
    background.SetSource(cr.get());
    // Painting ignores the matrix and covers the whole surface, including the margins beside the
    // fitted box.
    cairo_paint(cr.get());

    const PGColor grey(192, 192, 192, 255);
    AddChassis(cr.get());
    FillAndStroke(cr.get(), grey, 0.5);

    // The right springs grow outwards from 65 to 67 and the left ones from 33.6 to 31.6, mirrored
    // about x = 49.3. Each is 7 units tall, so a top of 24.35 centres it on the front axle at
    // 27.85.
    AddSpring(cr.get(), 65, 66, 67, 24.35);
    AddSpring(cr.get(), 65, 66, 67, 68.65);
    AddSpring(cr.get(), 33.6, 32.6, 31.6, 24.35);
    AddSpring(cr.get(), 33.6, 32.6, 31.6, 68.65);
    FillAndStroke(cr.get(), grey, 0.25);

    // Pairs each colour parameter with its position; an entry's colour, offset and mirroring must
    // stay together or a tyre shows another one's colour.
    const struct {
        PGColor color;
        double dy;
        bool mirrored;
    } tires[] = {{topRight, 0, false}, {bottomRight, 44.3, false}, {bottomLeft, 44.3, true},
                 {topLeft, 0, true}};
    for (const auto &tire : tires) {
        // Each tyre is filled and stroked before the next is added, because a path takes only one
        // fill colour.
        AddTire(cr.get(), tire.dy, tire.mirrored);
        FillAndStroke(cr.get(), tire.color, 0.5);
    }
    // Completes any pending drawing to the surface before the context and surface are released.
    cairo_surface_flush(surface.get());
}
