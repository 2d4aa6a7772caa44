/*
 * Builds a marker's outline and paints it in up to three layers: a shifted copy as the shadow, the
 * fill, then the outline. DrawMarker gets the shape from AddMarkerPath, which like the helpers
 * above it only appends to the current cairo path in user space and leaves all painting to its
 * caller, so one path serves both fill and stroke.
 */
#include "pgraphics/chart/pchartseriesdatapid.h"

#include <cmath>

#include "pgraphics/pgpath.h"

namespace {

// 45 degrees in radians: style 5 is the plus of style 6 turned by this much.
constexpr double kQuarterTurn = 0.7853981633974483;

// Needs at least one point, because points[0] is read before count is looked at.
void AddPolygon(cairo_t *cr, const PGPoint *points, int count)
{
    cairo_move_to(cr, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i)
        cairo_line_to(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
}

void AddPlus(cairo_t *cr, double cx, double cy, double s)
{
    // The arms reach h from the centre and are 2t wide, a third of s: a size of 0.6 gives h = 0.3
    // and t = 0.1.
    const double h = s / 2;
    const double t = s / 6;
    const PGPoint points[] = {{cx - t, cy - h}, {cx + t, cy - h}, {cx + t, cy - t}, {cx + h, cy - t},
                              {cx + h, cy + t}, {cx + t, cy + t}, {cx + t, cy + h}, {cx - t, cy + h},
                              {cx - t, cy + t}, {cx - h, cy + t}, {cx - h, cy - t}, {cx - t, cy - t}};
    AddPolygon(cr, points, 12);
}

// A star from the outer point A (straight above the centre) and an inner point B: for every
// point pair k, B turned by innerStart + k * step, then A turned by outerStart + k * step.
void AddStar(cairo_t *cr, PGPoint center, PGPoint outer, PGPoint inner, int pairs, double innerStart,
             double outerStart, double step)
{
    cairo_move_to(cr, outer.x, outer.y);
    // The last outer turn is a full circle (72 + 4 * 72 = 360 for five pairs), so the outline is
    // back at A when it is closed.
    for (int k = 0; k < pairs; ++k) {
        PGPoint p;
        PGRotatePoint(p, innerStart + step * k, inner, center);
        cairo_line_to(cr, p.x, p.y);
        PGRotatePoint(p, outerStart + step * k, outer, center);
        cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
}

} // namespace

PChartSeriesDataPid::PChartSeriesDataPid()
{
    m_linePen.SetColor(PGColor(255, 0, 0, 255));
    m_fillBrush.SetColor(PGColor(255, 0, 0, 255));
    m_shadowPen.SetColor(PGColor(0, 0, 0, 128));
    m_shadowBrush.SetColor(PGColor(0, 0, 0, 128));
    m_markerPen.SetWidth(0.1);
    m_markerPen.SetColor(PGColor(0, 0, 0, 255));
    m_markerBrush.SetColor(PGColor(255, 0, 255, 255));
}

bool PChartSeriesDataPid::AddMarkerPath(cairo_t *cr, double cx, double cy, double s) const
{
    const double h = s / 2;
    const PGPoint center{cx, cy};
    switch (m_markerStyle) {
    case 1:
        cairo_rectangle(cr, cx - h, cy - h, s, s);
        return true;
    case 2:
        PGDrawEllipse(cr, cx, cy, h, h);
        return true;
    case 3: {
        const PGPoint points[] = {{cx, cy - h}, {cx + h, cy}, {cx, cy + h}, {cx - h, cy}};
        AddPolygon(cr, points, 4);
        return true;
    }
    case 4: {
        const PGPoint points[] = {{cx, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}};
        AddPolygon(cr, points, 3);
        return true;
    }
    case 5: {
        // Cairo fixes path points with the matrix in force when they are added, so the cross stays
        // turned after the old matrix is put back, while the later fill and stroke run in the
        // unturned space.
        cairo_matrix_t saved;
        cairo_get_matrix(cr, &saved);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, kQuarterTurn);
        cairo_translate(cr, -cx, -cy);
        AddPlus(cr, cx, cy, s);
        cairo_set_matrix(cr, &saved);
        return true;
    }
    case 6:
        AddPlus(cr, cx, cy, s);
        return true;
    case 7:
        cairo_rectangle(cr, cx - h, cy - s / 6, s, s / 3);
        return true;
    case 8:
        cairo_rectangle(cr, cx - s / 6, cy - h, s / 3, s);
        return true;
    case 9: {
        const double e = s / 8;
        const PGPoint points[] = {{cx, cy - h}, {cx + e, cy - e}, {cx + h, cy}, {cx + e, cy + e},
                                  {cx, cy + h}, {cx - e, cy + e}, {cx - h, cy}, {cx - e, cy - e}};
        AddPolygon(cr, points, 8);
        return true;
    }
    case 10:
        // The inner point starts opposite the tip, at 180 degrees, so -144 brings it to 36,
        // halfway between the tips at 0 and 72.
        AddStar(cr, center, {cx, cy - h}, {cx, cy + 0.2 * s}, 5, -144, 72, 72);
        return true;
    case 11:
        AddStar(cr, center, {cx, cy - h}, {cx + s / 4, cy}, 6, -60, 60, 60);
        return true;
    case 12:
        AddStar(cr, center, {cx, cy - h}, {cx, cy - 0.2857142857142857 * s}, 10, 18, 36, 36);
        return true;
    default:
        return false;
    }
}

void PChartSeriesDataPid::DrawMarker(cairo_t *cr, int, int, double cx, double cy, double size) const
{
    // Tested before the path is cleared, so a curve without a marker leaves the caller's current
    // path alone.
    if (m_markerStyle < 1 || m_markerStyle > kMarkerLast)
        return;
    cairo_new_path(cr);
    if (!AddMarkerPath(cr, cx, cy, size))
        return;
    if (m_shadow) {
        cairo_path_t *saved = cairo_copy_path(cr);
        cairo_path_t *moved = cairo_copy_path(cr);
        cairo_matrix_t shift;
        // The shadow moves by the same amount on both axes: with an offset of 0.25 a marker at
        // (10, 5) has its shadow at (10.25, 5.25).
        cairo_matrix_init_translate(&shift, m_shadowOffset, m_shadowOffset);
        PGTransformPath(moved, &shift);
        cairo_new_path(cr);
        cairo_append_path(cr, moved);
        // Filling without preserve empties the path, so the outline appended next stands alone and
        // the shadow's shape is not filled again.
        m_shadowBrush.Fill(cr, false);
        cairo_append_path(cr, saved);
        cairo_path_destroy(moved);
        cairo_path_destroy(saved);
    }
    m_markerBrush.Fill(cr, true);
    m_markerPen.Stroke(cr, false);
}
